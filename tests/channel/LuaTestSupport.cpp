/*
 * Gives the tests the Lua engine's state, with PlatformManager registered once, and runs Lua text
 * in it. runChunk turns load and runtime errors into "error: " text and always restores the stack
 * height. A global gtest environment destroys the engine after all tests.
 */
#include "LuaTestSupport.h"

#include <gtest/gtest.h>

#include "CCLuaEngine.h"
#include "lua_PlatformManager.h"
#include "tolua++.h"

namespace {

std::string runChunk(lua_State* L, const std::string& code, bool wantValue)
{
    const int top = lua_gettop(L);
    std::string result;
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, wantValue ? 1 : 0, 0) != 0) {
        const char* message = lua_tostring(L, -1);
        result = std::string("error: ") + (message ? message : "?");
    } else if (wantValue) {
        // Moves the global tostring below the result and calls it, so any value becomes text; e.g.
        // "1+1" gives "2".
        lua_getglobal(L, "tostring");
        lua_insert(L, -2);
        lua_call(L, 1, 1);
        const char* text = lua_tostring(L, -1);
        result = text ? text : "";
    }
    lua_settop(L, top);
    return result;
}

// Closes the engine's Lua state once every test has run, so that nothing it holds outlives the tests.
class LuaEngineEnvironment : public ::testing::Environment {
public:
    void TearDown() override { cocos2d::LuaEngine::destroyInstance(); }
};

const auto* const kLuaEngineEnvironment = ::testing::AddGlobalTestEnvironment(new LuaEngineEnvironment);

}  // namespace

lua_State* engineLuaState()
{
    // A function-local static, so the lambda and its registration run on the first call only.
    static lua_State* L = [] {
        lua_State* state = cocos2d::LuaEngine::getInstance()->getLuaStack()->getLuaState();
        register_all_PlatformManager(state);
        return state;
    }();
    return L;
}

std::string runLua(lua_State* L, const std::string& code) { return runChunk(L, code, false); }

std::string luaEval(lua_State* L, const std::string& expression) { return runChunk(L, "return " + expression, true); }
