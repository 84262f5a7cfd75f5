// Lua helpers for the channel tests: the engine's one Lua state with the
// PlatformManager class registered, and evaluating Lua text in it.
#pragma once

#include <string>

struct lua_State;

// The Lua engine's state; registers the PlatformManager class on the first call.
lua_State* engineLuaState();

// Runs `code` as a chunk; "" on success, else "error: <message>". Leaves the stack as it was.
std::string runLua(lua_State* L, const std::string& code);
// The value of a Lua expression, through tostring; "error: <message>" when it fails.
std::string luaEval(lua_State* L, const std::string& expression);
