// The application controller: the launch's steps and values, both ways of
// installing the view controller, and the engine operation behind each
// lifecycle event as the window's events deliver them.
#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppController.h"
#include "ChannelCallbackBridge.h"
#include "ChannelSdk.h"
#include "HostTestSupport.h"
#include "LogCapture.h"
#include "NSRunLoop.h"
#include "RootViewController.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "platform/CCGLView.h"
#include "renderer/CCTextureCache.h"

namespace {

// Each case runs in a process of its own, where the app launches for the first time
// and keeps its window, view controller and GL view for good, as on the phone.
class AppControllerTest : public testing::Test {
protected:
    // The plain game's launch as the application loop runs it: the controller's
    // launch, then active.
    void launch()
    {
        prepareHost(fixtureDir("plain"));
        app = UIApplication::sharedApplication();
        app->setDelegate(&controller);
        app->launch();
        // A launch that builds no window stops the helper here, leaving eaglView null.
        ASSERT_NE(controller.window(), nullptr);
        // The lifecycle tests reach the engine through this view's listener, so the view
        // controller's view has to be the GL view itself.
        eaglView = dynamic_cast<CCEAGLView*>(controller.viewController()->view());
        ASSERT_NE(eaglView, nullptr) << "the view controller's view is not the GL view";
    }

    // Owned by the fixture and handed to the application as its delegate, so it must outlive every
    // event the tests deliver.
    AppController controller;
    // The application singleton, set once the launch has run.
    UIApplication* app = nullptr;
    // The controller's GL view. Its listener stands in for the window's focus, iconify, key and
    // close events.
    CCEAGLView* eaglView = nullptr;
};

// One way of installing the view controller: the simulated system version, and whether the
// controller should become the window's root view controller (from 6.0) or have its view added as
// a subview (below 6.0).
struct InstallCase {
    const char* systemVersion;
    bool asRootViewController;
};

// Googletest finds this through argument lookup, so failure messages name a case as, say, system
// 5.1, subview, instead of printing raw bytes.
void PrintTo(const InstallCase& c, std::ostream* os)
{
    *os << "system " << c.systemVersion << (c.asRootViewController ? ", root view controller" : ", subview");
}

// Gives the launch fixture the install case as its parameter.
class AppControllerInstallTest : public AppControllerTest, public testing::WithParamInterface<InstallCase> {};

TEST_P(AppControllerInstallTest, LaunchBuildsTheWindowViewAndControllerAndRunsTheEngine)
{
    inFreshProcess([this] {
        prepareHost(fixtureDir("plain"));
        // The version is set before the launch, which chooses the installing way from it.
        UIDevice::currentDevice()->setSystemVersion(GetParam().systemVersion);
        // A 960x640 screen makes the window and GL view sizes checkable below.
        UIScreen::mainScreen()->setBounds(CGRectMake(0, 0, 960, 640));
        // Clearing the SDK record means the non-empty check below proves that this launch started
        // the channel platform.
        ChannelSdk::sharedInstance()->clearRecord();

        app = UIApplication::sharedApplication();
        // Called directly, without launch(), so the test sees the launch's own answer.
        EXPECT_TRUE(controller.application_didFinishLaunchingWithOptions(app, nullptr));
        ASSERT_NE(controller.viewController(), nullptr);
        eaglView = dynamic_cast<CCEAGLView*>(controller.viewController()->view());
        ASSERT_NE(eaglView, nullptr) << "the view controller's view is not the GL view";

        UIWindow* window = controller.window();
        EXPECT_EQ(window->bounds().size.width, 960) << "the window must cover the main screen";
        EXPECT_EQ(window->bounds().size.height, 640);
        EXPECT_EQ(eaglView->getWidth(), 960) << "the GL view must cover the window";
        EXPECT_EQ(eaglView->getHeight(), 640);
        EXPECT_TRUE(eaglView->isMultipleTouchEnabled());
        EXPECT_TRUE(controller.viewController()->wantsFullScreenLayout());

        if (GetParam().asRootViewController) {
            EXPECT_EQ(window->rootViewController(), controller.viewController())
                << "from system 6.0 the controller must be the window's root view controller";
        } else {
            EXPECT_EQ(window->rootViewController(), nullptr) << "below 6.0 there is no root view controller";
            // Exactly one subview: the GL view, added once.
            ASSERT_EQ(window->subviews().size(), 1u);
            EXPECT_EQ(window->subviews().front(), eaglView) << "below 6.0 the view must be added as a subview";
        }
        EXPECT_TRUE(window->isKeyWindow());
        EXPECT_FALSE(window->isHidden());
        EXPECT_TRUE(app->isStatusBarHidden());

        cocos2d::GLView* glview = cocos2d::Director::getInstance()->getOpenGLView();
        ASSERT_NE(glview, nullptr);
        // The director must wrap the very view the controller installed, not a view of its own.
        EXPECT_EQ(glview->getEAGLView(), eaglView) << "the director must get the controller's GL view";
        // The launch configuration has been read by the time the launch returns.
        EXPECT_TRUE(LaunchConfig::getInstance()->isInit());

        EXPECT_EQ(ChannelSdk::sharedInstance()->getDelegate(), ChannelCallbackBridge::Instance())
            << "the channel platform was not started";
        // The platform's start left requests in the record that was cleared above.
        ASSERT_FALSE(ChannelSdk::sharedInstance()->getRecord().empty());

        // The fixture's start-up script sets startup.ran, so its value shows that the engine
        // application's run reached Lua.
        EXPECT_EQ(luaString("startup.ran"), "true") << "the engine application's start-up did not run";
        EXPECT_TRUE(CCDirectorCaller::sharedDirectorCaller()->isRunning());
        // One run-loop pass must advance the director by exactly one frame, which shows the main
        // run loop drives the director caller.
        const unsigned int frames = cocos2d::Director::getInstance()->getTotalFrames();
        NSRunLoop::mainRunLoop()->runOnce();
        EXPECT_EQ(cocos2d::Director::getInstance()->getTotalFrames(), frames + 1);
    });
}

// Three versions: 5.1 takes the subview way, while 6.0 and 7.1 take the root view controller way.
INSTANTIATE_TEST_SUITE_P(SystemVersions, AppControllerInstallTest,
                         testing::Values(InstallCase{"5.1", false}, InstallCase{"6.0", true}, InstallCase{"7.1", true}),
                         [](const testing::TestParamInfo<InstallCase>& info) {
                             // Names each case from its version with the dot removed, because test
                             // names may hold only letters, digits and underscores. For example,
                             // 5.1 gives System51.
                             std::string name = std::string("System") + info.param.systemVersion;
                             name.erase(name.find('.'), 1);
                             return name;
                         });

TEST_F(AppControllerTest, TheEntryScriptFindsTheEngineViewInstalledAndTheChannelPlatformStarted)
{
    inFreshProcess([this] {
        // The fixture's entry script runs inside the engine application's run: it notes the
        // GL view it finds and asks the channel SDK for a login. The SDK's record then shows
        // whether the platform's start came before the entry script.
        prepareHost(fixtureDir("launchorder"));
        UIScreen::mainScreen()->setBounds(CGRectMake(0, 0, 960, 640));
        ChannelSdk* sdk = ChannelSdk::sharedInstance();
        // Logging out first and clearing the record leave only this launch's requests in the
        // record, with the entry script's login among them.
        sdk->logout();
        sdk->clearRecord();

        EXPECT_TRUE(controller.application_didFinishLaunchingWithOptions(UIApplication::sharedApplication(), nullptr));

        std::vector<std::string> requests;
        // Each request is written as target.name so the whole order can be compared in one
        // expectation.
        for (const ChannelSdkRequest& r : sdk->getRecord())
            requests.push_back(r.target + "." + r.name);
        // The setup requests and the update check come first. The entry script's showLogin must
        // come last.
        const std::vector<std::string> inOrder = {
            "ChannelSdk.setAppIdAndKey",      "ChannelSdk.setLogEnabled", "ChannelSdk.setLongConnection",
            "ChannelSdk.setLogoutShowsLogin", "ChannelSdk.setDelegate",   "ChannelSdkUI.checkGameUpdate",
            "ChannelSdk.showLogin",
        };
        EXPECT_EQ(requests, inOrder) << "the channel platform must be started before the engine application runs "
                                        "the entry script (whose request is the last)";

        EXPECT_EQ(luaString("launch.glview"), "true") << "the entry script found no GL view";
        EXPECT_EQ(luaString("launch.frame"), "960x640")
            << "the entry script must find the controller's GL view, over the window, already installed";
        // 480x320 is the fixture's design size, half the 960x640 frame, and it must already be set
        // when the script runs.
        EXPECT_EQ(luaString("launch.design"), "480x320")
            << "the start-up sets the configured design size before the script";

        // The loop runs kLoginRefreshes + 1 passes (i from 0 through kLoginRefreshes), the number
        // of refreshes after which the SDK delivers a login.
        for (uint64_t i = 0; i <= ChannelSdk::kLoginRefreshes; ++i)
            NSRunLoop::mainRunLoop()->runOnce();
        EXPECT_EQ(luaTypeOf("launch.token"), "string") << "the entry script's login did not come back to it";
    });
}

TEST_F(AppControllerTest, LaunchAnswersYesAndKeepsRunningWithoutALuaState)
{
    inFreshProcess([this] {
        prepareHost(fixtureDir("plain"));
        // noMemoryForLua is installed as the Lua stack's allocator before the launch, and the
        // expected log line below shows the launch then finds no Lua state.
        cocos2d::LuaStack::setAllocator(noMemoryForLua, nullptr);
        LogCapture log;
        EXPECT_TRUE(controller.application_didFinishLaunchingWithOptions(UIApplication::sharedApplication(), nullptr));
        // The launch logs exactly one error line, yet it still answers true, and despite the word
        // EXIT the app goes on.
        EXPECT_EQ(log.count("get lua_S ERROR, EXIT"), 1);
        const unsigned int frames = cocos2d::Director::getInstance()->getTotalFrames();
        // Two passes give two frames: the director keeps running without Lua.
        NSRunLoop::mainRunLoop()->runOnce();
        NSRunLoop::mainRunLoop()->runOnce();
        EXPECT_EQ(cocos2d::Director::getInstance()->getTotalFrames(), frames + 2) << "the app stopped turning";
    });
}

TEST_F(AppControllerTest, FocusChangesPauseAndResumeTheDirector)
{
    inFreshProcess([this] {
        launch();
        cocos2d::Director* director = cocos2d::Director::getInstance();
        // focusChanged(false) is the window losing focus, which the controller turns into resign
        // active.
        eaglView->getListener().focusChanged(false);
        EXPECT_TRUE(director->isPaused()) << "resign active must pause the director";
        // While the director is paused, its interval is 0.25 and the caller fires on every 15th
        // refresh.
        EXPECT_EQ(director->getAnimationInterval(), 0.25);
        EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getFrameInterval(), 15)
            << "a paused director must run every 15 refreshes";

        eaglView->getListener().focusChanged(true);
        EXPECT_FALSE(director->isPaused()) << "become active must resume the director";
        // Resume must put back the interval of 0.025 and a frame interval of 1, not leave the
        // paused values in place.
        EXPECT_EQ(director->getAnimationInterval(), 0.025) << "resume must restore the start-up's interval";
        EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getFrameInterval(), 1);
    });
}

TEST_F(AppControllerTest, IconifyAndRestoreGoToTheBackgroundAndBack)
{
    inFreshProcess([this] {
        launch();
        cocos2d::Director* director = cocos2d::Director::getInstance();
        auto* audio = CocosDenshion::SimpleAudioEngine::getInstance();
        // Music is started first so the background's pause and the foreground's resume can both be
        // seen.
        audio->playBackgroundMusic("res/theme.ogg", true);

        // Iconify true must resign active and then enter the background, so both the pause and the
        // stopped animation are expected.
        eaglView->getListener().iconifyChanged(true);
        EXPECT_TRUE(director->isPaused()) << "leaving the foreground must resign active first";
        EXPECT_TRUE(director->isAnimationStopped()) << "the background must stop the animation";
        EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "the background must pause the music";

        // Restore must enter the foreground and then become active. The last step clears the pause
        // and restores the interval.
        eaglView->getListener().iconifyChanged(false);
        EXPECT_FALSE(director->isAnimationStopped()) << "the foreground must start the animation";
        EXPECT_TRUE(audio->isBackgroundMusicPlaying()) << "the foreground must resume the music";
        EXPECT_FALSE(director->isPaused()) << "coming back must end with become active";
        EXPECT_EQ(director->getAnimationInterval(), 0.025);
    });
}

TEST_F(AppControllerTest, MemoryWarningsFromKeyMOrSIGUSR1PurgeTheEnginesCaches)
{
    inFreshProcess([this] {
        launch();
        cocos2d::TextureCache* cache = cocos2d::Director::getInstance()->getTextureCache();
        const std::string brush = fixtureDir("brush.png");
        // The texture is loaded once and referenced only by the cache, so it counts as unused and
        // can be purged.
        ASSERT_NE(cache->addImage(brush), nullptr);
        ASSERT_EQ(cache->getTextureCount(), 1u);
        eaglView->getListener().memoryWarningRequested();  // the window's key M
        EXPECT_EQ(cache->getTextureCount(), 0u) << "the view's memory-warning request must purge the unused textures";

        // Reloaded so the signal path has something to purge.
        ASSERT_NE(cache->addImage(brush), nullptr);
        // The purge is expected only after the next run-loop pass, not within raise itself, so the
        // check follows runOnce.
        std::raise(SIGUSR1);
        NSRunLoop::mainRunLoop()->runOnce();
        EXPECT_EQ(cache->getTextureCount(), 0u) << "SIGUSR1 must purge the unused textures at the next refresh";
    });
}

TEST_F(AppControllerTest, AnOpenedURLIsLoggedAndAccepted)
{
    inFreshProcess([this] {
        launch();
        LogCapture log;
        // openURL must answer true for this URL and log it once with the url: prefix.
        EXPECT_TRUE(app->openURL("lanternfall://gift?id=12&from=mail"));
        EXPECT_EQ(log.count("url:lanternfall://gift?id=12&from=mail"), 1) << "the URL must be logged as url:<URL>";
    });
}

TEST_F(AppControllerTest, TerminateChangesNothingInTheEngine)
{
    inFreshProcess([this] {
        launch();
        cocos2d::Director* director = cocos2d::Director::getInstance();
        auto* audio = CocosDenshion::SimpleAudioEngine::getInstance();
        audio->playBackgroundMusic("res/theme.ogg", true);
        cocos2d::GLView* glview = director->getOpenGLView();

        // closeRequested delivers the terminate event. The application records it, but the
        // director, music, GL view and director caller must all stay as they were.
        eaglView->getListener().closeRequested();
        EXPECT_TRUE(app->isTerminated());
        EXPECT_FALSE(director->isPaused());
        EXPECT_FALSE(director->isAnimationStopped());
        EXPECT_EQ(director->getAnimationInterval(), 0.025);
        EXPECT_EQ(director->getOpenGLView(), glview);
        EXPECT_TRUE(audio->isBackgroundMusicPlaying());
        EXPECT_TRUE(CCDirectorCaller::sharedDirectorCaller()->isRunning());
    });
}

}  // namespace
