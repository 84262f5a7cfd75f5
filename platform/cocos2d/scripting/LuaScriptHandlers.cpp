#include "LuaScriptHandlers.h"

namespace {

// Registry key of the table: handler id -> Lua function.
char s_handlersKey;
int s_nextHandler = 1;

// Pushes the table, made first when `create` is set; else false, with nothing pushed,
// when the state has none. Finding it needs no memory.
bool pushHandlersTable(lua_State* L, bool create)
{
    lua_pushlightuserdata(L, &s_handlersKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return true;
    lua_pop(L, 1);
    if (!create)
        return false;
    lua_newtable(L);
    lua_pushlightuserdata(L, &s_handlersKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return true;
}

}  // namespace

int luaval_add_handler(lua_State* L, int lo)
{
    if (L == nullptr || !lua_isfunction(L, lo))
        return 0;
    if (lo < 0 && lo > LUA_REGISTRYINDEX)
        lo = lua_gettop(L) + lo + 1;
    const int handler = s_nextHandler++;
    pushHandlersTable(L, true);
    lua_pushvalue(L, lo);
    lua_rawseti(L, -2, handler);
    lua_pop(L, 1);
    return handler;
}

void luaval_push_handler(lua_State* L, int handler)
{
    // A state that never kept a handler has no table: nothing to find, and no
    // table is made here, so a call that is about to run needs no memory for it.
    if (!pushHandlersTable(L, false)) {
        lua_pushnil(L);
        return;
    }
    lua_rawgeti(L, -1, handler);
    lua_remove(L, -2);
}

void luaval_remove_handler(lua_State* L, int handler)
{
    if (L == nullptr || handler == 0 || !pushHandlersTable(L, false))
        return;
    lua_pushnil(L);
    lua_rawseti(L, -2, handler);
    lua_pop(L, 1);
}
