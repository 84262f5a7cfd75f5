// cc.GLView as scripts see it through cc.Director:getOpenGLView(): nil without a
// view, touches from the surface as design-coordinate locations and a down flag,
// the frame and design sizes, and a view that outlives the director's hold on it.
#include <string>

#include "CCEAGLView.h"
#include "LuaTestSupport.h"
#include "base/CCDirector.h"
#include "platform/CCGLView.h"
#include "platform/ios/CCDirectorCaller.h"

using cocos2d::Director;
using cocos2d::GLView;

namespace {

// Fixture that brackets every test with resetDirector, so each test begins and ends with no
// director and no installed view.
class GLViewBinding : public luatest::LuaTest {
protected:
    void SetUp() override
    {
        // The director is torn down before the base SetUp, so the base fixture meets a fresh
        // director rather than one left by an earlier test.
        resetDirector();
        LuaTest::SetUp();
    }

    void TearDown() override
    {
        // Teardown runs in the opposite order to SetUp: the base fixture goes first and the
        // director is reset last.
        LuaTest::TearDown();
        resetDirector();
    }

    static void resetDirector()
    {
        // Both the director singleton and its caller are destroyed. The next Director::getInstance
        // then makes a new director without a view, which the outlive test relies on when it calls
        // this mid-test.
        Director::destroyInstance();
        CCDirectorCaller::destroy();
    }

    // A headless view with a frame of 480x320 pixels, installed in the director.
    GLView* installHeadlessView()
    {
        // The headless backend is chosen for this one create call only and set back to Automatic
        // right after, so views made elsewhere pick their backend as usual.
        CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Headless);
        GLView* view = GLView::createWithRect("test", cocos2d::Rect(0, 0, 480, 320), 1.0f);
        CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Automatic);
        // A null view is never installed; callers ASSERT on the returned pointer and stop their
        // test there.
        if (view != nullptr)
            Director::getInstance()->setOpenGLView(view);
        return view;
    }

    // Sends a single touch with id 0 at frame pixel (x, y) through whichever handleTouches* member
    // is given, so begin, move and end share one call shape.
    void touch(void (GLView::*phase)(int, intptr_t[], float[], float[]), GLView* view, float x, float y)
    {
        intptr_t ids[] = {0};
        float xs[] = {x};
        float ys[] = {y};
        (view->*phase)(1, ids, xs, ys);
    }

    std::string touchState()
    {
        // Reads the script global `view`, so a test must run the getOpenGLView assignment first.
        // The answer is eval's comma-joined text, such as "true,200,600".
        return eval("view:isTouchDown(), view:getLastTouchLocation().x, view:getLastTouchLocation().y");
    }
};

TEST_F(GLViewBinding, NoViewInstalledGivesNil)
{
    EXPECT_EQ(eval("cc.Director:getInstance():getOpenGLView()"), "nil")
        << "a director without a view must hand scripts nil";
}

TEST_F(GLViewBinding, TouchesReachScriptsInDesignCoordinates)
{
    GLView* view = installHeadlessView();
    ASSERT_NE(view, nullptr) << "no headless GL view could be made (EGL surfaceless on Mesa)";
    // Design area twice the frame: frame pixels (top-left origin) map to x * 2, 640 - y * 2.
    view->setDesignResolutionSize(960, 640, ResolutionPolicy::SHOW_ALL);
    // Stores the view in the Lua global `view` that touchState and the later evals read; run
    // answers "" when the chunk succeeds.
    ASSERT_EQ(run("view = cc.Director:getInstance():getOpenGLView()"), "");
    // rawequal on the metatable checks the binding's type. Comparing against a second lookup
    // checks that repeated lookups give the same Lua object.
    EXPECT_EQ(
        eval("rawequal(getmetatable(view), cc.GLView), rawequal(view, cc.Director:getInstance():getOpenGLView())"),
        "true,true")
        << "the view must come back as one cc.GLView object";
    EXPECT_EQ(touchState(), "false,0,0") << "before any touch nothing is down";

    struct Step {
        const char* what;
        void (GLView::*phase)(int, intptr_t[], float[], float[]);
        float x, y;
        const char* expected;
    };
    // With the 2x design scale, begin at (100,20) gives 200, 640-40=600, and move at (240,160)
    // gives 480,320. End at (300,300) gives 600,40 with the down flag cleared but the location
    // kept. A new begin at frame corner (480,0) gives the design corner 960,640.
    const Step steps[] = {
        {"touch begins", &GLView::handleTouchesBegin, 100, 20, "true,200,600"},
        {"touch moves", &GLView::handleTouchesMove, 240, 160, "true,480,320"},
        {"touch ends", &GLView::handleTouchesEnd, 300, 300, "false,600,40"},
        {"a second touch begins", &GLView::handleTouchesBegin, 480, 0, "true,960,640"},
    };
    // The steps must run in order: the down flag and last location carry from one step to the
    // next.
    for (const Step& step : steps) {
        touch(step.phase, view, step.x, step.y);
        EXPECT_EQ(touchState(), step.expected) << "after: " << step.what;
    }
}

TEST_F(GLViewBinding, FrameAndDesignSizes)
{
    GLView* view = installHeadlessView();
    ASSERT_NE(view, nullptr) << "no headless GL view could be made (EGL surfaceless on Mesa)";
    ASSERT_EQ(run("view = cc.Director:getInstance():getOpenGLView()"), "");
    EXPECT_EQ(eval("view:getFrameSize().width, view:getFrameSize().height"), "480,320");
    EXPECT_EQ(eval("view:getDesignResolutionSize().width, view:getDesignResolutionSize().height"), "480,320")
        << "a new view designs at its frame size";
    // FIXED_HEIGHT keeps the 640 height and takes the width from the frame's aspect: 640 * 480 /
    // 320 = 960, so the requested 1136 is replaced.
    view->setDesignResolutionSize(1136, 640, ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_EQ(eval("view:getDesignResolutionSize().width, view:getDesignResolutionSize().height"), "960,640")
        << "the design size must be the one the policy settled on";
    EXPECT_EQ(eval("view:getFrameSize().width, view:getFrameSize().height"), "480,320");
}

TEST_F(GLViewBinding, AViewScriptsKeepOutlivesTheDirectorsHold)
{
    GLView* view = installHeadlessView();
    ASSERT_NE(view, nullptr) << "no headless GL view could be made (EGL surfaceless on Mesa)";
    // Pending autoreleases are drained first, so the count of 1 is the director's hold alone, and
    // Lua's reference shows as exactly one more.
    drainPool();
    ASSERT_EQ(view->getReferenceCount(), 1u);
    ASSERT_EQ(run("view = cc.Director:getInstance():getOpenGLView()"), "");
    EXPECT_EQ(view->getReferenceCount(), 2u) << "Lua must hold its own reference to the view";
    // No design resolution was set, so the design size equals the 480x320 frame and this touch
    // reads back as 10, 320-20 = 300.
    touch(&GLView::handleTouchesBegin, view, 10, 20);

    // The director ends and releases its view; the script's copy must stay usable.
    resetDirector();
    // After the reset, only the script's reference keeps the view alive.
    EXPECT_EQ(view->getReferenceCount(), 1u);
    EXPECT_EQ(touchState(), "true,10,300") << "a view the director let go of must still answer with its last state";
    EXPECT_EQ(eval("view:getFrameSize().width"), "480");
    EXPECT_EQ(eval("cc.Director:getInstance():getOpenGLView()"), "nil") << "a new director has no view";

    // The live count is taken just before the script drops its last reference, so a drop of
    // exactly one after collection means the view itself was freed.
    const size_t before = cocos2d::Ref::getLiveCount();
    EXPECT_EQ(run("view = nil"), "");
    collectGarbage();
    EXPECT_EQ(cocos2d::Ref::getLiveCount(), before - 1) << "the view must be freed once Lua lets go of it";
}

TEST_F(GLViewBinding, WrongCallsAreLuaErrors)
{
    ASSERT_NE(installHeadlessView(), nullptr) << "no headless GL view could be made (EGL surfaceless on Mesa)";
    ASSERT_EQ(run("view = cc.Director:getInstance():getOpenGLView()"), "");
    // Each call misuses the binding: a '.' call without self, a self of another class, an extra
    // argument, a table as self, and an extra argument to the director's getter.
    const char* calls[] = {
        "view.isTouchDown()",
        "cc.GLView.getLastTouchLocation(cc.Node:create())",
        "view:getFrameSize(1)",
        "cc.GLView.getDesignResolutionSize({})",
        "cc.Director:getInstance():getOpenGLView(1)",
    };
    for (const char* call : calls) {
        // The parentheses keep only pcall's first result, so "false" means the call raised.
        EXPECT_EQ(eval(std::string("(pcall(function() return ") + call + " end))"), "false")
            << call << " must raise a Lua error";
    }
    // select(2, ...) takes pcall's message, so the exact text for a first argument that is not a
    // cc.GLView is checked.
    EXPECT_EQ(eval("select(2, pcall(cc.GLView.isTouchDown, cc.Node:create()))"),
              "cc.GLView:isTouchDown: the first value is not a cc.GLView object (a '.' call instead of ':'?)");
}

}  // namespace
