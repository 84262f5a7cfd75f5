// The `ccs` classes of the armature runtime: ccs.ProcessBase, ccs.ArmatureAnimation,
// ccs.AnimationData, ccs.MovementData and ccs.Bone (derived from cc.Node).
#include "LuaBasicConversions.h"
#include "LuaClassSupport.h"
#include "lua_cocos2dx_bindings.h"

#include "cocostudio/CCArmatureAnimation.h"
#include "cocostudio/CCBone.h"
#include "cocostudio/CCDatas.h"
#include "cocostudio/CCProcessBase.h"

using namespace cocostudio;

namespace {

constexpr const char* kProcessBase = "ccs.ProcessBase";
constexpr const char* kArmatureAnimation = "ccs.ArmatureAnimation";
constexpr const char* kAnimationData = "ccs.AnimationData";
constexpr const char* kMovementData = "ccs.MovementData";
constexpr const char* kBone = "ccs.Bone";

// True for a colon call on the class table followed by exactly argc arguments.
// ccs.Bone:create("arm") has a stack top of 2, so isClassCall(L, 1) holds.
bool isClassCall(lua_State* L, int argc)
{
    return lua_istable(L, 1) && lua_gettop(L) == argc + 1;
}

// ProcessBase: pause(), resume(), stop(), gotoAndPlay(frame), gotoAndPause(frame), update(dt).
template <void (ProcessBase::*method)()>
int processCall(lua_State* L)
{
    // Each instantiation binds one no-argument member, so pause, resume and stop share this body,
    // and its error text names all three.
    auto* self = luaval_to_object<ProcessBase>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kProcessBase, "pause/resume/stop");
    // Only self may be present, so obj:pause(1) is refused.
    if (lua_gettop(L) != 1)
        return luaval_argument_error(L, kProcessBase, "pause/resume/stop", "0");
    (self->*method)();
    return 0;
}

// One wrapper for any ProcessBase member that takes a single int. It is instantiated for
// gotoAndPlay and gotoAndPause.
template <void (ProcessBase::*method)(int)>
int processGoto(lua_State* L)
{
    auto* self = luaval_to_object<ProcessBase>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kProcessBase, "gotoAndPlay/gotoAndPause");
    int frame = 0;
    // The stack top must be 2 (self and the frame), and the frame must convert to an int32 before
    // the member is called.
    if (lua_gettop(L) != 2 || !luaval_to_int32(L, 2, &frame))
        return luaval_argument_error(L, kProcessBase, "gotoAndPlay/gotoAndPause", "a frame index");
    (self->*method)(frame);
    return 0;
}

int lua_cocostudio_ProcessBase_update(lua_State* L)
{
    auto* self = luaval_to_object<ProcessBase>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kProcessBase, "update");
    if (lua_gettop(L) != 2)
        return luaval_argument_error(L, kProcessBase, "update", "1");
    self->update(static_cast<float>(luaval_check_number(L, 2, kProcessBase, "update")));
    return 0;
}

// ccs.ArmatureAnimation:create(animationData)
int lua_cocostudio_ArmatureAnimation_create(lua_State* L)
{
    auto* data = luaval_to_object<AnimationData>(L, 2);
    // The animation data comes from index 2. Both the call shape and a non-null conversion are
    // required before create runs.
    if (!isClassCall(L, 1) || data == nullptr)
        return luaval_argument_error(L, kArmatureAnimation, "create", "a ccs.AnimationData");
    object_to_luaval(L, kArmatureAnimation, ArmatureAnimation::create(data));
    return 1;
}

// play(movementName), play(movementName, durationTo), play(movementName, durationTo, loop)
int lua_cocostudio_ArmatureAnimation_play(lua_State* L)
{
    auto* self = luaval_to_object<ArmatureAnimation>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kArmatureAnimation, "play");
    const int argc = lua_gettop(L) - 1;
    // -1 is what play receives for each optional number the script leaves out. play("run", 10)
    // passes durationTo 10 and loop -1.
    int durationTo = -1;
    int loop = -1;
    // The checks short-circuit in order, so index 3 is converted only when at least two arguments
    // exist and index 4 only when three do.
    if (argc < 1 || argc > 3 || lua_type(L, 2) != LUA_TSTRING || (argc >= 2 && !luaval_to_int32(L, 3, &durationTo)) ||
        (argc == 3 && !luaval_to_int32(L, 4, &loop)))
        return luaval_argument_error(L, kArmatureAnimation, "play", "a movement name, then optional numbers");
    size_t len = 0;
    const char* name = lua_tolstring(L, 2, &len);
    self->play(std::string(name, len), durationTo, loop);
    return 0;
}

int lua_cocostudio_ArmatureAnimation_getAnimationData(lua_State* L)
{
    auto* self = luaval_to_object<ArmatureAnimation>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kArmatureAnimation, "getAnimationData");
    if (lua_gettop(L) != 1)
        return luaval_argument_error(L, kArmatureAnimation, "getAnimationData", "0");
    // The data is pushed as ccs.AnimationData, the type whose addMovement and getMovement are
    // bound below.
    object_to_luaval(L, kAnimationData, self->getAnimationData());
    return 1;
}

int lua_cocostudio_AnimationData_create(lua_State* L)
{
    // Zero arguments are allowed after the class table.
    if (!isClassCall(L, 0))
        return luaval_argument_error(L, kAnimationData, "create", "ccs.AnimationData:create()");
    object_to_luaval(L, kAnimationData, AnimationData::create());
    return 1;
}

int lua_cocostudio_AnimationData_addMovement(lua_State* L)
{
    auto* self = luaval_to_object<AnimationData>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kAnimationData, "addMovement");
    auto* movement = luaval_to_object<MovementData>(L, 2);
    // Exactly one argument is allowed, and it must convert to a ccs.MovementData.
    if (lua_gettop(L) != 2 || movement == nullptr)
        return luaval_argument_error(L, kAnimationData, "addMovement", "a ccs.MovementData");
    self->addMovement(movement);
    return 0;
}

int lua_cocostudio_AnimationData_getMovement(lua_State* L)
{
    auto* self = luaval_to_object<AnimationData>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kAnimationData, "getMovement");
    if (lua_gettop(L) != 2 || lua_type(L, 2) != LUA_TSTRING)
        return luaval_argument_error(L, kAnimationData, "getMovement", "a movement name");
    size_t len = 0;
    const char* name = lua_tolstring(L, 2, &len);
    // Whatever getMovement returns for the name is pushed under the ccs.MovementData type name.
    object_to_luaval(L, kMovementData, self->getMovement(std::string(name, len)));
    return 1;
}

int lua_cocostudio_AnimationData_getMovementCount(lua_State* L)
{
    auto* self = luaval_to_object<AnimationData>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kAnimationData, "getMovementCount");
    if (lua_gettop(L) != 1)
        return luaval_argument_error(L, kAnimationData, "getMovementCount", "0");
    // The count is cast to lua_Number explicitly because Lua numbers are doubles.
    lua_pushnumber(L, static_cast<lua_Number>(self->getMovementCount()));
    return 1;
}

int lua_cocostudio_MovementData_create(lua_State* L)
{
    if (!isClassCall(L, 0))
        return luaval_argument_error(L, kMovementData, "create", "ccs.MovementData:create()");
    object_to_luaval(L, kMovementData, MovementData::create());
    return 1;
}

// The public members `name` and `duration`, as fields: movement.name = "run".
int lua_cocostudio_MovementData_get_name(lua_State* L)
{
    // Field getter. The tolua_variable call below routes reads of the name field here, with the
    // object at index 1.
    auto* self = luaval_to_object<MovementData>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kMovementData, "name");
    lua_pushlstring(L, self->name.data(), self->name.size());
    return 1;
}

int lua_cocostudio_MovementData_set_name(lua_State* L)
{
    auto* self = luaval_to_object<MovementData>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kMovementData, "name");
    // Only real strings are accepted, so assigning 5 is refused rather than coerced.
    if (lua_type(L, 2) != LUA_TSTRING)
        return luaval_argument_error(L, kMovementData, "name", "a string");
    size_t len = 0;
    const char* name = lua_tolstring(L, 2, &len);
    // assign uses the length, so embedded zeros are kept.
    self->name.assign(name, len);
    return 0;
}

int lua_cocostudio_MovementData_get_duration(lua_State* L)
{
    auto* self = luaval_to_object<MovementData>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kMovementData, "duration");
    lua_pushnumber(L, self->duration);
    return 1;
}

int lua_cocostudio_MovementData_set_duration(lua_State* L)
{
    auto* self = luaval_to_object<MovementData>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kMovementData, "duration");
    int duration = 0;
    // luaval_to_int32 both checks and converts. A non-number returns before the assignment,
    // leaving duration unchanged.
    if (!luaval_to_int32(L, 2, &duration))
        return luaval_argument_error(L, kMovementData, "duration", "a number");
    self->duration = duration;
    return 0;
}

// ccs.Bone:create() or ccs.Bone:create(name)
int lua_cocostudio_Bone_create(lua_State* L)
{
    // The zero-argument form is tested first. Any other call must have exactly one string
    // argument.
    if (isClassCall(L, 0)) {
        object_to_luaval(L, kBone, Bone::create());
        return 1;
    }
    if (!isClassCall(L, 1) || lua_type(L, 2) != LUA_TSTRING)
        return luaval_argument_error(L, kBone, "create", "an optional bone name");
    size_t len = 0;
    const char* name = lua_tolstring(L, 2, &len);
    object_to_luaval(L, kBone, Bone::create(std::string(name, len)));
    return 1;
}

}  // namespace

void lua_register_cocos2dx_studio_classes(lua_State* L)
{
    // ProcessBase goes first because ArmatureAnimation below names it as its base.
    luaval_register_class<ProcessBase>(L, "ProcessBase", kProcessBase, "", true,
                                       {
                                           {"pause", processCall<&ProcessBase::pause>},
                                           {"resume", processCall<&ProcessBase::resume>},
                                           {"stop", processCall<&ProcessBase::stop>},
                                           {"gotoAndPlay", processGoto<&ProcessBase::gotoAndPlay>},
                                           {"gotoAndPause", processGoto<&ProcessBase::gotoAndPause>},
                                           {"update", lua_cocostudio_ProcessBase_update},
                                       });
    luaval_register_class<ArmatureAnimation>(
        L, "ArmatureAnimation", kArmatureAnimation, kProcessBase, true,
        {
            {"create", lua_cocostudio_ArmatureAnimation_create},
            {"play", lua_cocostudio_ArmatureAnimation_play},
            {"getAnimationData", lua_cocostudio_ArmatureAnimation_getAnimationData},
        });
    luaval_register_class<AnimationData>(L, "AnimationData", kAnimationData, "", true,
                                         {
                                             {"create", lua_cocostudio_AnimationData_create},
                                             {"addMovement", lua_cocostudio_AnimationData_addMovement},
                                             {"getMovement", lua_cocostudio_AnimationData_getMovement},
                                             {"getMovementCount", lua_cocostudio_AnimationData_getMovementCount},
                                         });
    // MovementData is registered with create only. Its two data members are attached as fields
    // right after.
    luaval_register_class<MovementData>(L, "MovementData", kMovementData, "", true,
                                        {
                                            {"create", lua_cocostudio_MovementData_create},
                                        });
    // Re-enters the MovementData class table just registered, so the tolua_variable calls attach
    // name and duration to it.
    tolua_beginmodule(L, "MovementData");
    tolua_variable(L, "name", lua_cocostudio_MovementData_get_name, lua_cocostudio_MovementData_set_name);
    tolua_variable(L, "duration", lua_cocostudio_MovementData_get_duration, lua_cocostudio_MovementData_set_duration);
    // Closes the class table and returns to the ccs module before Bone is registered.
    tolua_endmodule(L);
    // Bone names cc.Node as its base, a type that register_all_cocos2dx registers into the cc
    // module.
    luaval_register_class<Bone>(L, "Bone", kBone, "cc.Node", true,
                                {
                                    {"create", lua_cocostudio_Bone_create},
                                });
}
