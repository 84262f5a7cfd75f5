// cc.MotionStreak, derived from cc.Node (whose position methods reach the streak's
// own head and bend-mode setters).
#include "LuaBasicConversions.h"
#include "LuaClassSupport.h"
#include "lua_cocos2dx_bindings.h"

#include "CCMotionStreak.h"
#include "renderer/CCTexture2D.h"

using cocos2d::MotionStreak;

namespace {

constexpr const char* kMotionStreak = "cc.MotionStreak";

// cc.MotionStreak:create(fade, minSeg, stroke, {r=, g=, b=}, texture or image path)
int lua_cocos2dx_MotionStreak_create(lua_State* L)
{
    // luaval_to_color3b fills this during the argument check, so it is ready for both create paths
    // below.
    cocos2d::Color3B color;
    // Stack slot 1 is the class table and slots 2 to 6 hold the five arguments, so a valid call
    // fills exactly six slots. lua_isnumber also accepts numeric strings such as "0.5", which
    // lua_tonumber then converts.
    if (!lua_istable(L, 1) || lua_gettop(L) != 6 || !lua_isnumber(L, 2) || !lua_isnumber(L, 3) || !lua_isnumber(L, 4) ||
        !luaval_to_color3b(L, 5, &color))
        return luaval_argument_error(L, kMotionStreak, "create",
                                     "fade, minSeg, stroke, a colour table and a cc.Texture2D or an image path");
    const float fade = static_cast<float>(lua_tonumber(L, 2));
    const float minSeg = static_cast<float>(lua_tonumber(L, 3));
    const float stroke = static_cast<float>(lua_tonumber(L, 4));
    // A texture is tried first. Only if slot 6 is not a cc.Texture2D does a string path get a
    // chance.
    auto* texture = luaval_to_object<cocos2d::Texture2D>(L, 6);
    if (texture != nullptr) {
        object_to_luaval(L, kMotionStreak, MotionStreak::create(fade, minSeg, stroke, color, texture));
        return 1;
    }
    // Anything that is neither a texture nor a string fails here. The message says argument 5
    // because the script does not count the class table.
    if (lua_type(L, 6) != LUA_TSTRING)
        return luaval_argument_error(L, kMotionStreak, "create", "a cc.Texture2D or an image path as argument 5");
    size_t len = 0;
    const char* path = lua_tolstring(L, 6, &len);
    // This path uses the create overload that takes an image path instead of a texture object.
    object_to_luaval(L, kMotionStreak, MotionStreak::create(fade, minSeg, stroke, color, std::string(path, len)));
    return 1;
}

int lua_cocos2dx_MotionStreak_reset(lua_State* L)
{
    auto* self = luaval_to_object<MotionStreak>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kMotionStreak, "reset");
    // Index 1 is the streak itself, so argc counts only the script's arguments; streak:reset()
    // gives 0.
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaval_argument_error(L, kMotionStreak, "reset", "0");
    self->reset();
    return 0;
}

int lua_cocos2dx_MotionStreak_tintWithColor(lua_State* L)
{
    auto* self = luaval_to_object<MotionStreak>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kMotionStreak, "tintWithColor");
    const int argc = lua_gettop(L) - 1;
    cocos2d::Color3B color;
    // argc is tested first, so the colour at index 2 is converted only when exactly one argument
    // was given.
    if (argc != 1 || !luaval_to_color3b(L, 2, &color))
        return luaval_argument_error(L, kMotionStreak, "tintWithColor", "a colour table {r=, g=, b=}");
    self->tintWithColor(color);
    return 0;
}

// setTexture(texture), or setTexture(nil) to drop it.
int lua_cocos2dx_MotionStreak_setTexture(lua_State* L)
{
    auto* self = luaval_to_object<MotionStreak>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kMotionStreak, "setTexture");
    const int argc = lua_gettop(L) - 1;
    // The texture is converted before the count check so the nil test below can use it. A nil
    // argument leaves this null, and that null goes to setTexture.
    auto* texture = luaval_to_object<cocos2d::Texture2D>(L, 2);
    // A value that is neither a texture nor nil, such as a number or a string, is rejected here.
    if (argc != 1 || (texture == nullptr && !lua_isnil(L, 2)))
        return luaval_argument_error(L, kMotionStreak, "setTexture", "a cc.Texture2D or nil");
    self->setTexture(texture);
    return 0;
}

int lua_cocos2dx_MotionStreak_getTexture(lua_State* L)
{
    auto* self = luaval_to_object<MotionStreak>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kMotionStreak, "getTexture");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaval_argument_error(L, kMotionStreak, "getTexture", "0");
    // The result is pushed under the cc.Texture2D type name, the name lua_cocos2dx_Texture2D.cpp
    // registers its methods under.
    object_to_luaval(L, "cc.Texture2D", self->getTexture());
    return 1;
}

int lua_cocos2dx_MotionStreak_isFastMode(lua_State* L)
{
    auto* self = luaval_to_object<MotionStreak>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kMotionStreak, "isFastMode");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaval_argument_error(L, kMotionStreak, "isFastMode", "0");
    lua_pushboolean(L, self->isFastMode());
    return 1;
}

int lua_cocos2dx_MotionStreak_setFastMode(lua_State* L)
{
    auto* self = luaval_to_object<MotionStreak>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kMotionStreak, "setFastMode");
    const int argc = lua_gettop(L) - 1;
    // Only the count is checked here. The type of argument 2 is left to luaval_check_boolean,
    // which is handed the class and method names.
    if (argc != 1)
        return luaval_argument_error(L, kMotionStreak, "setFastMode", "1");
    self->setFastMode(luaval_check_boolean(L, 2, kMotionStreak, "setFastMode"));
    return 0;
}

int lua_cocos2dx_MotionStreak_isStartingPositionInitialized(lua_State* L)
{
    auto* self = luaval_to_object<MotionStreak>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kMotionStreak, "isStartingPositionInitialized");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaval_argument_error(L, kMotionStreak, "isStartingPositionInitialized", "0");
    lua_pushboolean(L, self->isStartingPositionInitialized());
    return 1;
}

int lua_cocos2dx_MotionStreak_setStartingPositionInitialized(lua_State* L)
{
    auto* self = luaval_to_object<MotionStreak>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kMotionStreak, "setStartingPositionInitialized");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1)
        return luaval_argument_error(L, kMotionStreak, "setStartingPositionInitialized", "1");
    self->setStartingPositionInitialized(luaval_check_boolean(L, 2, kMotionStreak, "setStartingPositionInitialized"));
    return 0;
}

// setBlendFunc(src, dst): the two GL blend factors as numbers.
int lua_cocos2dx_MotionStreak_setBlendFunc(lua_State* L)
{
    auto* self = luaval_to_object<MotionStreak>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kMotionStreak, "setBlendFunc");
    const int argc = lua_gettop(L) - 1;
    // These zeros matter only on the failing path. When both conversions succeed they overwrite
    // both values.
    int src = 0;
    int dst = 0;
    if (argc != 2 || !luaval_to_int32(L, 2, &src) || !luaval_to_int32(L, 3, &dst))
        return luaval_argument_error(L, kMotionStreak, "setBlendFunc", "two blend factors");
    cocos2d::BlendFunc blendFunc;
    // The int32 values are cast unchanged to GLenum, so scripts pass GL blend constants as their
    // numeric values.
    blendFunc.src = static_cast<GLenum>(src);
    blendFunc.dst = static_cast<GLenum>(dst);
    self->setBlendFunc(blendFunc);
    return 0;
}

}  // namespace

void lua_register_cocos2dx_MotionStreak(lua_State* L)
{
    // This names cc.Node as its base, which register_all_cocos2dx registers before this call.
    luaval_register_class<MotionStreak>(
        L, "MotionStreak", kMotionStreak, "cc.Node", true,
        {
            {"create", lua_cocos2dx_MotionStreak_create},
            {"reset", lua_cocos2dx_MotionStreak_reset},
            {"tintWithColor", lua_cocos2dx_MotionStreak_tintWithColor},
            {"setTexture", lua_cocos2dx_MotionStreak_setTexture},
            {"getTexture", lua_cocos2dx_MotionStreak_getTexture},
            {"isFastMode", lua_cocos2dx_MotionStreak_isFastMode},
            {"setFastMode", lua_cocos2dx_MotionStreak_setFastMode},
            {"isStartingPositionInitialized", lua_cocos2dx_MotionStreak_isStartingPositionInitialized},
            {"setStartingPositionInitialized", lua_cocos2dx_MotionStreak_setStartingPositionInitialized},
            {"setBlendFunc", lua_cocos2dx_MotionStreak_setBlendFunc},
        });
}
