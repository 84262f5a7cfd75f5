// Conversions between Lua values and the engine's value types, and the two
// type-name maps that let native objects reach Lua as their most derived class.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

extern "C" {
#include "lua.h"
}

#include "base/ccTypes.h"
#include "math/CCGeometry.h"
#include "math/Vec2.h"

// C++ run-time type name (typeid(T).name()) -> Lua type name, e.g. "N7cocos2d4NodeE" -> "cc.Node".
extern std::unordered_map<std::string, std::string> g_luaType;
// Lua class name -> Lua type name, e.g. "Node" -> "cc.Node".
extern std::unordered_map<std::string, std::string> g_typeCast;

// A Lua boolean, or nil read as false. Any other type: false returned, *outValue untouched.
bool luaval_to_boolean(lua_State* L, int lo, bool* outValue, const char* funcName = "");
// A number (or a numeric string); false otherwise.
bool luaval_to_number(lua_State* L, int lo, double* outValue, const char* funcName = "");
// A number clamped to the int range; false otherwise.
bool luaval_to_int32(lua_State* L, int lo, int* outValue, const char* funcName = "");
// A string or a number (in its Lua string form); false otherwise.
bool luaval_to_std_string(lua_State* L, int lo, std::string* outValue, const char* funcName = "");
// A table {x=, y=}; missing fields read as 0.
bool luaval_to_vec2(lua_State* L, int lo, cocos2d::Vec2* outValue, const char* funcName = "");
// A table {r=, g=, b=}; each field clamped to 0..255, missing fields read as 0.
bool luaval_to_color3b(lua_State* L, int lo, cocos2d::Color3B* outValue, const char* funcName = "");

// Each pushes one new table.
void vec2_to_luaval(lua_State* L, const cocos2d::Vec2& vec2);
void color3b_to_luaval(lua_State* L, const cocos2d::Color3B& color);
void size_to_luaval(lua_State* L, const cocos2d::Size& size);
void ccvector_std_string_to_luaval(lua_State* L, const std::vector<std::string>& strings);
