// The engine's Lua bindings: the `cc` module (nodes, scenes, the director, its
// scheduler and GL view, the motion streak, textures, file utilities) and the `ccs` module
// (the armature runtime's animations, data and bones).
#pragma once

extern "C" {
#include "lua.h"
}

// Each returns 1. Both run when a LuaStack is made.
int register_all_cocos2dx(lua_State* L);
int register_all_cocos2dx_studio(lua_State* L);

// The classes one by one, into the current tolua++ module (`cc` or `ccs`);
// base classes before the classes derived from them.
void lua_register_cocos2dx_Node(lua_State* L);
void lua_register_cocos2dx_Scene(lua_State* L);
void lua_register_cocos2dx_Director(lua_State* L);
void lua_register_cocos2dx_Scheduler(lua_State* L);
void lua_register_cocos2dx_GLView(lua_State* L);
void lua_register_cocos2dx_Texture2D(lua_State* L);
void lua_register_cocos2dx_MotionStreak(lua_State* L);
void lua_register_cocos2dx_FileUtils(lua_State* L);
void lua_register_cocos2dx_studio_classes(lua_State* L);
