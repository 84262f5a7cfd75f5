// A square screen gives the launch no shape to take an orientation from: the app
// must still start in an orientation its root view controller accepts.
#include <string>

#include <gtest/gtest.h>

#include "AppController.h"
#include "HostTestSupport.h"
#include "RootViewController.h"
#include "UIScreen.h"
#include "UIWindow.h"

namespace {

struct SquareCase {
    const char* game;  // fixture folder: "plain" is landscape, "portrait" is not
    const char* systemVersion;
    bool landscape;
};

void PrintTo(const SquareCase& c, std::ostream* os)
{
    *os << c.game << " on " << c.systemVersion;
}

// Each case runs in a process of its own, where the app launches for the first time
// and keeps its window, view controller and GL view for good, as on the phone.
class SquareLaunchTest : public testing::TestWithParam<SquareCase> {
protected:
    AppController controller;
};

TEST_P(SquareLaunchTest, StartsInAnOrientationTheViewControllerAccepts)
{
    inFreshProcess([this] {
        const SquareCase& c = GetParam();
        prepareHost(fixtureDir(c.game));
        UIDevice::currentDevice()->setSystemVersion(c.systemVersion);
        UIScreen::mainScreen()->setBounds(CGRectMake(0, 0, 800, 800));
        UIApplication* app = UIApplication::sharedApplication();
        app->setDelegate(&controller);
        app->launch();
        ASSERT_NE(controller.viewController(), nullptr);

        const UIInterfaceOrientation orientation = app->statusBarOrientation();
        EXPECT_EQ(UIInterfaceOrientationIsLandscape(orientation), c.landscape)
            << "the square window started in orientation " << orientation;
        RootViewController* viewController = controller.viewController();
        EXPECT_EQ(viewController->interfaceOrientation(), orientation);
        EXPECT_TRUE(viewController->shouldAutorotateToInterfaceOrientation(orientation))
            << "orientation " << orientation << " is one the controller refuses";
        EXPECT_NE(viewController->supportedInterfaceOrientations() & (NSUInteger{1} << orientation), 0u)
            << "orientation " << orientation << " is not among the controller's supported ones";
    });
}

INSTANTIATE_TEST_SUITE_P(Games, SquareLaunchTest,
                         testing::Values(SquareCase{"plain", "7.1", true}, SquareCase{"plain", "5.1", true},
                                         SquareCase{"portrait", "7.1", false}, SquareCase{"portrait", "5.1", false}));

}  // namespace
