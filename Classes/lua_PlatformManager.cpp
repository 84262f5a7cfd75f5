#include "lua_PlatformManager.h"

#include "LuaBasicConversions.h"
#include "PlatformManager.h"
#include "tolua++.h"

// Each function acts only on exactly one value, which it does not look at (the
// class table of a colon call, or anything else); otherwise it does nothing.
// None pushes a result.

int lua_PlatformManager_startPlatform(lua_State* L)
{
    if (lua_gettop(L) == 1)
        platform_startPlatform();
    return 0;
}

int lua_PlatformManager_showPlatformCenter(lua_State* L)
{
    if (lua_gettop(L) == 1)
        platform_showPlatformCenter();
    return 0;
}

int lua_PlatformManager_showLogin(lua_State* L)
{
    if (lua_gettop(L) == 1)
        platform_showLogin();
    return 0;
}

int lua_PlatformManager_autoLogin(lua_State* L)
{
    if (lua_gettop(L) == 1)
        platform_autoLogin();
    return 0;
}

int lua_register_PlatformManager(lua_State* L)
{
    tolua_usertype(L, "PlatformManager");
    tolua_cclass(L, "PlatformManager", "PlatformManager", "", nullptr);

    tolua_beginmodule(L, "PlatformManager");
    tolua_function(L, "startPlatform", lua_PlatformManager_startPlatform);
    tolua_function(L, "showPlatformCenter", lua_PlatformManager_showPlatformCenter);
    tolua_function(L, "showLogin", lua_PlatformManager_showLogin);
    tolua_function(L, "autoLogin", lua_PlatformManager_autoLogin);
    tolua_endmodule(L);

    // The key is the class name as the compiler's run-time type information spells it.
    g_luaType["15PlatformManager"] = "PlatformManager";
    g_typeCast["PlatformManager"] = "PlatformManager";
    return 1;
}

int register_all_PlatformManager(lua_State* L)
{
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    lua_register_PlatformManager(L);
    tolua_endmodule(L);
    return 1;
}
