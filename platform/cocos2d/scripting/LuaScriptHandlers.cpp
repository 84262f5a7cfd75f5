#include "LuaScriptHandlers.h"

namespace {

// Registry key of the table: handler id -> Lua function.
char s_handlersKey;
int s_nextHandler = 1;

void pushHandlersTable(lua_State* L)
{
    lua_pushlightuserdata(L, &s_handlersKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushlightuserdata(L, &s_handlersKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

}  // namespace

int luaval_add_handler(lua_State* L, int lo)
{
    if (L == nullptr || !lua_isfunction(L, lo))
        return 0;
    if (lo < 0 && lo > LUA_REGISTRYINDEX)
        lo = lua_gettop(L) + lo + 1;
    const int handler = s_nextHandler++;
    pushHandlersTable(L);
    lua_pushvalue(L, lo);
    lua_rawseti(L, -2, handler);
    lua_pop(L, 1);
    return handler;
}

void luaval_push_handler(lua_State* L, int handler)
{
    pushHandlersTable(L);
    lua_rawgeti(L, -1, handler);
    lua_remove(L, -2);
}

void luaval_remove_handler(lua_State* L, int handler)
{
    if (L == nullptr || handler == 0)
        return;
    pushHandlersTable(L);
    lua_pushnil(L);
    lua_rawseti(L, -2, handler);
    lua_pop(L, 1);
}
