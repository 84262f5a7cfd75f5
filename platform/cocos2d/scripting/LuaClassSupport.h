// How engine classes become Lua classes: one helper builds every class table,
// one pushes engine objects (one userdata per object, holding a reference while
// Lua holds it), and one checks that a value is an object of a given class.
#pragma once

#include <initializer_list>
#include <typeinfo>

#include "tolua++.h"

#include "base/CCRef.h"

// Registers the class `luaName` (type name `typeName`, e.g. "cc.Node") derived from
// `baseTypeName` ("" for none) into the current tolua++ module, with its functions.
// Reference-counted classes release their reference when Lua collects an object.
// Records the type in g_luaType (under `typeidName`) and g_typeCast.
void luaval_register_class(lua_State* L, const char* luaName, const char* typeName, const char* baseTypeName,
                           const char* typeidName, bool refCounted, std::initializer_list<luaL_Reg> functions);

template <class T>
void luaval_register_class(lua_State* L, const char* luaName, const char* typeName, const char* baseTypeName,
                           bool refCounted, std::initializer_list<luaL_Reg> functions)
{
    luaval_register_class(L, luaName, typeName, baseTypeName, typeid(T).name(), refCounted, functions);
}

// True when the value at `lo` is a userdata made for `typeName` or for a class derived
// from it. nil, tables, light userdata and objects of other classes are not.
bool luaval_is_usertype(lua_State* L, int lo, const char* typeName);

// The object at `lo` when luaval_is_usertype holds, else null.
template <class T>
T* luaval_to_object(lua_State* L, int lo, const char* typeName)
{
    if (!luaval_is_usertype(L, lo, typeName))
        return nullptr;
    return static_cast<T*>(tolua_tousertype(L, lo, nullptr));
}

// Pushes the one userdata of `object` (nil for null), typed as its most derived
// registered class, else as `typeName`. The first push retains the object; the
// userdata's collection releases it. Ref must be the object's primary base.
void object_to_luaval(lua_State* L, const char* typeName, cocos2d::Ref* object, const char* dynamicTypeidName);

template <class T>
void object_to_luaval(lua_State* L, const char* typeName, T* object)
{
    if (object == nullptr) {
        lua_pushnil(L);
        return;
    }
    object_to_luaval(L, typeName, static_cast<cocos2d::Ref*>(object), typeid(*object).name());
}

// Pushes an object that Lua must not keep alive (a singleton the engine owns).
void singleton_to_luaval(lua_State* L, const char* typeName, void* object);

// Forgets the userdata of an object that is being destroyed.
void luaval_forget_object(lua_State* L, cocos2d::Ref* object);

// Raises the Lua error of a binding called with a wrong `self` or wrong arguments.
// Call it before any local with a destructor exists.
int luaval_argument_error(lua_State* L, const char* className, const char* functionName, const char* expected);

// Raises the Lua error of a method whose first value is not an object of its class.
int luaval_self_error(lua_State* L, const char* className, const char* functionName);

// Argument readers that raise a Lua error naming the function when the value at
// `lo` has the wrong type. They return plain values, so no destructor is skipped.
double luaval_check_number(lua_State* L, int lo, const char* className, const char* functionName);
bool luaval_check_boolean(lua_State* L, int lo, const char* className, const char* functionName);
