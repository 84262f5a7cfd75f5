// The engine application's start-up, background and foreground, run on the
// real engine and Lua engine with a headless view, each case in a process of its
// own where the engine application starts up for the first time.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "LogCapture.h"
#include "NSRunLoop.h"
#include "TempDir.h"
#include "platform/CCApplication.h"
#include "platform/CCGLView.h"
#include "renderer/CCTexture2D.h"
#include "xxtea.h"

namespace {

// Runs the launch step through the application singleton; each case checks its boolean result and
// the state it leaves behind.
bool startUp()
{
    return cocos2d::Application::getInstance()->applicationDidFinishLaunching();
}

// The 'configured' fixture gives the view name, an 800 x 600 size, the pixel format, the interval,
// an entry script and the script key and sign; each expectation checks that one of them reached
// the engine.
TEST(AppDelegateTest, StartUpWithoutAViewMakesOneFromTheConfigurationAndSetsUpTheEngine)
{
    inFreshProcess([] {
        prepareHost(fixtureDir("configured"));
        // RGBA8888 and visible statistics are set first, so the expectations can only pass if the
        // start-up itself replaces them with RGBA4444 and turns the statistics off.
        cocos2d::Texture2D::setDefaultAlphaPixelFormat(cocos2d::Texture2D::PixelFormat::RGBA8888);
        cocos2d::Director* director = cocos2d::Director::getInstance();
        director->setDisplayStats(true);
        // Precondition: no view is installed, so whatever view exists afterwards was made by the
        // start-up.
        ASSERT_EQ(director->getOpenGLView(), nullptr);

        ASSERT_TRUE(startUp()) << "a start-up with a Lua state must succeed";

        cocos2d::GLView* glview = director->getOpenGLView();
        ASSERT_NE(glview, nullptr) << "no GL view was made although none was installed";
        EXPECT_EQ(glview->getViewName(), "Configured") << "the view must carry the configured name";
        EXPECT_EQ(glview->getFrameSize().width, 800);
        EXPECT_EQ(glview->getFrameSize().height, 600);
        EXPECT_EQ(glview->getDesignResolutionSize().width, 800) << "design size must be the configured size";
        EXPECT_EQ(glview->getDesignResolutionSize().height, 600);
        EXPECT_EQ(glview->getResolutionPolicy(), ResolutionPolicy::SHOW_ALL);
        EXPECT_EQ(cocos2d::Texture2D::getDefaultAlphaPixelFormat(), cocos2d::Texture2D::PixelFormat::RGBA4444);
        // Compared exactly as a double, so any arithmetic that changed the last bits of 0.025
        // would fail.
        EXPECT_EQ(director->getAnimationInterval(), 0.025);
        EXPECT_FALSE(director->isDisplayStats()) << "the statistics display must be off";
        EXPECT_EQ(cocos2d::ScriptEngineManager::getInstance()->getScriptEngine(), cocos2d::LuaEngine::getInstance())
            << "the Lua engine must be the script engine";
        EXPECT_TRUE(cocos2d::LuaEngine::getInstance()->getLuaStack()->isXXTEAEnabled())
            << "the script key and sign must be given to the loader";
        EXPECT_EQ(luaString("startup.entry"), "start") << "the configured entry script must run, not src/main.lua";
        EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getFrameInterval(), 1)
            << "0.025 s must drive a frame at every refresh";
    });
}

// An installed 960 x 640 view must survive the start-up, with only its design size and scale set.
TEST(AppDelegateTest, AnInstalledViewIsKeptAndTheDesignSizeIsFittedIntoIt)
{
    inFreshProcess([] {
        prepareHost(fixtureDir("plain"));
        cocos2d::Director* director = cocos2d::Director::getInstance();
        cocos2d::GLView* installed = cocos2d::GLView::createWithRect("Installed", cocos2d::Rect(0, 0, 960, 640), 1.0f);
        ASSERT_NE(installed, nullptr);
        director->setOpenGLView(installed);

        ASSERT_TRUE(startUp());

        EXPECT_EQ(director->getOpenGLView(), installed) << "a second view was made although one was installed";
        EXPECT_EQ(installed->getViewName(), "Installed");
        EXPECT_EQ(installed->getDesignResolutionSize().width, 1136) << "default design size is 1136 x 640";
        EXPECT_EQ(installed->getDesignResolutionSize().height, 640);
        // Show-all takes the smaller ratio: 960 / 1136 ≈ 0.845 against 640 / 640 = 1, so both axes
        // scale by about 0.845 and the height leaves a margin.
        EXPECT_FLOAT_EQ(installed->getScaleX(), 960.0f / 1136.0f) << "show-all must scale by the smaller ratio";
        EXPECT_FLOAT_EQ(installed->getScaleY(), 960.0f / 1136.0f);
    });
}

// The three registrations touch separate tables, so their order among themselves
// leaves no trace in the Lua state; what a script sees is that every one of them
// is done when the entry script runs.
TEST(AppDelegateTest, EveryExtensionIsRegisteredBeforeTheEntryScriptRuns)
{
    inFreshProcess([] {
        prepareHost(fixtureDir("plain"));
        ASSERT_TRUE(startUp());
        EXPECT_EQ(luaString("startup.ran"), "true") << "the default entry script src/main.lua did not run";
        // Each field holds what the entry script saw for that name, so 'function' means the
        // extension existed before the script ran.
        for (const char* name : {"setStreakStand", "getMovementNames", "isPlaying", "getCurrentFrameIndex",
                                 "getDuration", "getBonePosition"})
            EXPECT_EQ(luaString(std::string("startup.") + name), "function")
                << "the class extension " << name << " was not there for the entry script";
        for (const char* name : {"createDownloadDir", "deleteDownloadDir", "addSearchPath"})
            EXPECT_EQ(luaString(std::string("startup.") + name), "function")
                << "the file global " << name << " was not there for the entry script";
        EXPECT_EQ(luaString("startup.PlatformManager"), "table")
            << "PlatformManager was not there for the entry script";
    });
}

// The configuration read before start-up must be reused. The resource root then moves to the
// 'portrait' fixture, whose settings would show if the start-up read the configuration again.
TEST(AppDelegateTest, ConfigurationReadBeforeIsNotReadAgain)
{
    inFreshProcess([] {
        prepareHost(fixtureDir("configured"));
        LaunchConfig::getInstance()->readConfig();
        // Another game folder now: a second read would take its settings.
        cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(fixtureDir("portrait"));

        ASSERT_TRUE(startUp());
        cocos2d::GLView* glview = cocos2d::Director::getInstance()->getOpenGLView();
        ASSERT_NE(glview, nullptr);
        // 800 comes from the 'configured' fixture; a second read would have taken the portrait
        // game's width instead.
        EXPECT_EQ(glview->getDesignResolutionSize().width, 800) << "the configuration was read a second time";
        EXPECT_EQ(glview->getViewName(), "Configured");
    });
}

// In a fresh process nothing has read the configuration yet, so the start-up must read it itself.
TEST(AppDelegateTest, ConfigurationNotReadYetIsReadByTheStartUp)
{
    inFreshProcess([] {
        prepareHost(fixtureDir("portrait"));
        ASSERT_FALSE(LaunchConfig::getInstance()->isInit());
        ASSERT_TRUE(startUp());
        EXPECT_TRUE(LaunchConfig::getInstance()->isInit());
        EXPECT_FALSE(LaunchConfig::getInstance()->isLandscape()) << "the portrait game's config.json was not read";
        EXPECT_EQ(luaString("startup.entry"), "portrait");
    });
}

// The entry script is enciphered here at run time with the build's key, so the case does not rely
// on a prepared fixture file.
TEST(AppDelegateTest, AnEncipheredEntryScriptRunsWithTheBuildsKeyAndSign)
{
    inFreshProcess([] {
        TempDir dir;
        const std::string script = "startup = { ran = true, entry = 'enciphered' }\n";
        const std::string key = LANTERNFALL_SCRIPT_KEY;
        const std::string sign = LANTERNFALL_SCRIPT_SIGN;
        std::vector<unsigned char> cipher;
        ASSERT_TRUE(xxtea::encrypt(reinterpret_cast<const unsigned char*>(script.data()), script.size(),
                                   reinterpret_cast<const unsigned char*>(key.data()), key.size(), &cipher));
        // The file is the sign followed directly by the cipher bytes, with nothing between them.
        // The start-up is expected to find src/main.luac and read it back with the same key and
        // sign.
        dir.write("src/main.luac", sign + std::string(cipher.begin(), cipher.end()));
        prepareHost(dir.path());
        ASSERT_TRUE(startUp());
        EXPECT_EQ(luaString("startup.entry"), "enciphered") << "the enciphered entry script did not run";
    });
}

// The fixture's entry script sets startup.ran and then fails. The start-up must still report
// success and pass the error on to the log.
TEST(AppDelegateTest, AFailingEntryScriptStillGivesASuccessfulStartUp)
{
    inFreshProcess([] {
        prepareHost(fixtureDir("failing"));
        LogCapture log;
        EXPECT_TRUE(startUp()) << "the start-up must not report the script's failure";
        EXPECT_EQ(luaString("startup.ran"), "true");
        EXPECT_TRUE(log.contains("on purpose")) << "the script's error must reach the log";
    });
}

// With a 0 x 0 size no view can be made, and the start-up must stop at that step: no script
// engine, no file globals, no PlatformManager.
TEST(AppDelegateTest, AViewThatCannotBeMadeEndsTheStartUpWithALogLine)
{
    inFreshProcess([] {
        // A 0 x 0 configured size and no installed view: no view can be made for it.
        prepareHost(fixtureDir("zerosize"));
        LogCapture log;

        EXPECT_FALSE(startUp()) << "a start-up without a view must report failure, not crash";

        // Exactly one line, so the failure is neither silent nor repeated.
        EXPECT_EQ(log.count("AppDelegate: no GL view could be made for the configured size"), 1)
            << "the missing view must be logged once";
        EXPECT_EQ(cocos2d::Director::getInstance()->getOpenGLView(), nullptr);
        EXPECT_EQ(cocos2d::ScriptEngineManager::getInstance()->getScriptEngine(), nullptr)
            << "the Lua engine was set up without a view";
        EXPECT_EQ(luaTypeOf("createDownloadDir"), "nil") << "file globals were registered without a view";
        EXPECT_EQ(luaTypeOf("PlatformManager"), "nil") << "PlatformManager was registered without a view";
    });
}

// A Lua state that cannot be made must give a reported failure, with nothing registered and no
// script tried.
TEST(AppDelegateTest, WithoutALuaStateNothingIsRegisteredAndTheFrameLoopStillTurns)
{
    inFreshProcess([] {
        prepareHost(fixtureDir("plain"));
        // The allocator is set before the start-up so the Lua stack cannot create its state;
        // everything up to that step proceeds as usual.
        cocos2d::LuaStack::setAllocator(noMemoryForLua, nullptr);
        LogCapture log;

        // Registering PlatformManager into the missing state would end this process;
        // the other two registrations refuse a null state by themselves.
        EXPECT_FALSE(startUp()) << "a start-up without a Lua state must report failure";

        ASSERT_EQ(hostLuaState(), nullptr) << "a Lua state was made on an allocator without memory";
        EXPECT_EQ(log.count("get lua_S ERROR, EXIT"), 1) << "the missing Lua state must be logged once";
        EXPECT_FALSE(cocos2d::LuaEngine::getInstance()->hasScriptFileFailed())
            << "the entry script was tried without a Lua state";

        // The interval step already started the frame driver: frames go on with no scene.
        cocos2d::Director* director = cocos2d::Director::getInstance();
        // Counted after the failed start-up, so five run-loop passes must add five frames: 3
        // before gives 8 after.
        const unsigned int before = director->getTotalFrames();
        for (int i = 0; i < 5; ++i)
            NSRunLoop::mainRunLoop()->runOnce();
        EXPECT_EQ(director->getTotalFrames(), before + 5) << "the frame loop stopped after the failed start-up";
        EXPECT_EQ(director->getRunningScene(), nullptr);
    });
}

// Background pauses the music and stops frames while sound effects play on; foreground resumes the
// same track and the frames.
TEST(AppDelegateTest, BackgroundStopsDrawingAndMusicAndForegroundBringsThemBack)
{
    inFreshProcess([] {
        prepareHost(fixtureDir("plain"));
        ASSERT_TRUE(startUp());
        auto* audio = CocosDenshion::SimpleAudioEngine::getInstance();
        audio->playBackgroundMusic("res/theme.ogg", true);
        // Looped, so the effect is still playing at the check unless the background stopped it.
        const unsigned int effect = audio->playEffect("res/chime.wav", true);
        cocos2d::Director* director = cocos2d::Director::getInstance();
        cocos2d::Application* app = cocos2d::Application::getInstance();

        app->applicationDidEnterBackground();
        EXPECT_TRUE(director->isAnimationStopped()) << "the background must stop the animation";
        EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "the background must pause the music";
        EXPECT_TRUE(audio->isEffectPlaying(effect)) << "sound effects must be left alone";
        const unsigned int frames = director->getTotalFrames();
        // One pass of the main run loop would draw a frame if the animation were still running.
        NSRunLoop::mainRunLoop()->runOnce();
        EXPECT_EQ(director->getTotalFrames(), frames) << "a frame was drawn in the background";

        app->applicationWillEnterForeground();
        EXPECT_FALSE(director->isAnimationStopped()) << "the foreground must restart the animation";
        EXPECT_TRUE(audio->isBackgroundMusicPlaying()) << "the foreground must resume the music";
        EXPECT_EQ(audio->getBackgroundMusicPath(), "res/theme.ogg");
        // A single pass after the foreground must draw exactly one frame: frames + 1.
        NSRunLoop::mainRunLoop()->runOnce();
        EXPECT_EQ(director->getTotalFrames(), frames + 1) << "frames did not come back after the foreground";
    });
}

}  // namespace

namespace {

// The child can report back only through its exit code and stderr. It prints both outcomes as 0 or
// 1 and exits with 0; the parent passes only when stderr matches the line with both set to 1.
TEST(AppDelegateDeathTest, TheDestructorShutsTheAudioEngineDownAndLeavesNoApplication)
{
    // The threadsafe style re-executes the test binary for the death test instead of forking this
    // process, which gtest advises once threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A second engine application only lives in a child process, where it can go away.
    EXPECT_EXIT(
        {
            prepareHost(fixtureDir("plain"));
            auto* delegate = new AppDelegate();
            CocosDenshion::SimpleAudioEngine::getInstance()->playBackgroundMusic("res/theme.ogg", true);
            delete delegate;
            const bool audioEnded = !CocosDenshion::SimpleAudioEngine::getInstance()->isBackgroundMusicPlaying();
            const bool noApplication = cocos2d::Application::getInstance() == nullptr;
            std::fprintf(stderr, "audio ended: %d, application cleared: %d\n", audioEnded, noApplication);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "audio ended: 1, application cleared: 1");
}

}  // namespace
