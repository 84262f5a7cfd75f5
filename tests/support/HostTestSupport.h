// Shared helpers of the host tests: fixture games, a capture of the engine and
// console logs, and a fresh process for each case.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

#include "AppDelegate.h"
#include "CCEAGLView.h"
#include "CCLuaEngine.h"
#include "FreshProcess.h"
#include "LaunchConfig.h"
#include "NSLog.h"
#include "UIApplication.h"
#include "UIDevice.h"
#include "audio/SimpleAudioEngine.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCScriptSupport.h"
#include "platform/CCFileUtils.h"
#include "platform/ios/CCDirectorCaller.h"

inline std::string fixtureDir(const std::string& name)
{
    return std::string(HOST_FIXTURES_DIR) + "/" + name;
}

// Every line of cocos2d::log and NSLog while it lives.
class LogCapture {
public:
    LogCapture()
    {
        cocos2d::setLogSink([this](const std::string& line) { lines.push_back(line); });
        NSLogSetSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture()
    {
        cocos2d::setLogSink({});
        NSLogSetSink({});
    }
    int count(const std::string& text) const
    {
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }
    bool containsPart(const std::string& part) const
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    std::vector<std::string> lines;
};

// The settings of a process before launch: headless views, system 7.1 and the
// given game folder as resource root.
inline void prepareHost(const std::string& gameDir)
{
    UIDevice::currentDevice()->setSystemVersion("7.1");
    CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Headless);
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(gameDir);
}

// An allocator with no memory to give. Set as the Lua stack's allocator, it keeps the
// engine from making its Lua state, as a device out of memory would.
inline void* noMemoryForLua(void*, void* block, size_t, size_t newSize)
{
    if (newSize == 0)
        std::free(block);
    return nullptr;
}

inline lua_State* hostLuaState()
{
    return cocos2d::LuaEngine::getInstance()->getLuaStack()->getLuaState();
}

// The Lua type name of a global, or of a field path such as "startup.entry".
inline std::string luaTypeOf(const std::string& expression)
{
    lua_State* L = hostLuaState();
    const std::string chunk = "return type(" + expression + ")";
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        lua_pop(L, 1);
        return "<error>";
    }
    std::string type = lua_tostring(L, -1);
    lua_pop(L, 1);
    return type;
}

inline std::string luaString(const std::string& expression)
{
    lua_State* L = hostLuaState();
    const std::string chunk = "return tostring(" + expression + ")";
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        lua_pop(L, 1);
        return "<error>";
    }
    std::string value = lua_tostring(L, -1);
    lua_pop(L, 1);
    return value;
}
