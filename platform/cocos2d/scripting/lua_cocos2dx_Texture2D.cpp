// cc.Texture2D.
#include "LuaClassSupport.h"
#include "lua_cocos2dx_bindings.h"

#include "renderer/CCTexture2D.h"

using cocos2d::Texture2D;

namespace {

constexpr const char* kTexture2D = "cc.Texture2D";

// Pushes the texture's width in pixels as a Lua number. getPixelsHigh below does the same for the
// height.
int lua_cocos2dx_Texture2D_getPixelsWide(lua_State* L)
{
    auto* self = luaval_to_object<Texture2D>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kTexture2D, "getPixelsWide");
    // Only self may be on the stack, so tex:getPixelsWide() gives a stack top of 1 and any
    // argument is refused.
    if (lua_gettop(L) != 1)
        return luaval_argument_error(L, kTexture2D, "getPixelsWide", "0");
    lua_pushnumber(L, self->getPixelsWide());
    return 1;
}

int lua_cocos2dx_Texture2D_getPixelsHigh(lua_State* L)
{
    auto* self = luaval_to_object<Texture2D>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kTexture2D, "getPixelsHigh");
    if (lua_gettop(L) != 1)
        return luaval_argument_error(L, kTexture2D, "getPixelsHigh", "0");
    lua_pushnumber(L, self->getPixelsHigh());
    return 1;
}

}  // namespace

void lua_register_cocos2dx_Texture2D(lua_State* L)
{
    // No base class. cc.MotionStreak's create, getTexture and setTexture pass objects of this
    // type.
    luaval_register_class<Texture2D>(L, "Texture2D", kTexture2D, "", true,
                                     {
                                         {"getPixelsWide", lua_cocos2dx_Texture2D_getPixelsWide},
                                         {"getPixelsHigh", lua_cocos2dx_Texture2D_getPixelsHigh},
                                     });
}
