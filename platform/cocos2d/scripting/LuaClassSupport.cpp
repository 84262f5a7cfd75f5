#include "LuaClassSupport.h"

#include <string>

#include "LuaBasicConversions.h"

namespace {

// Registry key of the weak table: light userdata (object address) -> its userdata.
char s_objectsKey;

int refObjectCollected(lua_State* L)
{
    void* block = lua_touserdata(L, 1);
    if (block != nullptr && lua_objlen(L, 1) >= sizeof(void*)) {
        cocos2d::Ref* object = *static_cast<cocos2d::Ref**>(block);
        *static_cast<void**>(block) = nullptr;
        if (object != nullptr)
            object->release();
    }
    return 0;
}

// __newindex of class tables. On an object it is tolua++'s own (fields go to the
// object's peer table); on a class table, which tolua++ would hand up to the base
// class's table again and again until the stack overflows, the field is set raw,
// so scripts can add methods to derived classes: function cc.MotionStreak:trail() end.
int classNewIndex(lua_State* L)
{
    if (lua_istable(L, 1)) {
        lua_settop(L, 3);
        lua_rawset(L, 1);
        return 0;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 0);
    return 0;
}

void pushObjectsTable(lua_State* L)
{
    lua_pushlightuserdata(L, &s_objectsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, &s_objectsKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

const char* registeredType(const char* typeidName, const char* fallback)
{
    if (typeidName != nullptr) {
        auto it = g_luaType.find(typeidName);
        if (it != g_luaType.end())
            return it->second.c_str();
    }
    return fallback;
}

}  // namespace

void luaval_register_class(lua_State* L, const char* luaName, const char* typeName, const char* baseTypeName,
                           const char* typeidName, bool refCounted, std::initializer_list<luaL_Reg> functions)
{
    tolua_usertype(L, typeName);
    tolua_cclass(L, luaName, typeName, baseTypeName, nullptr);
    // Raw sets: the class table's own metamethods would take these for field assignments.
    luaL_getmetatable(L, typeName);
    if (refCounted) {
        lua_pushliteral(L, "__gc");
        lua_pushcfunction(L, refObjectCollected);
        lua_rawset(L, -3);
    }
    lua_pushliteral(L, "__newindex");
    lua_pushliteral(L, "__newindex");
    lua_rawget(L, -3);
    if (lua_isfunction(L, -1)) {
        lua_pushcclosure(L, classNewIndex, 1);
        lua_rawset(L, -3);
    } else {
        lua_pop(L, 2);
    }
    lua_pop(L, 1);
    tolua_beginmodule(L, luaName);
    for (const luaL_Reg& function : functions)
        tolua_function(L, function.name, function.func);
    tolua_endmodule(L);
    g_luaType[typeidName] = typeName;
    g_typeCast[luaName] = typeName;
}

bool luaval_is_usertype(lua_State* L, int lo, const char* typeName)
{
    if (L == nullptr || lua_type(L, lo) != LUA_TUSERDATA || lua_objlen(L, lo) < sizeof(void*))
        return false;
    if (*static_cast<void**>(lua_touserdata(L, lo)) == nullptr)
        return false;
    if (!lua_getmetatable(L, lo))
        return false;
    luaL_getmetatable(L, typeName);  // stack: mt, class
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2);
        return false;
    }
    // Walk from the object's class up through its bases (each class table's metatable).
    bool found = false;
    for (int depth = 0; depth < 64; ++depth) {
        if (lua_rawequal(L, -1, -2)) {
            found = true;
            break;
        }
        if (!lua_getmetatable(L, -2))
            break;
        lua_replace(L, -3);
    }
    lua_pop(L, 2);
    return found;
}

void object_to_luaval(lua_State* L, const char* typeName, cocos2d::Ref* object, const char* dynamicTypeidName)
{
    if (object == nullptr) {
        lua_pushnil(L);
        return;
    }
    pushObjectsTable(L);
    lua_pushlightuserdata(L, object);
    lua_rawget(L, -2);
    if (lua_isuserdata(L, -1)) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);  // stack: objects

    const char* type = registeredType(dynamicTypeidName, typeName);
    luaL_getmetatable(L, type);
    if (!lua_istable(L, -1) && type != typeName) {
        lua_pop(L, 1);
        luaL_getmetatable(L, typeName);
    }
    if (!lua_istable(L, -1)) {
        // No such class in this state: nil rather than an object nothing would release.
        lua_pop(L, 2);
        lua_pushnil(L);
        return;
    }
    *static_cast<void**>(lua_newuserdata(L, sizeof(void*))) = object;
    lua_insert(L, -2);
    lua_setmetatable(L, -2);
    // No peer table yet: tolua++ makes one when a script first sets a field on the object.
    lua_pushvalue(L, TOLUA_NOPEER);
    lua_setfenv(L, -2);
    lua_pushlightuserdata(L, object);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
    object->retain();
    if (object->_luaID == 0)
        object->_luaID = 1;
}

void singleton_to_luaval(lua_State* L, const char* typeName, void* object)
{
    tolua_pushusertype(L, object, typeName);
}

void luaval_forget_object(lua_State* L, cocos2d::Ref* object)
{
    if (L == nullptr || object == nullptr)
        return;
    lua_pushlightuserdata(L, &s_objectsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, object);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

int luaval_argument_error(lua_State* L, const char* className, const char* functionName, const char* expected)
{
    return luaL_error(L, "%s:%s: invalid arguments (%d given, expecting %s)", className, functionName,
                      lua_gettop(L), expected);
}

int luaval_self_error(lua_State* L, const char* className, const char* functionName)
{
    return luaL_error(L, "%s:%s: the first value is not a %s object (a '.' call instead of ':'?)", className,
                      functionName, className);
}

double luaval_check_number(lua_State* L, int lo, const char* className, const char* functionName)
{
    if (!lua_isnumber(L, lo))
        luaL_error(L, "%s:%s: argument %d must be a number, got %s", className, functionName, lo - 1,
                   luaL_typename(L, lo));
    return lua_tonumber(L, lo);
}

bool luaval_check_boolean(lua_State* L, int lo, const char* className, const char* functionName)
{
    const int type = lua_type(L, lo);
    if (type != LUA_TBOOLEAN && type != LUA_TNIL)
        luaL_error(L, "%s:%s: argument %d must be a boolean, got %s", className, functionName, lo - 1,
                   luaL_typename(L, lo));
    return lua_toboolean(L, lo) != 0;
}
