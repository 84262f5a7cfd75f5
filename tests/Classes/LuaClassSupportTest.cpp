// The class support under every binding: which values luaval_to_object takes for a
// class, what it remembers of a state and forgets when the state closes, and the
// lookup of fields on objects, which must give what tolua++'s own lookup gives.
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include "lualib.h"
}

#include "CCMotionStreak.h"
#include "LuaTestSupport.h"
#include "base/CCDirector.h"
#include "cocostudio/CCDatas.h"
#include "lua_cocos2dx_bindings.h"
#include "lua_engine_class_extensions.h"

using cocos2d::MotionStreak;
using cocos2d::Node;

namespace {

// Classes below cc.MotionStreak, so that objects reach methods up to four classes above their own.
class LongStreak : public MotionStreak {};
class LongerStreak : public LongStreak {};

void registerLongStreaks(lua_State* L)
{
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "test", 0);
    tolua_beginmodule(L, "test");
    luaval_register_class<LongStreak>(L, "LongStreak", "test.LongStreak", "cc.MotionStreak", true, {});
    luaval_register_class<LongerStreak>(L, "LongerStreak", "test.LongerStreak", "test.LongStreak", true, {});
    tolua_endmodule(L);
    tolua_endmodule(L);
}

class LuaClassSupport : public luatest::LuaTest {
protected:
    // The script extensions are the methods here that check their object and give no results for a wrong one.
    void registerLibraries() override { register_engine_class_extensions(L); }

    void SetUp() override
    {
        LuaTest::SetUp();
        registerLongStreaks(L);
        _node = Node::create();
        setGlobal("node", "cc.Node", _node);
        _streak = new MotionStreak();  // no trail needed: nothing here draws
        setGlobal("streak", "cc.MotionStreak", _streak);
        _streak->release();
        _longer = new LongerStreak();
        setGlobal("longer", "cc.Node", _longer);
        _longer->release();
        setGlobal("movement", "ccs.MovementData", cocostudio::MovementData::create());
        lua_pushlightuserdata(L, _node);
        lua_setglobal(L, "light");
        // A userdata of a class, too small to hold an object pointer, its bytes not zero.
        std::memset(lua_newuserdata(L, 4), 0xff, 4);
        luaL_getmetatable(L, "cc.MotionStreak");
        lua_setmetatable(L, -2);
        lua_setglobal(L, "small");
    }

    void TearDown() override
    {
        LuaTest::TearDown();
        cocos2d::Director::destroyInstance();
    }

    // luaval_to_object<T> on the value of `expression`, with the stack as it was afterwards.
    template <class T>
    T* objectOf(const std::string& expression)
    {
        const int top = lua_gettop(L);
        if (luaL_dostring(L, ("return " + expression).c_str()) != 0) {
            ADD_FAILURE() << expression << ": " << lua_tostring(L, -1);
            lua_settop(L, top);
            return nullptr;
        }
        T* object = luaval_to_object<T>(L, -1);
        EXPECT_EQ(lua_gettop(L), top + 1) << "luaval_to_object must leave the stack as it found it";
        lua_settop(L, top);
        return object;
    }

    Node* _node = nullptr;
    MotionStreak* _streak = nullptr;
    LongerStreak* _longer = nullptr;
};

TEST_F(LuaClassSupport, ObjectChecksTakeObjectsOfTheClassOrOfDerivedClassesOnly)
{
    struct Case {
        const char* value;
        Node* asNode;
        MotionStreak* asStreak;
        LongerStreak* asLonger;
    };
    const std::vector<Case> cases = {
        {"node", _node, nullptr, nullptr},
        {"streak", _streak, _streak, nullptr},
        {"longer", _longer, _longer, _longer},
        {"nil", nullptr, nullptr, nullptr},
        {"42", nullptr, nullptr, nullptr},
        {"'node'", nullptr, nullptr, nullptr},
        {"{}", nullptr, nullptr, nullptr},
        {"setmetatable({}, cc.MotionStreak)", nullptr, nullptr, nullptr},
        {"light", nullptr, nullptr, nullptr},
        {"io.stdout", nullptr, nullptr, nullptr},
        {"movement", nullptr, nullptr, nullptr},
        {"cc.Director:getInstance()", nullptr, nullptr, nullptr},
        // Userdata too small to hold an object, with a class metatable.
        {"small", nullptr, nullptr, nullptr},
        {"debug.setmetatable(newproxy(), cc.MotionStreak)", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(objectOf<Node>(c.value), c.asNode) << c.value << " as a cc.Node";
        EXPECT_EQ(objectOf<MotionStreak>(c.value), c.asStreak) << c.value << " as a cc.MotionStreak";
        EXPECT_EQ(objectOf<LongerStreak>(c.value), c.asLonger) << c.value << " as a test.LongerStreak";
    }
    EXPECT_EQ(objectOf<cocos2d::Director>("cc.Director:getInstance()"), cocos2d::Director::getInstance())
        << "an engine singleton is an object of its class too";
    EXPECT_EQ(objectOf<MotionStreak>("nil"), nullptr);
    EXPECT_EQ(luaval_to_object<Node>(nullptr, 1), nullptr) << "a null state has no objects";
}

// Through the methods that use the check: an extension gives no results for a wrong
// object, an engine binding raises its error; objects of derived classes are welcome.
TEST_F(LuaClassSupport, MethodsTakeDerivedObjectsAndRefuseOthers)
{
    _longer->setStreakStand(false);
    EXPECT_EQ(eval("select('#', longer:setStreakStand(true))"), "0");
    EXPECT_TRUE(_longer->isStreakStand()) << "an extension method of a base class must act on a derived object";
    EXPECT_EQ(run("longer:reset() longer:setPositionY(8)"), "") << "engine methods of base classes on a derived object";
    EXPECT_EQ(_longer->getPositionY(), 8.0f);

    // A base-class object, another class's, nil, plain tables, a userdata too small.
    const char* wrongSelves[] = {"node", "movement", "nil", "{}", "setmetatable({}, cc.MotionStreak)", "small"};
    for (const char* self : wrongSelves) {
        EXPECT_EQ(eval(std::string("select('#', cc.MotionStreak.setStreakStand(") + self + ", true))"), "0")
            << "setStreakStand on " << self;
        EXPECT_EQ(eval(std::string("(pcall(cc.MotionStreak.reset, ") + self + "))"), "false")
            << "reset on " << self << " must raise";
    }
}

TEST_F(LuaClassSupport, AnObjectLuaHasReleasedIsNoObject)
{
    ASSERT_EQ(objectOf<MotionStreak>("streak"), _streak);
    _streak->retain();  // outlives the release below, so the check cannot read a freed object
    _streak->setStreakStand(false);
    EXPECT_EQ(run("cc.MotionStreak.__gc(streak)"), "");
    EXPECT_EQ(objectOf<MotionStreak>("streak"), nullptr);
    EXPECT_EQ(objectOf<Node>("streak"), nullptr);
    EXPECT_EQ(eval("select('#', streak:setStreakStand(true))"), "0") << "an extension gets no object and does nothing";
    EXPECT_FALSE(_streak->isStreakStand());
    EXPECT_NE(run("streak:reset()"), "") << "an engine binding reports its wrong self";
    _streak->release();
}

// Another state registers the same classes: objects of the first state are still
// recognised (by name, not by the other state's metatables), and closing a state
// forgets the metatables it registered.
TEST_F(LuaClassSupport, TwoStatesKeepTheirOwnClassesAndClosingOneForgetsIt)
{
    lua_State* other = luaL_newstate();
    ASSERT_NE(other, nullptr);
    luaL_openlibs(other);
    register_all_cocos2dx(other);
    registerLongStreaks(other);
    const LuaClassInfo& streakClass = luaval_class_info<MotionStreak>;
    ASSERT_NE(streakClass.metatable, nullptr);
    luaL_getmetatable(other, "cc.MotionStreak");
    EXPECT_EQ(streakClass.metatable, lua_topointer(other, -1)) << "the class of the state registered last";
    lua_pop(other, 1);

    EXPECT_EQ(objectOf<MotionStreak>("streak"), _streak) << "an object of the first state after another registered";
    EXPECT_EQ(objectOf<Node>("longer"), _longer);
    EXPECT_EQ(objectOf<MotionStreak>("node"), nullptr);
    EXPECT_EQ(run("streak:setStreakStand(true) longer:setPosition(3, 4)"), "");
    EXPECT_TRUE(_streak->isStreakStand());
    EXPECT_EQ(_longer->getPosition(), cocos2d::Vec2(3, 4));

    auto* otherNode = Node::create();
    object_to_luaval(other, "cc.Node", otherNode);
    EXPECT_EQ(luaval_to_object<Node>(other, -1), otherNode);
    EXPECT_EQ(luaval_to_object<MotionStreak>(other, -1), nullptr);
    lua_close(other);

    EXPECT_EQ(streakClass.metatable, nullptr) << "a closed state's metatable addresses must be forgotten";
    EXPECT_EQ(streakClass.owner, nullptr);
    EXPECT_EQ(luaval_class_info<LongerStreak>.metatable, nullptr);
    EXPECT_EQ(objectOf<MotionStreak>("streak"), _streak) << "the first state goes on without remembered addresses";
    EXPECT_EQ(objectOf<LongerStreak>("streak"), nullptr);
    EXPECT_EQ(run("longer:setStreakStand(true)"), "");
    EXPECT_TRUE(_longer->isStreakStand());
}

// Every lookup on an object gives what tolua++'s own lookup (the function the fast one
// stands in front of) gives for the same object and key, and what scripts expect.
TEST_F(LuaClassSupport, FieldLookupOnObjectsKeepsToluaSemantics)
{
    ASSERT_EQ(run("function toluaIndexOf(class)\n"
                  "  local index = rawget(class, '__index')\n"
                  "  for i = 1, 32 do\n"
                  "    local name, value = debug.getupvalue(index, i)\n"
                  "    if name == 'toluaIndex' then return value end\n"
                  "  end\n"
                  "end\n"
                  "assert(type(toluaIndexOf(cc.Node)) == 'function', 'the lookup keeps tolua++ behind it')\n"
                  "function same(object, key)\n"
                  "  return rawequal(object[key], toluaIndexOf(debug.getmetatable(object))(object, key))\n"
                  "end"),
              "");
    // Fields and methods added by scripts, peers, variables, numeric keys. node, streak and
    // longer have no peer table; ownNode and ownStreak get one.
    ASSERT_EQ(run("function cc.MotionStreak:label() return 'streak' end\n"
                  "function cc.Node:depth() return 'node' end\n"
                  "function test.LongerStreak:getPositionX() return 'longer' end\n"
                  "cc.Node.speed = 5\n"
                  "cc.Node['7'] = 'seven'\n"
                  "debug.getregistry().tolua_commonclass.common = 'top'\n"
                  "ownNode = cc.Node:create() ownNode.own = 'peer field'\n"
                  "ownStreak = cc.MotionStreak:create(0.5, -1, 10, {r = 1, g = 1, b = 1}, 'none.png')\n"
                  "ownStreak.reset = 'shadowed'\n"
                  "movement.name = 'run'"),
              "");
    struct Case {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"streak:label()", "streak"},
        {"node.label", "nil"},
        {"longer:label()", "streak"},
        {"longer:depth(), streak:depth(), node:depth()", "node,node,node"},
        {"longer:getPositionX(), streak:getPositionX()", "longer,0"},
        {"node.speed, longer.speed", "5,5"},
        {"node.common, longer.common", "top,top"},
        {"ownNode.own, node.own, ownNode:depth(), ownNode.speed", "peer field,nil,node,5"},
        {"ownStreak.reset, type(streak.reset), ownStreak:label()", "shadowed,function,streak"},
        {"movement.name, movement.duration, movement:getDuration()", "run,0,0"},
        {"node[1], node['7'], node[''], node.missing, longer.missing", "nil,nil,nil,nil,nil"},
        {"type(longer.setStreakStand), type(longer.setPosition), type(longer.__gc)", "function,function,function"},
        {"cc.MotionStreak.setPosition, cc.MotionStreak.label ~= nil", "nil,true"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;

    const char* objects[] = {"node", "streak", "longer", "movement", "ownNode", "ownStreak"};
    const char* keys[] = {"label", "depth",          "getPositionX", "setPosition", "speed", "own",
                          "reset", "name",           "duration",     "missing",     "7",     "",
                          "__gc",  "setStreakStand", "__index",      "common"};
    for (const char* object : objects) {
        for (const char* key : keys) {
            EXPECT_EQ(eval(std::string("same(") + object + ", '" + key + "')"), "true")
                << object << "['" << key << "'] must be what tolua++ finds";
        }
        EXPECT_EQ(eval(std::string("same(") + object + ", 1)"), "true") << object << "[1]";
    }

    // A field set later on a peerless object, and peers set and taken by tolua.setpeer and debug.setfenv.
    EXPECT_EQ(run("later = cc.Node:create()"), "");
    EXPECT_EQ(eval("later.note"), "nil");
    EXPECT_EQ(run("later.note = 'set later'"), "");
    EXPECT_EQ(eval("later.note, same(later, 'note')"), "set later,true");
    EXPECT_EQ(run("peered = cc.Node:create()\n"
                  "tolua.setpeer(peered, setmetatable({}, {__index = function(_, k) return 'peer ' .. k end}))"),
              "");
    EXPECT_EQ(eval("peered.anything, peered.setPosition, same(peered, 'anything')"),
              "peer anything,peer setPosition,true")
        << "a peer table comes before the class, with its own metatable";
    EXPECT_EQ(run("tolua.setpeer(peered, nil)"), "");
    EXPECT_EQ(eval("peered.anything, type(peered.setPosition)"), "nil,function");
    EXPECT_EQ(run("fenced = cc.Node:create() debug.setfenv(fenced, {own = 'from setfenv'})"), "");
    EXPECT_EQ(eval("fenced.own, same(fenced, 'own')"), "from setfenv,true");

    // A class that a script cuts from its bases, gives another class's lookup, or whose
    // metatable it hides, is looked up as tolua++ does.
    EXPECT_EQ(run("cc.MotionStreak.__index = rawget(cc.Node, '__index')"), "");
    EXPECT_EQ(eval("streak:label(), same(streak, 'label')"), "streak,true");
    EXPECT_EQ(run("setmetatable(test.LongStreak, nil)"), "");
    EXPECT_EQ(eval("longer.depth, longer.label, type(longer.getPositionX), same(longer, 'depth')"),
              "nil,nil,function,true")
        << "a class cut from its bases no longer reaches their methods";
    EXPECT_EQ(run("cc.Node.__metatable = 'locked'"), "");
    EXPECT_EQ(eval("getmetatable(node), node:depth(), streak:depth(), same(node, 'depth'), same(streak, 'depth')"),
              "locked,node,node,true,true");
}

}  // namespace
