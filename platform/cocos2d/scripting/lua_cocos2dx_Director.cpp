// cc.Director and cc.Scheduler (its script functions).
#include "LuaBasicConversions.h"
#include "LuaClassSupport.h"
#include "LuaScriptHandlers.h"
#include "lua_cocos2dx_bindings.h"

#include "2d/CCScene.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "platform/CCGLView.h"

using cocos2d::Director;
using cocos2d::Scheduler;

namespace {

constexpr const char* kDirector = "cc.Director";
constexpr const char* kScheduler = "cc.Scheduler";

// Registry key of the table: light userdata (scheduler) -> { [entry id] = handler id },
// so that unscheduling an entry also lets go of its Lua function.
char s_scheduledKey;

// Pushes this scheduler's table of entry id -> handler id, making the registry table and the
// scheduler's subtable on first use. Keys are the scheduler's address as light userdata, so each
// scheduler keeps its own map. Removing the registry table at the end leaves one net value pushed.
void pushScheduledEntries(lua_State* L, Scheduler* scheduler)
{
    lua_pushlightuserdata(L, &s_scheduledKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, &s_scheduledKey);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_pushlightuserdata(L, scheduler);
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, scheduler);
        lua_pushvalue(L, -2);
        // The stack here is outer table, new table, key, new table, so -4 names the outer table.
        lua_rawset(L, -4);
    }
    lua_remove(L, -2);
}

int lua_cocos2dx_Director_getInstance(lua_State* L)
{
    // Called as cc.Director:getInstance(), so the only value must be the class table; an object or
    // extra arguments fail.
    if (!lua_istable(L, 1) || lua_gettop(L) != 1)
        return luaval_argument_error(L, kDirector, "getInstance", "cc.Director:getInstance()");
    // The director belongs to the engine: Lua holds no reference to it.
    singleton_to_luaval(L, kDirector, Director::getInstance());
    return 1;
}

int lua_cocos2dx_Director_runWithScene(lua_State* L)
{
    // luaval_to_object never raises: null means the first value is no Director, as with a '.'
    // call.
    auto* self = luaval_to_object<Director>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kDirector, "runWithScene");
    // argc leaves out self. The scene is read before the count is checked, so a wrong count and a
    // non-scene argument give the same error.
    const int argc = lua_gettop(L) - 1;
    auto* scene = luaval_to_object<cocos2d::Scene>(L, 2);
    if (argc != 1 || scene == nullptr)
        return luaval_argument_error(L, kDirector, "runWithScene", "a cc.Scene");
    self->runWithScene(scene);
    return 0;
}

int lua_cocos2dx_Director_replaceScene(lua_State* L)
{
    auto* self = luaval_to_object<Director>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kDirector, "replaceScene");
    const int argc = lua_gettop(L) - 1;
    auto* scene = luaval_to_object<cocos2d::Scene>(L, 2);
    if (argc != 1 || scene == nullptr)
        return luaval_argument_error(L, kDirector, "replaceScene", "a cc.Scene");
    self->replaceScene(scene);
    return 0;
}

int lua_cocos2dx_Director_getRunningScene(lua_State* L)
{
    auto* self = luaval_to_object<Director>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kDirector, "getRunningScene");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaval_argument_error(L, kDirector, "getRunningScene", "0");
    // A null running scene pushes nil; otherwise the scene's one userdata, typed as its most
    // derived registered class.
    object_to_luaval(L, "cc.Scene", self->getRunningScene());
    return 1;
}

int lua_cocos2dx_Director_getScheduler(lua_State* L)
{
    auto* self = luaval_to_object<Director>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kDirector, "getScheduler");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaval_argument_error(L, kDirector, "getScheduler", "0");
    // The first push retains the scheduler. Because its class registers with reference counting,
    // collecting the userdata releases it again.
    object_to_luaval(L, kScheduler, self->getScheduler());
    return 1;
}

// A table {width=, height=}.
int lua_cocos2dx_Director_getWinSize(lua_State* L)
{
    auto* self = luaval_to_object<Director>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kDirector, "getWinSize");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaval_argument_error(L, kDirector, "getWinSize", "0");
    size_to_luaval(L, self->getWinSize());
    return 1;
}

// The installed view, or nil. Lua holds its own reference, so a view the director
// replaces or releases at its end stays valid for as long as a script keeps it.
int lua_cocos2dx_Director_getOpenGLView(lua_State* L)
{
    auto* self = luaval_to_object<Director>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kDirector, "getOpenGLView");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaval_argument_error(L, kDirector, "getOpenGLView", "0");
    object_to_luaval(L, "cc.GLView", self->getOpenGLView());
    return 1;
}

int lua_cocos2dx_Director_getTotalFrames(lua_State* L)
{
    auto* self = luaval_to_object<Director>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kDirector, "getTotalFrames");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaval_argument_error(L, kDirector, "getTotalFrames", "0");
    lua_pushnumber(L, self->getTotalFrames());
    return 1;
}

// scheduler:scheduleScriptFunc(function(dt) ... end, interval, paused) -> entry id
int lua_cocos2dx_Scheduler_scheduleScriptFunc(lua_State* L)
{
    auto* self = luaval_to_object<Scheduler>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kScheduler, "scheduleScriptFunc");
    // Exactly four values: self, function, interval and flag. The flag alone goes through
    // luaval_check_boolean, which takes nil as false and raises its own error for other types.
    if (lua_gettop(L) != 4 || !lua_isfunction(L, 2) || !lua_isnumber(L, 3))
        return luaval_argument_error(L, kScheduler, "scheduleScriptFunc", "a function, an interval and a paused flag");
    const float interval = static_cast<float>(lua_tonumber(L, 3));
    const bool paused = luaval_check_boolean(L, 4, kScheduler, "scheduleScriptFunc");
    // The function is kept in the registry under a fresh handler id; the scheduler is given only
    // that id.
    const int handler = luaval_add_handler(L, 2);
    const unsigned int entry = self->scheduleScriptFunc(static_cast<unsigned int>(handler), interval, paused);
    pushScheduledEntries(L, self);
    lua_pushinteger(L, handler);
    // Records entry id -> handler id so that unscheduleScriptEntry can free the function: entry 7
    // with handler 3 stores 3 at key 7.
    lua_rawseti(L, -2, static_cast<int>(entry));
    lua_pop(L, 1);
    // The entry id goes back to the script as the value unscheduleScriptEntry takes.
    lua_pushnumber(L, entry);
    return 1;
}

int lua_cocos2dx_Scheduler_unscheduleScriptEntry(lua_State* L)
{
    auto* self = luaval_to_object<Scheduler>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kScheduler, "unscheduleScriptEntry");
    int entry = 0;
    // luaval_to_int32 takes any number and clamps it to the int range, so 2.7 reads as entry 2.
    if (lua_gettop(L) != 2 || !luaval_to_int32(L, 2, &entry))
        return luaval_argument_error(L, kScheduler, "unscheduleScriptEntry", "an entry id");
    // An entry never recorded, or already removed, finds nil below and frees no handler.
    self->unscheduleScriptEntry(static_cast<unsigned int>(entry));
    pushScheduledEntries(L, self);
    lua_rawgeti(L, -1, entry);
    // Only a stored number is a handler id; luaval_remove_handler ignores id 0 and states without
    // a handlers table.
    if (lua_isnumber(L, -1))
        luaval_remove_handler(L, static_cast<int>(lua_tointeger(L, -1)));
    lua_pop(L, 1);
    lua_pushnil(L);
    // Clears the entry, so unscheduling the same id again frees nothing.
    lua_rawseti(L, -2, entry);
    lua_pop(L, 1);
    return 0;
}

}  // namespace

void lua_register_cocos2dx_Scheduler(lua_State* L)
{
    // Scheduler has no base class and is reference-counted, so each scheduler pushed to Lua is
    // held until its userdata is collected.
    luaval_register_class<Scheduler>(L, "Scheduler", kScheduler, "", true,
                                     {
                                         {"scheduleScriptFunc", lua_cocos2dx_Scheduler_scheduleScriptFunc},
                                         {"unscheduleScriptEntry", lua_cocos2dx_Scheduler_unscheduleScriptEntry},
                                     });
}

void lua_register_cocos2dx_Director(lua_State* L)
{
    // Director registers without reference counting, so no __gc releases it; getInstance pushes it
    // through singleton_to_luaval.
    luaval_register_class<Director>(L, "Director", kDirector, "", false,
                                    {
                                        {"getInstance", lua_cocos2dx_Director_getInstance},
                                        {"runWithScene", lua_cocos2dx_Director_runWithScene},
                                        {"replaceScene", lua_cocos2dx_Director_replaceScene},
                                        {"getRunningScene", lua_cocos2dx_Director_getRunningScene},
                                        {"getScheduler", lua_cocos2dx_Director_getScheduler},
                                        {"getWinSize", lua_cocos2dx_Director_getWinSize},
                                        {"getTotalFrames", lua_cocos2dx_Director_getTotalFrames},
                                        {"getOpenGLView", lua_cocos2dx_Director_getOpenGLView},
                                    });
}
