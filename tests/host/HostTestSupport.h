// Shared helpers of the host tests: fixture games, a capture of the engine and
// console logs, and a reset of the process-wide objects between tests.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

#include "AppDelegate.h"
#include "CCEAGLView.h"
#include "CCLuaEngine.h"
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

// Back to a process before launch: no director, frame driver, Lua engine or
// configuration; headless views; the given game folder as resource root.
inline void resetHost(const std::string& gameDir)
{
    UIApplication::sharedApplication()->resetForTesting();
    cocos2d::Director::destroyInstance();
    CCDirectorCaller::destroy();
    cocos2d::LuaEngine::destroyInstance();
    LaunchConfig::destroyInstance();
    CocosDenshion::SimpleAudioEngine::end();
    AppDelegate::simulateMissingLuaStateForTesting(false);
    UIDevice::currentDevice()->setSystemVersion("7.1");
    CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Headless);
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(gameDir);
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
