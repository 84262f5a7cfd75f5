// How engine classes become Lua classes: one helper builds every class table,
// one pushes engine objects (one userdata per object, holding a reference while
// Lua holds it), and one fetches an object of a given class from the stack, for
// `self` and for object arguments alike.
#pragma once

#include <initializer_list>
#include <typeinfo>

#include "tolua++.h"

#include "base/CCRef.h"

// What the object checks know of a bound C++ class: its Lua type name, and the address of
// its metatable in the Lua state that registered the class last, kept only while that
// state is open (the address is compared, never followed).
struct LuaClassInfo {
    const char* typeName = nullptr;
    const void* metatable = nullptr;
    const void* owner = nullptr;   // the registering state's marker
    LuaClassInfo* next = nullptr;  // the list of registered classes
    bool listed = false;
};

// One per C++ class, filled in by luaval_register_class<T>.
template <class T>
inline LuaClassInfo luaval_class_info{};

// Registers the class `luaName` (type name `typeName`, e.g. "cc.Node") derived from
// `baseTypeName` ("" for none; registered before it) into the current tolua++ module,
// with its functions. Reference-counted classes release their reference when Lua
// collects an object. Records the type in g_luaType (under `typeidName`) and g_typeCast.
// Objects of the class look their fields up through a Lua function that the JIT compiles,
// with tolua++'s own lookup behind it for everything but a plain method or field of the
// class or its bases: objects with peer tables, variables, numeric keys.
void luaval_register_class(lua_State* L, LuaClassInfo* info, const char* luaName, const char* typeName,
                           const char* baseTypeName, const char* typeidName, bool refCounted,
                           std::initializer_list<luaL_Reg> functions);

template <class T>
void luaval_register_class(lua_State* L, const char* luaName, const char* typeName, const char* baseTypeName,
                           bool refCounted, std::initializer_list<luaL_Reg> functions)
{
    luaval_register_class(L, &luaval_class_info<T>, luaName, typeName, baseTypeName, typeid(T).name(), refCounted,
                          functions);
}

// Whether the metatable on top of the stack is `info`'s class or derives from it (the
// slow path of luaval_to_object, for objects of derived classes and wrong values).
bool luaval_metatable_is_class(lua_State* L, const LuaClassInfo& info);

// The engine object at `lo` when the value there is an object of T's class or of a class
// derived from it, else null: for nil, numbers, strings, tables, light userdata, objects
// of other classes and objects Lua has already released. Never raises: each caller says
// what a wrong value means (no results, or its own error). T must have been registered
// with luaval_register_class<T>. The common case, an object of exactly T's class, is one
// pointer comparison of metatables.
template <class T>
T* luaval_to_object(lua_State* L, int lo)
{
    if (L == nullptr)
        return nullptr;
    void* block = lua_touserdata(L, lo);
    if (block == nullptr || !lua_getmetatable(L, lo))
        return nullptr;
    const LuaClassInfo& info = luaval_class_info<T>;
    const bool ofClass = lua_topointer(L, -1) == info.metatable || luaval_metatable_is_class(L, info);
    lua_pop(L, 1);
    // Light userdata (length 0) and userdata too small to hold a pointer are no objects.
    if (!ofClass || lua_objlen(L, lo) < sizeof(void*))
        return nullptr;
    return static_cast<T*>(*static_cast<void**>(block));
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
