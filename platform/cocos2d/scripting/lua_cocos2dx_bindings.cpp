/*
 * Builds the Lua modules the engine exposes. Each entry point opens tolua++, enters the global
 * module, then declares and enters its own module (cc or ccs), registers classes into it and
 * closes both levels. A null state returns 0 with nothing registered; otherwise the function
 * returns 1.
 */
#include "lua_cocos2dx_bindings.h"

#include "tolua++.h"

int register_all_cocos2dx(lua_State* L)
{
    if (L == nullptr)
        return 0;
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    lua_register_cocos2dx_Node(L);
    lua_register_cocos2dx_Scene(L);
    lua_register_cocos2dx_Texture2D(L);
    lua_register_cocos2dx_MotionStreak(L);
    lua_register_cocos2dx_Scheduler(L);
    lua_register_cocos2dx_GLView(L);
    lua_register_cocos2dx_Director(L);
    lua_register_cocos2dx_FileUtils(L);
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 1;
}

int register_all_cocos2dx_studio(lua_State* L)
{
    if (L == nullptr)
        return 0;
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "ccs", 0);
    tolua_beginmodule(L, "ccs");
    lua_register_cocos2dx_studio_classes(L);
    tolua_endmodule(L);
    tolua_endmodule(L);
    return 1;
}
