// cc.GLView: what scripts read from the engine's GL view (the last touch, whether a
// touch is down, the frame and design sizes).
#include "LuaBasicConversions.h"
#include "LuaClassSupport.h"
#include "lua_cocos2dx_bindings.h"

#include "platform/CCGLView.h"

using cocos2d::GLView;

namespace {

constexpr const char* kGLView = "cc.GLView";

// A table {x=, y=} in design coordinates, bottom-left origin.
int lua_cocos2dx_GLView_getLastTouchLocation(lua_State* L)
{
    auto* self = luaval_to_object<GLView>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kGLView, "getLastTouchLocation");
    if (lua_gettop(L) != 1)
        return luaval_argument_error(L, kGLView, "getLastTouchLocation", "0");
    vec2_to_luaval(L, self->getLastTouchLocation());
    return 1;
}

int lua_cocos2dx_GLView_isTouchDown(lua_State* L)
{
    auto* self = luaval_to_object<GLView>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kGLView, "isTouchDown");
    if (lua_gettop(L) != 1)
        return luaval_argument_error(L, kGLView, "isTouchDown", "0");
    lua_pushboolean(L, self->isTouchDown());
    return 1;
}

// A table {width=, height=} in pixels.
int lua_cocos2dx_GLView_getFrameSize(lua_State* L)
{
    auto* self = luaval_to_object<GLView>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kGLView, "getFrameSize");
    if (lua_gettop(L) != 1)
        return luaval_argument_error(L, kGLView, "getFrameSize", "0");
    size_to_luaval(L, self->getFrameSize());
    return 1;
}

// A table {width=, height=}.
int lua_cocos2dx_GLView_getDesignResolutionSize(lua_State* L)
{
    auto* self = luaval_to_object<GLView>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kGLView, "getDesignResolutionSize");
    if (lua_gettop(L) != 1)
        return luaval_argument_error(L, kGLView, "getDesignResolutionSize", "0");
    size_to_luaval(L, self->getDesignResolutionSize());
    return 1;
}

}  // namespace

void lua_register_cocos2dx_GLView(lua_State* L)
{
    // Reference-counted: a view a script keeps stays a valid object after the
    // director lets go of it (it then reports its last state, with no surface).
    luaval_register_class<GLView>(L, "GLView", kGLView, "", true,
                                  {
                                      {"getLastTouchLocation", lua_cocos2dx_GLView_getLastTouchLocation},
                                      {"isTouchDown", lua_cocos2dx_GLView_isTouchDown},
                                      {"getFrameSize", lua_cocos2dx_GLView_getFrameSize},
                                      {"getDesignResolutionSize", lua_cocos2dx_GLView_getDesignResolutionSize},
                                  });
}
