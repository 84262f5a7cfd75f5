// Native methods that the game's scripts call on engine classes beyond the
// engine's own bindings: armature-animation and movement queries, a bone's
// position, and the stand flag of the motion-streak node.
#pragma once

extern "C" {
#include "lua.h"
}

// Adds the methods to the class tables "ccs.ArmatureAnimation", "ccs.MovementData",
// "ccs.Bone" and "cc.MotionStreak"; a class the engine did not register is skipped.
// Run once per state, after the engine's bindings. Always returns 0.
int register_engine_class_extensions(lua_State* L);

// animation:getMovementNames() -> the movement names joined by single blanks
int lua_ArmatureAnimation_getMovementNames(lua_State* L);
// animation:isPlaying() -> boolean
int lua_ArmatureAnimation_isPlaying(lua_State* L);
// animation:getCurrentFrameIndex() -> number
int lua_ArmatureAnimation_getCurrentFrameIndex(lua_State* L);
// movementData:getDuration() -> number of frames
int lua_MovementData_getDuration(lua_State* L);
// bone:getBonePosition() -> a new table {x=, y=}
int lua_Bone_getBonePosition(lua_State* L);
// streak:setStreakStand(flag), flag a boolean or nil -> nothing
int lua_MotionStreak_setStreakStand(lua_State* L);
