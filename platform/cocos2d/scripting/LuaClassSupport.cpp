#include "LuaClassSupport.h"

#include <cstring>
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

// Registry key of each state's class-support table: its marker (whose collection, at the
// latest when the state closes, forgets the metatable addresses the state registered),
// the set of objects that may have a peer table, and the maker of the fast lookups.
char s_stateKey;
constexpr int STATE_MARKER = 1;
constexpr int STATE_PEERED = 2;
constexpr int STATE_MAKE_INDEX = 3;

// Every class registered so far, linked through LuaClassInfo::next. Nothing here has a
// destructor: states closed by static destructors at exit still find the list intact.
LuaClassInfo* s_registeredClasses = nullptr;

int forgetState(lua_State* L)
{
    const void* marker = lua_touserdata(L, 1);
    for (LuaClassInfo* info = s_registeredClasses; info != nullptr; info = info->next) {
        if (info->owner == marker) {
            info->metatable = nullptr;
            info->owner = nullptr;
        }
    }
    return 0;
}

// __index of an object's class, compiled by the JIT on the common path: a string key found
// in the class or one of its bases, on an object without a peer table. Anything else goes
// to tolua++'s own lookup (`toluaIndex`), which also serves class tables used as the
// metatable of derived class tables. A key that could read as a number ("1", " 2", ".5",
// "-3") goes to tolua++ too, which tries operator[] for it. The chunk's arguments:
// toluaIndex, the set of peered objects, then the class and its bases in order.
constexpr const char* INDEX_MAKER = R"(
local toluaIndex, peered = ...
local classes = {select(3, ...)}
local type, rawget, getmetatable, byte = type, rawget, getmetatable, string.byte

-- The walk once classes[i] lacks the key: on to its base as the chain was at registration,
-- or to tolua++ at a class holding variables (".get") or one whose base has changed since.
local function after(i)
    local class, base = classes[i], classes[i + 1]
    local rest = base and after(i + 1)
    return function(object, key)
        if rawget(class, ".get") ~= nil or getmetatable(class) ~= base then return toluaIndex(object, key) end
        if base == nil then return nil end
        local value = rawget(base, key)
        if value ~= nil then return value end
        return rest(object, key)
    end
end

local class, walk = classes[1], after(1)
return function(object, key)
    if type(object) == "userdata" and type(key) == "string" and (byte(key) or 0) > 57
            and getmetatable(object) == class and not peered[object] then
        local value = rawget(class, key)
        if value ~= nil then return value end
        return walk(object, key)
    end
    return toluaIndex(object, key)
end
)";
// The most classes handed over: a longer chain of bases goes on in tolua++'s lookup.
constexpr int INDEX_CLASSES = 64;

// Records in the set at upvalue `peeredIndex` whether the object at 1 has a peer table now.
void notePeer(lua_State* L, int peeredIndex)
{
    if (lua_type(L, 1) != LUA_TUSERDATA)
        return;
    lua_getfenv(L, 1);
    const bool peer = !lua_rawequal(L, -1, TOLUA_NOPEER);
    lua_pop(L, 1);
    lua_pushvalue(L, 1);
    if (peer)
        lua_pushboolean(L, 1);
    else
        lua_pushnil(L);
    lua_rawset(L, peeredIndex);
}

// __newindex of class tables. On an object it is tolua++'s own (fields go to the
// object's peer table, which the fast lookup then leaves to tolua++); on a class
// table, which tolua++ would hand up to the base class's table again and again until
// the stack overflows, the field is set raw, so scripts can add methods to derived
// classes: function cc.MotionStreak:trail() end.
int classNewIndex(lua_State* L)
{
    lua_settop(L, 3);
    if (lua_istable(L, 1)) {
        lua_rawset(L, 1);
        return 0;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    lua_call(L, 3, 0);
    notePeer(L, lua_upvalueindex(2));
    return 0;
}

// tolua.setpeer and debug.setfenv, which give an object a peer table (or take it away):
// the original, then the note for the fast lookup.
int setPeer(lua_State* L)
{
    const int argc = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    for (int i = 1; i <= argc; ++i)
        lua_pushvalue(L, i);
    lua_call(L, argc, LUA_MULTRET);
    notePeer(L, lua_upvalueindex(2));
    return lua_gettop(L) - argc;
}

// Replaces `library`.`name` by setPeer around it, if there is such a function.
void wrapPeerSetter(lua_State* L, const char* library, const char* name, int peered)
{
    lua_getglobal(L, library);
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, name);
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, peered);
            lua_pushcclosure(L, setPeer, 2);
            lua_setfield(L, -2, name);
        } else {
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}

// A new table with weak keys ("k") or values ("v").
void newWeakTable(lua_State* L, const char* mode)
{
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushstring(L, mode);
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
}

// Pushes the table the registry keeps under the light key `key`, storing the table that
// `make` pushes there first if there is none yet.
void pushRegistryTable(lua_State* L, void* key, void (*make)(lua_State*))
{
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    make(L);
    lua_pushlightuserdata(L, key);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void makeStateTable(lua_State* L)
{
    lua_createtable(L, 3, 0);
    const int table = lua_gettop(L);

    lua_newuserdata(L, 1);
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, forgetState);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_rawseti(L, table, STATE_MARKER);

    newWeakTable(L, "k");
    wrapPeerSetter(L, "tolua", "setpeer", lua_gettop(L));
    wrapPeerSetter(L, "debug", "setfenv", lua_gettop(L));
    lua_rawseti(L, table, STATE_PEERED);

    // A chunk that cannot load (no memory) leaves the classes with tolua++'s lookup.
    if (luaL_loadbuffer(L, INDEX_MAKER, std::strlen(INDEX_MAKER), "=class lookup") != 0) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    lua_rawseti(L, table, STATE_MAKE_INDEX);
}

// Pushes the state's class-support table, making it on the first call.
void pushStateTable(lua_State* L)
{
    pushRegistryTable(L, &s_stateKey, makeStateTable);
}

// Installs __newindex and the fast __index in the class metatable at `mt`.
void installLookups(lua_State* L, int mt)
{
    pushStateTable(L);
    const int state = lua_gettop(L);

    // tolua++'s own functions are plain C functions; a class registered again keeps ours.
    lua_pushliteral(L, "__newindex");
    lua_pushliteral(L, "__newindex");
    lua_rawget(L, mt);
    if (lua_iscfunction(L, -1) && lua_tocfunction(L, -1) != classNewIndex) {
        lua_rawgeti(L, state, STATE_PEERED);
        lua_pushcclosure(L, classNewIndex, 2);
        lua_rawset(L, mt);
    } else {
        lua_pop(L, 2);
    }

    lua_pushliteral(L, "__index");
    lua_rawget(L, mt);
    lua_rawgeti(L, state, STATE_MAKE_INDEX);
    if (lua_iscfunction(L, -2) && lua_isfunction(L, -1)) {
        const int toluaIndex = lua_gettop(L) - 1;
        lua_pushvalue(L, toluaIndex);
        lua_rawgeti(L, state, STATE_PEERED);
        // The class and its bases, as they are now.
        lua_pushvalue(L, mt);
        int classes = 1;
        while (classes < INDEX_CLASSES && lua_checkstack(L, 1) && lua_getmetatable(L, -1))
            ++classes;
        // Without the string library (a bare state) the class keeps tolua++'s lookup.
        if (lua_pcall(L, 2 + classes, 1, 0) == 0) {
            lua_pushliteral(L, "__index");
            lua_insert(L, -2);
            lua_rawset(L, mt);
        }
    }
    lua_settop(L, state - 1);
}

// Makes `info` name the class metatable at `mt` in this state, until the state closes.
void rememberMetatable(lua_State* L, LuaClassInfo* info, const char* typeName, int mt)
{
    if (!info->listed) {
        info->next = s_registeredClasses;
        info->listed = true;
        s_registeredClasses = info;
    }
    pushStateTable(L);
    lua_rawgeti(L, -1, STATE_MARKER);
    info->typeName = typeName;
    info->metatable = lua_topointer(L, mt);
    info->owner = lua_touserdata(L, -1);
    // Kept alive with the marker, so the address cannot name another table while remembered.
    lua_pushvalue(L, mt);
    lua_pushboolean(L, 1);
    lua_rawset(L, -4);
    lua_pop(L, 2);
}

void pushObjectsTable(lua_State* L)
{
    pushRegistryTable(L, &s_objectsKey, [](lua_State* L) { newWeakTable(L, "v"); });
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

void luaval_register_class(lua_State* L, LuaClassInfo* info, const char* luaName, const char* typeName,
                           const char* baseTypeName, const char* typeidName, bool refCounted,
                           std::initializer_list<luaL_Reg> functions)
{
    tolua_usertype(L, typeName);
    tolua_cclass(L, luaName, typeName, baseTypeName, nullptr);
    // Raw sets: the class table's own metamethods would take these for field assignments.
    luaL_getmetatable(L, typeName);
    const int mt = lua_gettop(L);
    if (refCounted) {
        lua_pushliteral(L, "__gc");
        lua_pushcfunction(L, refObjectCollected);
        lua_rawset(L, mt);
    }
    installLookups(L, mt);
    rememberMetatable(L, info, typeName, mt);
    lua_pop(L, 1);
    tolua_beginmodule(L, luaName);
    for (const luaL_Reg& function : functions)
        tolua_function(L, function.name, function.func);
    tolua_endmodule(L);
    g_luaType[typeidName] = typeName;
    g_typeCast[luaName] = typeName;
}

bool luaval_metatable_is_class(lua_State* L, const LuaClassInfo& info)
{
    if (info.typeName == nullptr)
        return false;
    // Walks from the object's class up through its bases (each class table's metatable),
    // first against the remembered address, which needs no string: an object of a derived
    // class passed to a base-class method, in the state that registered the classes last.
    bool found = false;
    if (info.metatable != nullptr) {
        lua_pushvalue(L, -1);
        for (int depth = 0; depth < 64 && !found && lua_getmetatable(L, -1); ++depth) {
            lua_replace(L, -2);
            found = lua_topointer(L, -1) == info.metatable;
        }
        lua_pop(L, 1);
        if (found)
            return true;
    }
    // Then against this state's class metatable, found by name: a value of another class,
    // or an object of a state other than the one remembered.
    luaL_getmetatable(L, info.typeName);  // stack: mt, class
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, -2);  // stack: mt, class, walker
        for (int depth = 0; depth < 64; ++depth) {
            if (lua_rawequal(L, -1, -2)) {
                found = true;
                break;
            }
            if (!lua_getmetatable(L, -1))
                break;
            lua_replace(L, -2);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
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
    // The object or class the function was called on is not one of the arguments.
    const int given = lua_gettop(L) > 0 ? lua_gettop(L) - 1 : 0;
    return luaL_error(L, "%s:%s: invalid arguments (%d given, expecting %s)", className, functionName, given, expected);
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
