// cc.Node and cc.Scene.
#include "LuaBasicConversions.h"
#include "LuaClassSupport.h"
#include "lua_cocos2dx_bindings.h"

#include "2d/CCNode.h"
#include "2d/CCScene.h"

using cocos2d::Node;

namespace {

constexpr const char* kNode = "cc.Node";

int lua_cocos2dx_Node_create(lua_State* L)
{
    // Only cc.Node:create() is accepted, which leaves exactly one stack slot holding the class
    // table.
    if (!lua_istable(L, 1) || lua_gettop(L) != 1)
        return luaval_argument_error(L, kNode, "create", "cc.Node:create()");
    object_to_luaval(L, kNode, Node::create());
    return 1;
}

int lua_cocos2dx_Node_setPosition(lua_State* L)
{
    auto* self = luaval_to_object<Node>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kNode, "setPosition");
    const int argc = lua_gettop(L) - 1;
    // A single table is read as a point. This branch is tried before the two-number form, so
    // setPosition({x=1, y=2}) lands here and setPosition(1, 2) goes to the next branch.
    if (argc == 1 && lua_istable(L, 2)) {
        cocos2d::Vec2 position;
        luaval_to_vec2(L, 2, &position);
        self->setPosition(position);
        return 0;
    }
    // lua_isnumber also accepts numeric strings, so setPosition("3", 4) moves the node to (3, 4).
    if (argc == 2 && lua_isnumber(L, 2) && lua_isnumber(L, 3)) {
        self->setPosition(static_cast<float>(lua_tonumber(L, 2)), static_cast<float>(lua_tonumber(L, 3)));
        return 0;
    }
    // Any other shape ends here, such as one number, three values, or a table followed by a
    // number.
    return luaval_argument_error(L, kNode, "setPosition", "a point table {x=, y=} or two numbers");
}

// Two numbers, x and y.
int lua_cocos2dx_Node_getPosition(lua_State* L)
{
    auto* self = luaval_to_object<Node>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kNode, "getPosition");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaval_argument_error(L, kNode, "getPosition", "0");
    // The position is returned as two Lua values rather than a table, so scripts write local x, y
    // = node:getPosition().
    const cocos2d::Vec2& position = self->getPosition();
    lua_pushnumber(L, position.x);
    lua_pushnumber(L, position.y);
    return 2;
}

int lua_cocos2dx_Node_setPositionX(lua_State* L)
{
    auto* self = luaval_to_object<Node>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kNode, "setPositionX");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1)
        return luaval_argument_error(L, kNode, "setPositionX", "1");
    // The count is checked here. luaval_check_number receives the class and method names for
    // argument 2, and its double is narrowed to float.
    self->setPositionX(static_cast<float>(luaval_check_number(L, 2, kNode, "setPositionX")));
    return 0;
}

int lua_cocos2dx_Node_setPositionY(lua_State* L)
{
    auto* self = luaval_to_object<Node>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kNode, "setPositionY");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1)
        return luaval_argument_error(L, kNode, "setPositionY", "1");
    self->setPositionY(static_cast<float>(luaval_check_number(L, 2, kNode, "setPositionY")));
    return 0;
}

int lua_cocos2dx_Node_getPositionX(lua_State* L)
{
    auto* self = luaval_to_object<Node>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kNode, "getPositionX");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaval_argument_error(L, kNode, "getPositionX", "0");
    lua_pushnumber(L, self->getPositionX());
    return 1;
}

int lua_cocos2dx_Node_getPositionY(lua_State* L)
{
    auto* self = luaval_to_object<Node>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kNode, "getPositionY");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaval_argument_error(L, kNode, "getPositionY", "0");
    lua_pushnumber(L, self->getPositionY());
    return 1;
}

// addChild(child), addChild(child, localZOrder), addChild(child, localZOrder, tag).
int lua_cocos2dx_Node_addChild(lua_State* L)
{
    auto* self = luaval_to_object<Node>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kNode, "addChild");
    const int argc = lua_gettop(L) - 1;
    // The child is converted before the count check so the self-parent case can be tested in the
    // same condition.
    Node* child = luaval_to_object<Node>(L, 2);
    // This rejects zero or more than three arguments, a child that is not a node, and
    // node:addChild(node), which would make a node its own child.
    if (argc < 1 || argc > 3 || child == nullptr || child == self)
        return luaval_argument_error(L, kNode, "addChild",
                                     "a cc.Node other than self, then an optional "
                                     "local Z order and tag");
    // A child that already has a parent raises a Lua error through luaL_error instead of being
    // re-parented. Scripts detach it first, for example with removeFromParent.
    if (child->getParent() != nullptr)
        return luaL_error(L, "cc.Node:addChild: the child already has a parent");
    // With only the child given, the engine's one-argument overload chooses the Z order and tag.
    if (argc == 1) {
        self->addChild(child);
    } else {
        int zOrder = 0;
        // tag starts at Node::INVALID_TAG but is read only when a third argument is given.
        int tag = Node::INVALID_TAG;
        // The tag is converted only when argc is 3. For example, addChild(c, 5) sets zOrder to 5,
        // skips the tag and takes the two-argument overload.
        if (!luaval_to_int32(L, 3, &zOrder) || (argc == 3 && !luaval_to_int32(L, 4, &tag)))
            return luaval_argument_error(L, kNode, "addChild", "numbers for local Z order and tag");
        if (argc == 2)
            self->addChild(child, zOrder);
        else
            self->addChild(child, zOrder, tag);
    }
    return 0;
}

int lua_cocos2dx_Node_removeFromParent(lua_State* L)
{
    auto* self = luaval_to_object<Node>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kNode, "removeFromParent");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaval_argument_error(L, kNode, "removeFromParent", "0");
    self->removeFromParent();
    return 0;
}

int lua_cocos2dx_Node_setColor(lua_State* L)
{
    auto* self = luaval_to_object<Node>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kNode, "setColor");
    const int argc = lua_gettop(L) - 1;
    cocos2d::Color3B color;
    // argc is tested first, so the colour table at index 2 is read only when exactly one argument
    // was given.
    if (argc != 1 || !luaval_to_color3b(L, 2, &color))
        return luaval_argument_error(L, kNode, "setColor", "a colour table {r=, g=, b=}");
    self->setColor(color);
    return 0;
}

int lua_cocos2dx_Node_getColor(lua_State* L)
{
    auto* self = luaval_to_object<Node>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kNode, "getColor");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaval_argument_error(L, kNode, "getColor", "0");
    color3b_to_luaval(L, self->getColor());
    return 1;
}

int lua_cocos2dx_Node_setVisible(lua_State* L)
{
    auto* self = luaval_to_object<Node>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kNode, "setVisible");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1)
        return luaval_argument_error(L, kNode, "setVisible", "1");
    // Only the count is checked here. The type of argument 2 is left to luaval_check_boolean.
    self->setVisible(luaval_check_boolean(L, 2, kNode, "setVisible"));
    return 0;
}

int lua_cocos2dx_Node_setRotation(lua_State* L)
{
    auto* self = luaval_to_object<Node>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kNode, "setRotation");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1)
        return luaval_argument_error(L, kNode, "setRotation", "1");
    self->setRotation(static_cast<float>(luaval_check_number(L, 2, kNode, "setRotation")));
    return 0;
}

int lua_cocos2dx_Node_setScale(lua_State* L)
{
    auto* self = luaval_to_object<Node>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kNode, "setScale");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1)
        return luaval_argument_error(L, kNode, "setScale", "1");
    self->setScale(static_cast<float>(luaval_check_number(L, 2, kNode, "setScale")));
    return 0;
}

int lua_cocos2dx_Node_setGlobalZOrder(lua_State* L)
{
    auto* self = luaval_to_object<Node>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kNode, "setGlobalZOrder");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1)
        return luaval_argument_error(L, kNode, "setGlobalZOrder", "1");
    // Global Z order is passed as a float, unlike the int32 local Z order that addChild converts.
    self->setGlobalZOrder(static_cast<float>(luaval_check_number(L, 2, kNode, "setGlobalZOrder")));
    return 0;
}

int lua_cocos2dx_Node_update(lua_State* L)
{
    auto* self = luaval_to_object<Node>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kNode, "update");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1)
        return luaval_argument_error(L, kNode, "update", "1");
    // This calls the node's update directly with the script's number narrowed to float, as a
    // single step the script runs itself.
    self->update(static_cast<float>(luaval_check_number(L, 2, kNode, "update")));
    return 0;
}

int lua_cocos2dx_Scene_create(lua_State* L)
{
    // Same rule as cc.Node:create: the call must be cc.Scene:create(), with only the class table
    // on the stack.
    if (!lua_istable(L, 1) || lua_gettop(L) != 1)
        return luaval_argument_error(L, "cc.Scene", "create", "cc.Scene:create()");
    // The scene is pushed as cc.Scene, which is registered with cc.Node as its base.
    object_to_luaval(L, "cc.Scene", cocos2d::Scene::create());
    return 1;
}

}  // namespace

void lua_register_cocos2dx_Node(lua_State* L)
{
    // cc.Scene and cc.MotionStreak name cc.Node as their base, and register_all_cocos2dx registers
    // them after this call.
    luaval_register_class<Node>(L, "Node", kNode, "", true,
                                {
                                    {"create", lua_cocos2dx_Node_create},
                                    {"setPosition", lua_cocos2dx_Node_setPosition},
                                    {"getPosition", lua_cocos2dx_Node_getPosition},
                                    {"setPositionX", lua_cocos2dx_Node_setPositionX},
                                    {"setPositionY", lua_cocos2dx_Node_setPositionY},
                                    {"getPositionX", lua_cocos2dx_Node_getPositionX},
                                    {"getPositionY", lua_cocos2dx_Node_getPositionY},
                                    {"addChild", lua_cocos2dx_Node_addChild},
                                    {"removeFromParent", lua_cocos2dx_Node_removeFromParent},
                                    {"setColor", lua_cocos2dx_Node_setColor},
                                    {"getColor", lua_cocos2dx_Node_getColor},
                                    {"setVisible", lua_cocos2dx_Node_setVisible},
                                    {"setRotation", lua_cocos2dx_Node_setRotation},
                                    {"setScale", lua_cocos2dx_Node_setScale},
                                    {"setGlobalZOrder", lua_cocos2dx_Node_setGlobalZOrder},
                                    {"update", lua_cocos2dx_Node_update},
                                });
}

void lua_register_cocos2dx_Scene(lua_State* L)
{
    // Scene binds only create and passes kNode as its base string, linking it to the node class
    // registered above.
    luaval_register_class<cocos2d::Scene>(L, "Scene", "cc.Scene", kNode, true,
                                          {
                                              {"create", lua_cocos2dx_Scene_create},
                                          });
}
