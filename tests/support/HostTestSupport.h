// Shared helpers of the tests that link the host library: fixture games, a fresh
// process for each case, and the engine's Lua state as the host sets it up. A
// test program that includes this names its fixture folder in HOST_FIXTURES_DIR.
#pragma once

#include <cstdlib>
#include <string>

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

#include "AppDelegate.h"
#include "CCEAGLView.h"
#include "CCLuaEngine.h"
#include "FreshProcess.h"
#include "LaunchConfig.h"
#include "LuaTestSupport.h"
#include "UIApplication.h"
#include "UIDevice.h"
#include "audio/SimpleAudioEngine.h"
#include "base/CCDirector.h"
#include "base/CCScriptSupport.h"
#include "lua_PlatformManager.h"
#include "platform/CCFileUtils.h"
#include "platform/ios/CCDirectorCaller.h"

inline std::string fixtureDir(const std::string& name)
{
    return std::string(HOST_FIXTURES_DIR) + "/" + name;
}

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

// The engine's Lua state with the PlatformManager class registered, as the host's
// start-up registers it; registers it again in a state made since.
inline lua_State* engineLuaState()
{
    lua_State* L = hostLuaState();
    lua_getglobal(L, "PlatformManager");
    const bool registered = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!registered)
        register_all_PlatformManager(L);
    return L;
}

// The Lua type name of a global, or of a field path such as "startup.entry".
inline std::string luaTypeOf(const std::string& expression)
{
    return luaEval(hostLuaState(), "type(" + expression + ")");
}

inline std::string luaString(const std::string& expression)
{
    return luaEval(hostLuaState(), "tostring(" + expression + ")");
}
