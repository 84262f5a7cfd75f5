// The Lua class "PlatformManager": a class table with startPlatform,
// showPlatformCenter, showLogin and autoLogin, called on the table itself
// (PlatformManager:showLogin()). Each acts only when given exactly one value.
#pragma once

struct lua_State;

int lua_PlatformManager_startPlatform(lua_State* L);
int lua_PlatformManager_showPlatformCenter(lua_State* L);
int lua_PlatformManager_showLogin(lua_State* L);
int lua_PlatformManager_autoLogin(lua_State* L);

// Registers the class into the current tolua++ module; returns 1.
int lua_register_PlatformManager(lua_State* L);
// Registers the class into the global table; call once after the engine's bindings. Returns 1.
int register_all_PlatformManager(lua_State* L);
