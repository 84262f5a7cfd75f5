// The root view controller's orientation answers for both orientation
// settings, and its rotation hook with and without a GL view.
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "RootViewController.h"
#include "platform/CCApplication.h"
#include "platform/CCGLView.h"

namespace {

// The expected orientation answers for one fixture game.
struct OrientationCase {
    const char* game;
    bool landscape;
    // Answers of shouldAutorotateToInterfaceOrientation for 0..5.
    bool legacy[6];
    // The supported-orientation mask from 6.0 has one bit per orientation value. 24 is bits 3 and
    // 4, the orientations the legacy answers accept for plain. 6 is bits 1 and 2, the ones
    // accepted for portrait.
    NSUInteger mask;
    // Whether the controller allows rotation from 6.0. Of the two games, only the landscape one
    // allows it.
    bool autorotate;
};

TEST(RootViewControllerTest, OrientationAnswersFollowTheConfiguredOrientation)
{
    const OrientationCase cases[] = {
        {"plain", true, {false, false, false, true, true, false}, 24, true},
        {"portrait", false, {false, true, true, false, false, false}, 6, false},
    };
    // The configuration is read once per process: each game in a process of its own.
    for (const OrientationCase& c : cases) {
        inFreshProcess([&c] {
            prepareHost(fixtureDir(c.game));
            // Reads the fixture's configuration before the controller is built, since the
            // orientation answers checked below follow it.
            LaunchConfig::getInstance()->readConfig();
            ASSERT_EQ(LaunchConfig::getInstance()->isLandscape(), c.landscape) << c.game;
            RootViewController controller;
            // Orientation values 0 to 5 cover every entry of the legacy table, including values
            // that neither game accepts.
            for (int o = 0; o < 6; ++o) {
                EXPECT_EQ(controller.shouldAutorotateToInterfaceOrientation(static_cast<UIInterfaceOrientation>(o)),
                          c.legacy[o])
                    << c.game << ": wrong answer below 6.0 for orientation " << o;
            }
            EXPECT_EQ(controller.supportedInterfaceOrientations(), c.mask) << c.game << ": wrong mask from 6.0";
            EXPECT_EQ(controller.shouldAutorotate(), c.autorotate) << c.game << ": wrong autorotation from 6.0";
            EXPECT_TRUE(controller.prefersStatusBarHidden()) << "the status bar must stay hidden";
        });
    }
}

// Stands in for the engine application to see the screen-size hook; the real one
// does nothing there. Lives in a child process, since it takes the application
// singleton for good.
class ScreenSizeSpy : public cocos2d::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void applicationScreenSizeChanged(int width, int height) override
    {
        // Writes to stderr, which EXPECT_EXIT matches against its pattern.
        std::fprintf(stderr, "screen size changed to %dx%d\n", width, height);
    }
};

TEST(RootViewControllerDeathTest, ARotationPassesTheViewsSizeToTheApplicationOnlyWithAGLView)
{
    // The threadsafe style re-runs the test binary for each death statement, so the spy's
    // application singleton lives only in that child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Without a view, the rotation must not call the hook. The anchored pattern fails if anything
    // besides the final line reaches stderr.
    EXPECT_EXIT(
        {
            prepareHost(fixtureDir("plain"));
            new ScreenSizeSpy();
            RootViewController controller;
            controller.didRotateFromInterfaceOrientation(UIInterfaceOrientationLandscapeLeft);
            std::fprintf(stderr, "no view: done\n");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^no view: done\n$");

    // Once a 700x420 GL view is installed in both the director and the controller, the rotation
    // must pass that size to the hook.
    EXPECT_EXIT(
        {
            prepareHost(fixtureDir("plain"));
            new ScreenSizeSpy();
            CCEAGLView* view = CCEAGLView::viewWithFrame(CGRectMake(0, 0, 700, 420), kEAGLColorFormatRGBA8,
                                                         GL_DEPTH24_STENCIL8_OES, false, nullptr, false, 0);
            if (view == nullptr)
                std::exit(3);
            cocos2d::Director::getInstance()->setOpenGLView(cocos2d::GLView::createWithEAGLView(view));
            RootViewController controller;
            controller.setView(view);
            controller.didRotateFromInterfaceOrientation(UIInterfaceOrientationLandscapeLeft);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "screen size changed to 700x420");
}

TEST(RootViewControllerTest, ARotationWithTheRealApplicationChangesNothingInTheEngine)
{
    inFreshProcess([] {
        prepareHost(fixtureDir("plain"));
        // The real application's launch sets up the GL view, whose sizes are saved below for
        // comparison.
        ASSERT_TRUE(cocos2d::Application::getInstance()->applicationDidFinishLaunching());
        cocos2d::GLView* glview = cocos2d::Director::getInstance()->getOpenGLView();
        ASSERT_NE(glview, nullptr);
        const cocos2d::Size frame = glview->getFrameSize();
        const cocos2d::Size design = glview->getDesignResolutionSize();
        RootViewController controller;
        // The frame and design sizes must be exactly as they were before the rotation.
        controller.didRotateFromInterfaceOrientation(UIInterfaceOrientationLandscapeRight);
        EXPECT_EQ(glview->getFrameSize().width, frame.width);
        EXPECT_EQ(glview->getFrameSize().height, frame.height);
        EXPECT_EQ(glview->getDesignResolutionSize().width, design.width);
        EXPECT_EQ(glview->getDesignResolutionSize().height, design.height);
    });
}

}  // namespace
