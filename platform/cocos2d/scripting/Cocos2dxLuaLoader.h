// The engine's package loader: finds a module along the resource search paths,
// ".luac" before ".lua", and loads it through its LuaStack (deciphering it when
// it carries the sign). A folder bearing a script's name is passed over; a file
// that is found but cannot be read is a load error naming it, as a syntax error
// is. Its first upvalue is that LuaStack.
#pragma once

extern "C" {
#include "lua.h"
}

int cocos2dx_lua_loader(lua_State* L);
