/*
 * Adds native methods to class tables that the engine's Lua bindings have already created.
 * Registration looks each table up in the registry by its type name and attaches the functions
 * there. Each function checks the state, fetches its object from the first value, checks the value
 * count and then pushes at most one result.
 */
#include "lua_engine_class_extensions.h"

#include <string>
#include <vector>

#include "CCMotionStreak.h"
#include "LuaBasicConversions.h"
#include "LuaClassSupport.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "cocostudio/CCBone.h"
#include "cocostudio/CCDatas.h"
#include "tolua++.h"

// Each method fetches its object with luaval_to_object, which takes nothing but an object
// of the class (or of a class derived from it): a wrong first value gets no results, as a
// wrong count does.

int lua_ArmatureAnimation_getMovementNames(lua_State* L)
{
    if (L == nullptr)
        return 0;
    auto* animation = luaval_to_object<cocostudio::ArmatureAnimation>(L, 1);
    if (lua_gettop(L) != 1 || animation == nullptr)
        return 0;
    const cocostudio::AnimationData* data = animation->getAnimationData();
    if (data == nullptr)
        return 0;
    const std::vector<std::string>& names = data->movementNames;
    // Room for the result is one blank between each pair of names plus the names themselves. For
    // example, {"idle", "run", "jump"} gives 2 + 4 + 3 + 4 = 13, the length of "idle run jump". An
    // empty list reserves 0 and pushes an empty string.
    size_t length = names.empty() ? 0 : names.size() - 1;
    for (const std::string& name : names)
        length += name.size();
    std::string joined;
    joined.reserve(length);
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            joined += ' ';
        joined += names[i];
    }
    // The text is pushed as a C string, so a name holding a NUL byte would cut the result short
    // there.
    tolua_pushstring(L, joined.c_str());
    return 1;
}

int lua_ArmatureAnimation_isPlaying(lua_State* L)
{
    if (L == nullptr)
        return 0;
    auto* animation = luaval_to_object<cocostudio::ArmatureAnimation>(L, 1);
    if (lua_gettop(L) != 1 || animation == nullptr)
        return 0;
    tolua_pushboolean(L, animation->isPlaying());
    return 1;
}

int lua_ArmatureAnimation_getCurrentFrameIndex(lua_State* L)
{
    if (L == nullptr)
        return 0;
    auto* animation = luaval_to_object<cocostudio::ArmatureAnimation>(L, 1);
    if (lua_gettop(L) != 1 || animation == nullptr)
        return 0;
    tolua_pushnumber(L, static_cast<lua_Number>(animation->getCurrentFrameIndex()));
    return 1;
}

int lua_MovementData_getDuration(lua_State* L)
{
    if (L == nullptr)
        return 0;
    auto* movement = luaval_to_object<cocostudio::MovementData>(L, 1);
    if (lua_gettop(L) != 1 || movement == nullptr)
        return 0;
    tolua_pushnumber(L, static_cast<lua_Number>(movement->duration));
    return 1;
}

int lua_Bone_getBonePosition(lua_State* L)
{
    if (L == nullptr)
        return 0;
    auto* bone = luaval_to_object<cocostudio::Bone>(L, 1);
    if (lua_gettop(L) != 1 || bone == nullptr)
        return 0;
    // The position comes from the bone's world info, not its node position; with no world info the
    // call gives no result.
    const cocostudio::BaseData* worldInfo = bone->getWorldInfo();
    if (worldInfo == nullptr)
        return 0;
    vec2_to_luaval(L, cocos2d::Vec2(worldInfo->x, worldInfo->y));
    return 1;
}

int lua_MotionStreak_setStreakStand(lua_State* L)
{
    if (L == nullptr)
        return 0;
    auto* streak = luaval_to_object<cocos2d::MotionStreak>(L, 1);
    if (lua_gettop(L) != 2 || streak == nullptr)
        return 0;
    // When luaval_to_boolean rejects the second value, setStreakStand is skipped and the streak
    // keeps its setting.
    bool flag = false;
    if (luaval_to_boolean(L, 2, &flag, "lua_MotionStreak_setStreakStand"))
        streak->setStreakStand(flag);
    return 0;
}

namespace {

// Adds `methods` to the class table kept in the registry under `typeName`, if there is one.
void extendClass(lua_State* L, const char* typeName, std::initializer_list<luaL_Reg> methods)
{
    lua_pushstring(L, typeName);
    // tolua++ keeps each class table in the registry under its type name; any value other than a
    // table means the class was never registered.
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_type(L, -1) == LUA_TTABLE) {
        // tolua_function stores each function under its name in the table on top of the stack,
        // which here is the class table.
        for (const luaL_Reg& method : methods)
            tolua_function(L, method.name, method.func);
    }
    // Pops whatever the lookup left, so the stack is balanced whether or not the class was found.
    lua_pop(L, 1);
}

}  // namespace

int register_engine_class_extensions(lua_State* L)
{
    if (L == nullptr)
        return 0;
    extendClass(L, "ccs.ArmatureAnimation",
                {
                    {"getMovementNames", lua_ArmatureAnimation_getMovementNames},
                    {"isPlaying", lua_ArmatureAnimation_isPlaying},
                    {"getCurrentFrameIndex", lua_ArmatureAnimation_getCurrentFrameIndex},
                });
    extendClass(L, "ccs.MovementData", {{"getDuration", lua_MovementData_getDuration}});
    extendClass(L, "ccs.Bone", {{"getBonePosition", lua_Bone_getBonePosition}});
    extendClass(L, "cc.MotionStreak", {{"setStreakStand", lua_MotionStreak_setStreakStand}});
    return 0;
}
