#include "ChannelCallbackBridge.h"

#include "CCLuaEngine.h"
#include "ChannelSdk.h"
#include "NSLog.h"

namespace {

const char* const kCallError = "call lua function error";

// The engine's one Lua state, fetched anew for every callback: the bridge keeps
// nothing between callbacks. Null when the Lua engine is not up.
lua_State* currentLuaState()
{
    cocos2d::LuaEngine* engine = cocos2d::LuaEngine::getInstance();
    if (!engine)
        return nullptr;
    cocos2d::LuaStack* stack = engine->getLuaStack();
    return stack ? stack->getLuaState() : nullptr;
}

// Calls the global named by argument 1 with the arguments after it and
// returns what it returns. Run under lua_pcall, so that the look-up itself is
// protected too: a game's strict globals table may raise an error for a name it lacks.
int callGlobal(lua_State* L)
{
    lua_getfield(L, LUA_GLOBALSINDEX, lua_tostring(L, 1));
    lua_replace(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

}  // namespace

ChannelCallbackBridge* ChannelCallbackBridge::Instance()
{
    static ChannelCallbackBridge* instance = new ChannelCallbackBridge();
    return instance;
}

void ChannelCallbackBridge::registerCallback()
{
    ChannelSdk::sharedInstance()->setDelegate(this);
}

void ChannelCallbackBridge::onLoginToken(const std::string* token)
{
    lua_State* L = currentLuaState();
    if (!L) {
        NSLog("%s", kCallError);
        return;
    }
    lua_pushcfunction(L, callGlobal);
    lua_pushstring(L, "platformvalidateOK");
    lua_pushnumber(L, 1);
    // Up to the first NUL, as the platform's UTF-8 view of a string gives it; no token pushes nil.
    lua_pushstring(L, token ? token->c_str() : nullptr);
    if (lua_pcall(L, 3, 1, 0) != 0)
        NSLog("%s", kCallError);
    // The result on success, the error message on failure: either way one value.
    lua_pop(L, 1);
}

void ChannelCallbackBridge::onLogoff()
{
    lua_State* L = currentLuaState();
    if (!L) {
        NSLog("%s", kCallError);
        return;
    }
    lua_pushcfunction(L, callGlobal);
    lua_pushstring(L, "logout");
    if (lua_pcall(L, 1, 0, 0) != 0) {
        NSLog("%s", kCallError);
        lua_pop(L, 1);
    }
}

void ChannelCallbackBridge::onWebViewClosed(int)
{
    NSLog("WebView is closed!");
}

void ChannelCallbackBridge::onPageViewClosed(int) {}

void ChannelCallbackBridge::onUpdateCheckPassed()
{
    NSLog("验证游戏版本完毕回调");
}
