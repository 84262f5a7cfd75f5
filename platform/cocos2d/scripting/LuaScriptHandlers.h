// Lua functions that native code calls back later (scheduled functions), kept in
// the registry under handler ids. Ids are unique in the process, so an id left
// over from a closed state never reaches a function of another state.
#pragma once

extern "C" {
#include "lua.h"
}

// Keeps the function at `lo`; returns its id, 0 when the value is no function.
int luaval_add_handler(lua_State* L, int lo);
// Pushes the function of the id, nil when there is none. Needs one free stack
// slot beyond the result, and no memory.
void luaval_push_handler(lua_State* L, int handler);
void luaval_remove_handler(lua_State* L, int handler);
