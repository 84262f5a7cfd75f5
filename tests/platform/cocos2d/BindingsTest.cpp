// The engine's cc and ccs classes as scripts use them: creation, the position
// family reaching the streak's own setters, colour and point tables, object
// identity and lifetime, and calls with a wrong self.
#include <string>

#include "CCEAGLView.h"
#include "CCMotionStreak.h"
#include "LuaBasicConversions.h"
#include "LuaTestSupport.h"
#include "base/CCDirector.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "platform/CCGLView.h"
#include "renderer/CCTexture2D.h"

using cocos2d::MotionStreak;

namespace {

class Bindings : public luatest::LuaTest {
protected:
    void TearDown() override
    {
        // The director is destroyed after the base TearDown because the tests create it through
        // cc.Director calls and through nodes.
        LuaTest::TearDown();
        cocos2d::Director::destroyInstance();
    }

    // The engine object behind a Lua global.
    template <class T>
    T* objectOf(const char* global)
    {
        lua_getglobal(L, global);
        // A bound object's userdata holds a pointer to the engine object. Any value that is not
        // userdata gives nullptr. No type check is made, so the caller must name the right T.
        T* object = lua_isuserdata(L, -1) ? *static_cast<T**>(lua_touserdata(L, -1)) : nullptr;
        lua_pop(L, 1);
        return object;
    }
};

TEST_F(Bindings, NodePositionAcceptsATableOrTwoNumbers)
{
    EXPECT_EQ(run("node = cc.Node:create() node:setPosition({x = 3, y = 4})"), "");
    // getPosition returns x and y as two Lua values, and eval joins several results with commas.
    EXPECT_EQ(eval("node:getPosition()"), "3,4") << "getPosition returns x and y";
    EXPECT_EQ(run("node:setPosition(5, 6) node:setPositionX(7)"), "");
    EXPECT_EQ(eval("node:getPositionX(), node:getPositionY()"), "7,6");
    EXPECT_EQ(run("node:setPositionY(-1.5)"), "");
    EXPECT_EQ(objectOf<cocos2d::Node>("node")->getPosition(), cocos2d::Vec2(7, -1.5f));
    // run returns the error text, so a non-empty result means the call raised a Lua error.
    EXPECT_NE(run("node:setPosition('a', 'b')"), "") << "wrong arguments raise a Lua error";
}

TEST_F(Bindings, StreakPositionsReachTheStreakOwnSetters)
{
    // The texture path does not exist, yet create still returns a streak; its texture is nil and
    // no starting position has been set.
    EXPECT_EQ(run("streak = cc.MotionStreak:create(0.5, -1, 10, {r = 255, g = 128, b = 0}, 'no/such/image.png')"), "");
    MotionStreak* streak = objectOf<MotionStreak>("streak");
    ASSERT_NE(streak, nullptr) << "create with an image path the cache cannot load still makes a streak";
    EXPECT_EQ(eval("streak:getTexture()"), "nil");
    EXPECT_EQ(eval("streak:isStartingPositionInitialized()"), "false");

    EXPECT_EQ(run("streak:setPosition(40, 50)"), "");
    EXPECT_EQ(run("streak:setPositionX(1)"), "");
    // On a streak, setPositionX takes a bend mode rather than a coordinate, so the head position
    // set above stays at 40,50.
    EXPECT_EQ(streak->getStreakMode(), 1) << "setPositionX(1) on a streak selects bend mode 1";
    EXPECT_EQ(eval("streak:getPosition()"), "40,50") << "the head stays where it was";
    EXPECT_EQ(run("streak:setPositionX(2)"), "");
    EXPECT_EQ(streak->getStreakMode(), 2);
    EXPECT_EQ(run("streak:setPosition({x = 8, y = 9})"), "");
    EXPECT_EQ(eval("streak:getPositionX(), streak:getPositionY()"), "8,9");
    // Calling Node::getPosition directly skips the streak's own getter: positions set from Lua
    // move the streak head, not the node.
    EXPECT_EQ(streak->Node::getPosition(), cocos2d::Vec2::ZERO) << "the node itself stays at the origin";
    EXPECT_EQ(eval("streak:isStartingPositionInitialized()"), "true");
    EXPECT_EQ(run("streak:setStartingPositionInitialized(false)"), "");
    EXPECT_FALSE(streak->isStartingPositionInitialized());
}

TEST_F(Bindings, StreakMethods)
{
    EXPECT_EQ(run("streak = cc.MotionStreak:create(1, 3, 20, {r = 10, g = 20, b = 30}, 'none.png')"), "");
    MotionStreak* streak = objectOf<MotionStreak>("streak");
    ASSERT_NE(streak, nullptr);
    EXPECT_EQ(streak->getMaxPoints(), 62u) << "fade 1 gives 62 points";
    EXPECT_EQ(streak->getStreakColor(), cocos2d::Color3B(10, 20, 30)) << "the colour table is the base colour";
    EXPECT_EQ(eval("streak:isFastMode()"), "true");
    EXPECT_EQ(run("streak:setFastMode(false)"), "");
    EXPECT_EQ(eval("streak:isFastMode()"), "false");
    EXPECT_EQ(run("streak:setBlendFunc(770, 1)"), "");
    EXPECT_EQ(streak->getBlendFunc().src, 770u);
    EXPECT_EQ(streak->getBlendFunc().dst, 1u);
    EXPECT_EQ(run("streak:tintWithColor({r = 1, g = 2, b = 300})"), "");
    // The blue value 300 is clamped to 255 and the other fields pass through, giving 1,2,255.
    EXPECT_EQ(eval("streak:getColor().r, streak:getColor().g, streak:getColor().b"), "1,2,255")
        << "colour fields are clamped to a byte";
    EXPECT_EQ(run("streak:reset() streak:update(0.016)"), "");
    EXPECT_EQ(run("streak:setVisible(false) streak:setRotation(30) streak:setScale(2) streak:setGlobalZOrder(5)"), "");
    EXPECT_FALSE(streak->isVisible());
    EXPECT_EQ(streak->getGlobalZOrder(), 5.0f);
    // A colour argument that is not a table makes create fail, and eval's result then starts with
    // "error:" (find returns 0).
    EXPECT_EQ(eval("tostring(cc.MotionStreak:create(1, 3, 20, 'not a colour', 'x.png'))").find("error:"), 0u);
}

TEST_F(Bindings, StreakTakesATextureObject)
{
    auto* texture = new cocos2d::Texture2D();
    setGlobal("texture", "cc.Texture2D", texture);
    // setGlobal gives Lua its own reference, so after this release the texture is kept alive only
    // through Lua.
    texture->release();  // Lua holds it now
    EXPECT_EQ(run("streak = cc.MotionStreak:create(0.5, -1, 10, {r = 1, g = 1, b = 1}, texture)"), "");
    // rawequal compares without metamethods, so true here means the getter pushed the very
    // userdata stored in texture.
    EXPECT_EQ(eval("rawequal(streak:getTexture(), texture)"), "true")
        << "an object comes back to Lua as the same userdata";
    EXPECT_EQ(eval("texture:getPixelsWide(), texture:getPixelsHigh()"), "0,0");
    EXPECT_EQ(run("streak:setTexture(nil)"), "");
    EXPECT_EQ(eval("streak:getTexture()"), "nil");
    EXPECT_EQ(run("streak:setTexture(texture)"), "");
    EXPECT_EQ(eval("rawequal(streak:getTexture(), texture)"), "true");
}

TEST_F(Bindings, TexturesReportTheirPixelSize)
{
    CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Headless);
    cocos2d::GLView* view = cocos2d::GLView::createWithRect("lua", cocos2d::Rect(0, 0, 64, 64), 1.0f);
    // The preferred backend is restored before the skip check, so a skipped run does not leave
    // later tests on the headless backend.
    CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Automatic);
    if (view == nullptr)
        GTEST_SKIP() << "no headless GL context here";
    cocos2d::Director::getInstance()->setOpenGLView(view);
    // 5 × 3 pixels at 4 bytes each gives 60 bytes.
    const std::vector<unsigned char> pixels(5 * 3 * 4, 200);
    auto* texture = new cocos2d::Texture2D();
    ASSERT_TRUE(texture->initWithRGBA8888(pixels.data(), 5, 3, cocos2d::Texture2D::PixelFormat::RGBA8888));
    setGlobal("texture", "cc.Texture2D", texture);
    texture->release();
    EXPECT_EQ(eval("texture:getPixelsWide(), texture:getPixelsHigh()"), "5,3");
}

TEST_F(Bindings, DirectorScenesAndSizes)
{
    // The child is added with z-order 2 and tag 7.
    EXPECT_EQ(run("scene = cc.Scene:create() child = cc.Node:create() scene:addChild(child, 2, 7)"
                  " cc.Director:getInstance():runWithScene(scene)"),
              "");
    // One frame is drawn before getRunningScene is read.
    cocos2d::Director::getInstance()->drawScene();
    EXPECT_EQ(eval("rawequal(cc.Director:getInstance():getRunningScene(), scene)"), "true")
        << "the running scene must come back as the same object";
    EXPECT_EQ(eval("type(cc.Director:getInstance():getWinSize().width), "
                   "type(cc.Director:getInstance():getWinSize().height)"),
              "number,number");
    EXPECT_EQ(eval("type(cc.Director:getInstance():getTotalFrames())"), "number");
    EXPECT_EQ(objectOf<cocos2d::Node>("child")->getParent(), objectOf<cocos2d::Node>("scene"));
    EXPECT_EQ(run("child:removeFromParent()"), "");
    EXPECT_EQ(objectOf<cocos2d::Node>("child")->getParent(), nullptr);
    // Adding a node as its own child must come back as a Lua error rather than succeed.
    EXPECT_NE(run("scene:addChild(scene)"), "") << "a node cannot be its own child";
    EXPECT_EQ(run("cc.Director:getInstance():replaceScene(cc.Scene:create())"), "");
}

TEST_F(Bindings, ObjectsLiveWhileLuaHoldsThem)
{
    cocos2d::Director::getInstance();  // nodes reach the director's scheduler
    // The autorelease pool is emptied before counting, so objects it still holds do not affect the
    // baseline.
    drainPool();
    const size_t before = cocos2d::Ref::getLiveCount();
    EXPECT_EQ(run("held = cc.Node:create() held:setColor({r = 9, g = 8, b = 7})"), "");
    drainPool();
    // After the pool is emptied, only Lua's reference keeps the node alive, so the live count is
    // exactly one above the baseline.
    EXPECT_EQ(cocos2d::Ref::getLiveCount(), before + 1) << "a node Lua holds must outlive the autorelease pool";
    EXPECT_EQ(eval("held:getColor().g"), "8");
    EXPECT_EQ(run("held = nil"), "");
    collectGarbage();
    EXPECT_EQ(cocos2d::Ref::getLiveCount(), before) << "a collected node must be released";

    // The loop makes 100 nodes, each with one child, for 200 objects. After garbage collection and
    // a pool drain, the count must be back at the baseline.
    EXPECT_EQ(run("for i = 1, 100 do local n = cc.Node:create() n:addChild(cc.Node:create()) end"), "");
    collectGarbage();
    drainPool();
    EXPECT_EQ(cocos2d::Ref::getLiveCount(), before) << "nodes made and dropped in a loop must all be freed";
}

TEST_F(Bindings, OneUserdataPerObjectTypedAsItsClass)
{
    auto* streak =
        MotionStreak::create(0.5f, -1.0f, 10.0f, cocos2d::Color3B(), static_cast<cocos2d::Texture2D*>(nullptr));
    // The same object is pushed twice, once as MotionStreak* and once cast to Node*, both under
    // the cc.Node type name.
    setGlobal("a", "cc.Node", streak);
    setGlobal("b", "cc.Node", static_cast<cocos2d::Node*>(streak));
    EXPECT_EQ(eval("rawequal(a, b)"), "true");
    EXPECT_EQ(eval("rawequal(getmetatable(a), cc.MotionStreak)"), "true")
        << "an object pushed as a cc.Node must still be a cc.MotionStreak in Lua";
    // create returns an autoreleased streak with one reference, and the pool has not been drained,
    // so 2 means that Lua added exactly one reference for both pushes.
    EXPECT_EQ(streak->getReferenceCount(), 2u) << "Lua holds one reference, however often it is pushed";
}

TEST_F(Bindings, AWrongSelfIsALuaErrorNotACrash)
{
    setGlobal("movement", "ccs.MovementData", cocostudio::MovementData::create());
    // A light userdata that refers to no bound object, used as a wrong self below.
    lua_pushlightuserdata(L, reinterpret_cast<void*>(0x10));
    lua_setglobal(L, "light");
    const char* calls[] = {
        "cc.Node.setPosition(nil, 1, 2)",
        "cc.Node.setPosition({}, 1, 2)",
        "cc.Node.setPosition(light, 1, 2)",
        "cc.Node.setPosition(movement, 1, 2)",
        "cc.MotionStreak.reset(cc.Node:create())",
        "cc.Node.create()",
        "cc.Director.getScheduler(cc.Node:create())",
        "cc.Texture2D.getPixelsWide(light)",
        "cc.FileUtils.getWritablePath(movement)",
        "ccs.ArmatureAnimation.play(movement, 'run')",
    };
    for (const char* call : calls) {
        // The outer parentheses keep only pcall's first result, so eval returns exactly "false"
        // when the call raised an error.
        EXPECT_EQ(eval(std::string("(pcall(function() return ") + call + " end))"), "false")
            << call << " must raise a Lua error";
    }
    // select(2, ...) takes pcall's error message. Passing an object of another class as self must
    // give this exact text.
    EXPECT_EQ(eval("select(2, pcall(cc.Node.setPosition, movement, 1, 2))"),
              "cc.Node:setPosition: the first value is not a cc.Node object (a '.' call instead of ':'?)");
}

TEST_F(Bindings, AWrongArgumentCountIsALuaErrorCountingTheArgumentsOnly)
{
    // The object or class a function is called on is not counted among the arguments.
    const std::pair<const char*, const char*> cases[] = {
        {"cc.Node:create():setScale()", "cc.Node:setScale: invalid arguments (0 given, expecting 1)"},
        {"cc.MotionStreak.reset(cc.MotionStreak:create(1, 1, 1, {r = 0, g = 0, b = 0}, 'none.png'), 1)",
         "cc.MotionStreak:reset: invalid arguments (1 given, expecting 0)"},
        {"cc.Director:getInstance(1, 2)",
         "cc.Director:getInstance: invalid arguments (2 given, expecting cc.Director:getInstance())"},
    };
    for (const auto& [call, message] : cases) {
        // Each case takes the error message from pcall. For example, setScale() called with ':'
        // has self but no arguments, so the message says 0 given.
        EXPECT_EQ(eval(std::string("select(2, pcall(function() return ") + call + " end))"), message) << call;
    }
}

TEST_F(Bindings, ArmatureClassesCanBeBuiltFromLua)
{
    EXPECT_EQ(run("data = ccs.AnimationData:create()\n"
                  "for i, name in ipairs({'idle', 'run'}) do\n"
                  "  local m = ccs.MovementData:create() m.name = name m.duration = 10 * i data:addMovement(m)\n"
                  "end\n"
                  "animation = ccs.ArmatureAnimation:create(data)\n"
                  "animation:play('run')\n"
                  "animation:update(0.05)\n"
                  "bone = ccs.Bone:create('arm')"),
              "");
    // The loop gives durations 10 * i, so 'idle' gets 10 and 'run' gets 20; two movements were
    // added.
    EXPECT_EQ(eval("data:getMovementCount(), data:getMovement('run').duration, data:getMovement('run').name"),
              "2,20,run");
    // Asking for an unknown movement name returns nil, not an error.
    EXPECT_EQ(eval("data:getMovement('none')"), "nil");
    EXPECT_EQ(eval("rawequal(animation:getAnimationData(), data)"), "true");
    auto* animation = objectOf<cocostudio::ArmatureAnimation>("animation");
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_EQ(animation->getCurrentMovementID(), "run");
    EXPECT_EQ(animation->getCurrentFrameIndex(), 3);
    // gotoAndPause both stops playback and sets the frame index to the one given.
    EXPECT_EQ(run("animation:gotoAndPause(9)"), "");
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(animation->getCurrentFrameIndex(), 9);
    EXPECT_EQ(eval("rawequal(getmetatable(bone), ccs.Bone)"), "true");
    EXPECT_EQ(run("bone:setPosition(1, 2)"), "") << "a bone is a cc.Node";
}

TEST_F(Bindings, FileUtilsFromLua)
{
    // The file is written under the resource root, so the relative name used below resolves
    // through the first search path.
    writeFile(resourceRoot + "data/level.json", "{}");
    EXPECT_EQ(eval("cc.FileUtils:getInstance():getWritablePath()"), writablePath);
    EXPECT_EQ(eval("cc.FileUtils:getInstance():getSearchPaths()[1]"), resourceRoot);
    EXPECT_EQ(eval("cc.FileUtils:getInstance():isFileExist('data/level.json')"), "true");
    EXPECT_EQ(eval("cc.FileUtils:getInstance():isFileExist('data/none.json')"), "false");
    EXPECT_EQ(eval("cc.FileUtils:getInstance():fullPathForFilename('data/level.json')"),
              resourceRoot + "data/level.json");
}

TEST_F(Bindings, ScriptsCanAddMethodsToDerivedClassesAndFieldsToObjects)
{
    EXPECT_EQ(run("function cc.MotionStreak:headX() return self:getPositionX() end\n"
                  "function ccs.Bone:label() return 'bone' end\n"
                  "cc.Node.tag = 'node class field'"),
              "")
        << "setting a new key on a derived class table must not overflow the stack";
    // rawget skips inheritance. The new method is found on cc.MotionStreak itself and not on
    // cc.Node.
    EXPECT_EQ(eval("rawget(cc.MotionStreak, 'headX') ~= nil, rawget(cc.Node, 'headX')"), "true,nil")
        << "the method belongs to the derived class only";
    EXPECT_EQ(run("streak = cc.MotionStreak:create(0.5, -1, 10, {r = 1, g = 1, b = 1}, 'none.png')"
                  " streak:setPosition(12, 3) streak.note = 'mine'"),
              "");
    // The field set on the streak is found on that object only, not in the globals and not on its
    // class table; headX returns the head x of 12.
    EXPECT_EQ(eval("streak:headX(), streak.note, rawget(_G, 'note'), rawget(cc.MotionStreak, 'note')"),
              "12,mine,nil,nil")
        << "a field set on an object stays with that object";
    EXPECT_EQ(eval("ccs.Bone:create():label()"), "bone");
}

TEST_F(Bindings, TypeMapsNameTheLuaClasses)
{
    // g_luaType maps a C++ typeid name to its Lua class name; g_typeCast below maps a bare class
    // name to the same Lua names.
    EXPECT_EQ(g_luaType[typeid(cocos2d::Node).name()], "cc.Node");
    EXPECT_EQ(g_luaType[typeid(MotionStreak).name()], "cc.MotionStreak");
    EXPECT_EQ(g_luaType[typeid(cocostudio::ArmatureAnimation).name()], "ccs.ArmatureAnimation");
    EXPECT_EQ(g_typeCast["MotionStreak"], "cc.MotionStreak");
    EXPECT_EQ(g_typeCast["Bone"], "ccs.Bone");
}

}  // namespace
