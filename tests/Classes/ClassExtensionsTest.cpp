// The methods added to ccs.ArmatureAnimation, ccs.MovementData, ccs.Bone and
// cc.MotionStreak, called from Lua on real engine objects.
#include <vector>

extern "C" {
#include "lualib.h"
}

#include "CCMotionStreak.h"
#include "LuaTestSupport.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "cocostudio/CCBone.h"
#include "lua_cocos2dx_bindings.h"
#include "lua_engine_class_extensions.h"

using namespace cocostudio;
using cocos2d::MotionStreak;

namespace {

// The fixture adds the class extensions to the test state. Its helpers make engine objects and
// publish them as Lua globals under their class names, so Lua method calls go through those class
// tables.
class ClassExtensions : public luatest::LuaTest {
protected:
    void registerLibraries() override { register_engine_class_extensions(L); }

    // An animation over movements of the given names (durations 10, 20, ...), as global `animation`.
    ArmatureAnimation* makeAnimation(const std::vector<std::string>& names)
    {
        AnimationData* data = AnimationData::create();
        // Durations grow by ten per movement: {"idle", "run"} gives idle 10 frames and run 20.
        int duration = 10;
        for (const std::string& name : names) {
            MovementData* movement = MovementData::create();
            movement->name = name;
            movement->duration = duration;
            duration += 10;
            data->addMovement(movement);
        }
        ArmatureAnimation* animation = ArmatureAnimation::create(data);
        setGlobal("animation", "ccs.ArmatureAnimation", animation);
        return animation;
    }

    MotionStreak* makeStreak()
    {
        // The cast picks the create overload that takes a texture, not a texture file path, and
        // passes no texture.
        MotionStreak* streak = MotionStreak::create(0.5f, -1.0f, 10.0f, cocos2d::Color3B(255, 0, 0),
                                                    static_cast<cocos2d::Texture2D*>(nullptr));
        setGlobal("streak", "cc.MotionStreak", streak);
        return streak;
    }
};

TEST_F(ClassExtensions, GetMovementNamesJoinsTheNamesWithSingleBlanks)
{
    struct Case {
        std::vector<std::string> names;
        std::string joined;
    };
    // The cases cover a list of one, an empty list giving the empty string, and names holding a
    // blank, a quote or a dollar sign, which pass through unescaped.
    const std::vector<Case> cases = {
        {{"idle", "run", "attack"}, "idle run attack"}, {{"idle"}, "idle"},          {{}, ""},
        {{"idle", "run fast"}, "idle run fast"},        {{"a\"b", "$x"}, "a\"b $x"},
    };
    for (const Case& c : cases) {
        // Each case makes a new animation and replaces the global.
        makeAnimation(c.names);
        // select('#', ...) counts the values returned, so this demands exactly one, not a string
        // with extra values.
        EXPECT_EQ(eval("select('#', animation:getMovementNames())"), "1") << "one result expected";
        EXPECT_EQ(eval("type(animation:getMovementNames())"), "string");
        // The brackets expose stray blanks: {"idle"} must give [idle] and the empty list [], never
        // [ ] or [idle ].
        EXPECT_EQ(eval("'[' .. animation:getMovementNames() .. ']'"), "[" + c.joined + "]")
            << "names must be joined in order with one blank between neighbours";
    }
}

TEST_F(ClassExtensions, IsPlayingFollowsThePlayState)
{
    ArmatureAnimation* animation = makeAnimation({"idle", "run"});
    EXPECT_EQ(eval("animation:isPlaying()"), "false") << "a new animation is not playing";
    animation->play("run");
    EXPECT_EQ(eval("animation:isPlaying()"), "true") << "play must make isPlaying true";
    EXPECT_EQ(eval("select('#', animation:isPlaying())"), "1");
    animation->pause();
    EXPECT_EQ(eval("animation:isPlaying()"), "false") << "pause must make isPlaying false";
    animation->resume();
    EXPECT_EQ(eval("animation:isPlaying()"), "true") << "resume must make isPlaying true again";
}

TEST_F(ClassExtensions, GetCurrentFrameIndexIsTheWholeFrameOfTheProgress)
{
    ArmatureAnimation* animation = makeAnimation({"idle", "run"});  // run: 20 frames
    animation->play("run");
    EXPECT_EQ(eval("animation:getCurrentFrameIndex()"), "0") << "play starts at frame 0";
    animation->update(0.1f);  // 6 frames at 60 per second
    EXPECT_EQ(eval("animation:getCurrentFrameIndex()"), "6") << "0.1 s at 60 frames per second is frame 6";
    animation->gotoAndPause(13);
    EXPECT_EQ(eval("animation:getCurrentFrameIndex()"), "13");
    // 0.0123 s is about 0.74 of a frame at 60 per second, which leaves the progress between two
    // frames; the index must still come out whole.
    animation->update(0.0123f);
    EXPECT_EQ(eval("math.floor(animation:getCurrentFrameIndex()) == animation:getCurrentFrameIndex()"), "true")
        << "frame indices are whole numbers";
    EXPECT_EQ(eval("select('#', animation:getCurrentFrameIndex())"), "1");
}

TEST_F(ClassExtensions, GetDurationReadsTheMovementLength)
{
    MovementData* movement = MovementData::create();
    movement->duration = 42;
    setGlobal("movement", "ccs.MovementData", movement);
    EXPECT_EQ(eval("movement:getDuration()"), "42");
    EXPECT_EQ(eval("select('#', movement:getDuration())"), "1");
    movement->duration = 7;
    EXPECT_EQ(eval("movement:getDuration()"), "7") << "every call must read the member afresh";
    // The dot form passes the object explicitly as the first argument, the same call the colon
    // form makes.
    EXPECT_EQ(eval("ccs.MovementData.getDuration(movement)"), "7")
        << "the method must also work as a plain function of the class table";
}

TEST_F(ClassExtensions, GetBonePositionReturnsANewPointTableEachCall)
{
    Bone* bone = Bone::create("arm");
    bone->getWorldInfo()->x = 12.5f;
    bone->getWorldInfo()->y = -3.0f;
    setGlobal("bone", "ccs.Bone", bone);
    // eval joins multiple results with commas, so this reads x and y from two separate calls: 12.5
    // and -3.
    EXPECT_EQ(eval("bone:getBonePosition().x, bone:getBonePosition().y"), "12.5,-3");
    EXPECT_EQ(eval("select('#', bone:getBonePosition())"), "1");
    // run returns an empty string when the chunk raises no error; otherwise the assert reports the
    // actual count.
    EXPECT_EQ(run("local n = 0 for k in pairs(bone:getBonePosition()) do n = n + 1 end assert(n == 2, n)"), "")
        << "the point table must hold exactly x and y";
    // Tables compare by identity in Lua, so two calls differ only if each builds its own table.
    EXPECT_EQ(eval("bone:getBonePosition() ~= bone:getBonePosition()"), "true") << "each call builds a new table";
    EXPECT_EQ(run("local p = bone:getBonePosition() p.x = 99"), "");
    EXPECT_EQ(bone->getWorldInfo()->x, 12.5f) << "changing the returned table must not move the bone";
}

TEST_F(ClassExtensions, SetStreakStandTakesBooleansAndNilOnly)
{
    MotionStreak* streak = makeStreak();
    struct Case {
        bool before;
        const char* call;
        bool after;
    };
    // Only booleans and an explicit nil change the flag, with nil counting as false. A number, a
    // string, a table, a missing argument or an extra argument leave it as it was. From true,
    // setStreakStand(1) keeps true, while setStreakStand(nil) gives false.
    const Case cases[] = {
        {false, "streak:setStreakStand(true)", true},
        {true, "streak:setStreakStand(false)", false},
        {true, "streak:setStreakStand(nil)", false},
        {true, "streak:setStreakStand(1)", true},
        {false, "streak:setStreakStand(1)", false},
        {false, "streak:setStreakStand('true')", false},
        {false, "streak:setStreakStand({})", false},
        {false, "streak:setStreakStand()", false},
        {true, "streak:setStreakStand()", true},
        {false, "streak:setStreakStand(true, true)", false},
        {false, "cc.MotionStreak.setStreakStand(streak, true)", true},
    };
    for (const Case& c : cases) {
        // Each case first sets its own starting value, so no case depends on the one before.
        streak->setStreakStand(c.before);
        EXPECT_EQ(eval(std::string("select('#', ") + c.call + ")"), "0") << c.call << " must return nothing";
        EXPECT_EQ(streak->isStreakStand(), c.after) << c.call << " starting from " << c.before;
    }
}

TEST_F(ClassExtensions, WrongCountsGiveNoResults)
{
    makeAnimation({"idle"});
    MovementData* movement = MovementData::create();
    setGlobal("movement", "ccs.MovementData", movement);
    setGlobal("bone", "ccs.Bone", Bone::create());
    // Every call has one value too many or, for the dot forms, no self at all.
    const char* calls[] = {
        "animation:getMovementNames(1)",
        "animation:isPlaying(true)",
        "animation:getCurrentFrameIndex(0)",
        "movement:getDuration(nil)",
        "bone:getBonePosition(bone)",
        "ccs.ArmatureAnimation.isPlaying()",
        "ccs.ArmatureAnimation.getMovementNames()",
        "ccs.MovementData.getDuration()",
        "ccs.Bone.getBonePosition()",
    };
    for (const char* call : calls)
        EXPECT_EQ(eval(std::string("select('#', ") + call + ")"), "0") << call << " must return nothing";
    // logged collects the log lines written during the test; wrong counts must stay silent.
    EXPECT_TRUE(logged.lines().empty()) << "a wrong count is not reported:\n" << logged.text();
}

TEST_F(ClassExtensions, AWrongFirstValueGivesNoResultsAndNoCrash)
{
    makeAnimation({"idle"});
    makeStreak();
    MovementData* movement = MovementData::create();
    setGlobal("movement", "ccs.MovementData", movement);
    setGlobal("bone", "ccs.Bone", Bone::create());
    setGlobal("node", "cc.Node", cocos2d::Node::create());
    // A light userdata is no engine object, so the methods must reject it like any other foreign
    // value.
    lua_pushlightuserdata(L, reinterpret_cast<void*>(0x10));
    lua_setglobal(L, "light");

    const char* methods[][2] = {
        {"ccs.ArmatureAnimation", "getMovementNames"},
        {"ccs.ArmatureAnimation", "isPlaying"},
        {"ccs.ArmatureAnimation", "getCurrentFrameIndex"},
        {"ccs.MovementData", "getDuration"},
        {"ccs.Bone", "getBonePosition"},
    };
    // The foreign values include other engine classes and a string that merely names the animation
    // global.
    const char* wrongSelves[] = {"nil", "{}", "light", "movement", "bone", "node", "streak", "'animation'", "42"};
    for (const auto& m : methods) {
        for (const char* self : wrongSelves) {
            // A method's own class is the right self, so those pairs are skipped.
            if (std::string(m[0]) == "ccs.MovementData" && std::string(self) == "movement")
                continue;
            if (std::string(m[0]) == "ccs.Bone" && std::string(self) == "bone")
                continue;
            const std::string call = std::string(m[0]) + "." + m[1] + "(" + self + ")";
            EXPECT_EQ(eval("select('#', " + call + ")"), "0") << call << " must return nothing";
        }
    }
    // setStreakStand is tried with the other classes' objects and with an animation, each with a
    // valid second argument.
    for (const char* self : {"nil", "{}", "light", "node", "bone", "animation"}) {
        const std::string call = std::string("cc.MotionStreak.setStreakStand(") + self + ", true)";
        EXPECT_EQ(eval("select('#', " + call + ")"), "0") << call << " must return nothing";
    }
}

// With no animation data there are no movement names to join, and the call returns nothing rather
// than an empty string.
TEST_F(ClassExtensions, AnAnimationWithoutDataGivesNoNames)
{
    ArmatureAnimation* animation = ArmatureAnimation::create(nullptr);
    setGlobal("bare", "ccs.ArmatureAnimation", animation);
    EXPECT_EQ(eval("select('#', bare:getMovementNames())"), "0");
}

// rawget reads the class table alone, without metatable lookups, so each method must sit on the
// named class itself.
TEST_F(ClassExtensions, MethodsComeFromTheClassTablesInTheRegistry)
{
    for (const char* method : {"getMovementNames", "isPlaying", "getCurrentFrameIndex"})
        EXPECT_EQ(eval(std::string("type(rawget(ccs.ArmatureAnimation, '") + method + "'))"), "function") << method;
    EXPECT_EQ(eval("type(rawget(ccs.MovementData, 'getDuration'))"), "function");
    EXPECT_EQ(eval("type(rawget(ccs.Bone, 'getBonePosition'))"), "function");
    EXPECT_EQ(eval("type(rawget(cc.MotionStreak, 'setStreakStand'))"), "function");
    EXPECT_EQ(eval("rawget(cc.Node, 'setStreakStand')"), "nil") << "only the streak class gets setStreakStand";
}

TEST_F(ClassExtensions, AClassMissingFromTheRegistryCostsOnlyItsMethods)
{
    // A separate state with the full cocos2d and studio bindings, so removing one class does not
    // touch the fixture's state.
    lua_State* bare = luaL_newstate();
    ASSERT_NE(bare, nullptr);
    luaL_openlibs(bare);
    register_all_cocos2dx(bare);
    register_all_cocos2dx_studio(bare);
    // The engine without a streak class: its registry entry is gone.
    lua_pushstring(bare, "cc.MotionStreak");
    lua_pushnil(bare);
    lua_rawset(bare, LUA_REGISTRYINDEX);
    // The stack height is taken after the removal, to compare with the height after registration.
    const int top = lua_gettop(bare);

    // A missing class must be skipped quietly: the other classes still get their methods and the
    // stack stays balanced.
    EXPECT_EQ(register_engine_class_extensions(bare), 0) << "registration always returns 0";
    EXPECT_EQ(lua_gettop(bare), top) << "registration must leave the stack as it found it";
    auto typeOf = [bare](const char* expression) { return luaEval(bare, std::string("type(") + expression + ")"); };
    EXPECT_EQ(typeOf("rawget(ccs.ArmatureAnimation, 'getMovementNames')"), "function");
    EXPECT_EQ(typeOf("rawget(ccs.MovementData, 'getDuration')"), "function");
    EXPECT_EQ(typeOf("rawget(ccs.Bone, 'getBonePosition')"), "function");
    EXPECT_EQ(typeOf("rawget(cc.MotionStreak, 'setStreakStand')"), "nil");
    // Closed before the null checks, which need no state.
    lua_close(bare);

    // Each entry point tolerates a null state and returns 0 results.
    EXPECT_EQ(register_engine_class_extensions(nullptr), 0) << "a null state does nothing";
    EXPECT_EQ(lua_ArmatureAnimation_isPlaying(nullptr), 0);
    EXPECT_EQ(lua_MotionStreak_setStreakStand(nullptr), 0);
}

}  // namespace
