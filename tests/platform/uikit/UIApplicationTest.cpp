// The application loop's mapping of desktop window events and signals onto the
// app's lifecycle, and of window resizes onto rotations, with a recording
// delegate and view controller (no engine involved); the run loop's pacing.
// The application is one per process and launches once: each case that launches
// it runs in a process of its own.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CADisplayLink.h"
#include "FreshProcess.h"
#include "NSRunLoop.h"
#include "NSURL.h"
#include "UIApplication.h"
#include "UIDevice.h"
#include "UIView.h"
#include "UIViewController.h"
#include "UIWindow.h"

namespace {

// Drives the app object through its desktop-facing inputs and through UIApplicationMain, checking
// the callbacks a recording delegate receives and the state the app ends in. The inputs are window
// focus, iconify, resize, terminate, memory warnings and signals. RecordingDelegate logs one name
// per callback, and g_events points at the log of whichever recording delegate is alive. That
// pointer is how tests that let UIApplicationMain build the delegate by its registered name read
// what it saw. Every launching case wraps its body in inFreshProcess.
std::vector<std::string>* g_events = nullptr;

class RecordingDelegate : public UIApplicationDelegate {
public:
    // The constructor and destructor set and clear g_events, so it is null whenever no recording
    // delegate exists.
    RecordingDelegate() { g_events = &events; }
    ~RecordingDelegate() override { g_events = nullptr; }

    bool application_didFinishLaunchingWithOptions(UIApplication*, NSDictionary*) override
    {
        events.push_back("didFinishLaunching");
        return true;
    }
    bool application_handleOpenURL(UIApplication*, NSURL* url) override
    {
        // Logs the URL's debug description so tests compare the exact text that was handed over.
        events.push_back("handleOpenURL " + url->debugDescription());
        return true;
    }
    void applicationWillResignActive(UIApplication*) override { events.push_back("willResignActive"); }
    void applicationDidBecomeActive(UIApplication*) override { events.push_back("didBecomeActive"); }
    void applicationDidEnterBackground(UIApplication*) override { events.push_back("didEnterBackground"); }
    void applicationWillEnterForeground(UIApplication*) override { events.push_back("willEnterForeground"); }
    void applicationWillTerminate(UIApplication*) override { events.push_back("willTerminate"); }
    void applicationDidReceiveMemoryWarning(UIApplication*) override { events.push_back("memoryWarning"); }

    std::vector<std::string> events;
};

// Registers the delegate under the name RecordingDelegate, which UIApplicationMain is given as its
// delegate class name below.
UIApplicationDelegateClass<RecordingDelegate> recordingDelegateClass("RecordingDelegate");

class UIApplicationTest : public testing::Test {
protected:
    void SetUp() override
    {
        app = UIApplication::sharedApplication();
        // Every case starts from system version 7.1; the rotation cases set their own per case.
        UIDevice::currentDevice()->setSystemVersion("7.1");
        app->setDelegate(&delegate);
    }
    // The delegate goes with the fixture.
    void TearDown() override { app->setDelegate(nullptr); }

    std::vector<std::string> eventsAfterLaunch()
    {
        // Launches and then drops the launch callbacks, so a case's expectations list only what
        // its own steps cause.
        app->launch();
        delegate.events.clear();
        return delegate.events;
    }

    UIApplication* app = nullptr;
    // Owned by the fixture and handed to the app by address in SetUp. TearDown clears the app's
    // pointer before this member is destroyed.
    RecordingDelegate delegate;
};

using Events = std::vector<std::string>;

TEST_F(UIApplicationTest, LaunchReportsFinishedLaunchingThenTheURLThenBecomingActive)
{
    inFreshProcess([this] {
        // The URL is set before launch, so it is delivered between didFinishLaunching and
        // didBecomeActive.
        app->setLaunchURL("lanternfall://invite?code=7");
        app->launch();
        EXPECT_EQ(delegate.events,
                  (Events{"didFinishLaunching", "handleOpenURL lanternfall://invite?code=7", "didBecomeActive"}))
            << "launch callbacks came in the wrong order or with the wrong URL";
        EXPECT_EQ(app->applicationState(), UIApplicationState::Active) << "a launched app is not active";
    });
}

TEST_F(UIApplicationTest, WindowEventsBecomeLifecycleCallbacksInThePhonesOrder)
{
    struct Case {
        const char* name;
        std::vector<std::function<void(UIApplication*)>> steps;
        Events expected;
        UIApplicationState finalState;
    };
    // focus and iconify build steps that each forward one window event, so a case reads as a list
    // of events.
    auto focus = [](bool f) { return [f](UIApplication* a) { a->windowFocusChanged(f); }; };
    auto iconify = [](bool i) { return [i](UIApplication* a) { a->windowIconifyChanged(i); }; };
    // The table encodes the rules. Losing focus resigns once while active. Iconifying goes through
    // willResignActive before the background unless the app has already resigned. Focus gained in
    // the background waits for the restore. Restoring passes through willEnterForeground before
    // didBecomeActive. Events that change nothing emit nothing.
    const std::vector<Case> cases = {
        {"focus lost, gained",
         {focus(false), focus(true)},
         {"willResignActive", "didBecomeActive"},
         UIApplicationState::Active},
        {"focus lost twice resigns once",
         {focus(false), focus(false)},
         {"willResignActive"},
         UIApplicationState::Inactive},
        {"focus gained while active does nothing", {focus(true)}, {}, UIApplicationState::Active},
        {"iconify from active resigns before the background",
         {iconify(true)},
         {"willResignActive", "didEnterBackground"},
         UIApplicationState::Background},
        {"restore comes to the foreground before becoming active",
         {iconify(true), iconify(false)},
         {"willResignActive", "didEnterBackground", "willEnterForeground", "didBecomeActive"},
         UIApplicationState::Active},
        {"iconify after focus loss does not resign again",
         {focus(false), iconify(true)},
         {"willResignActive", "didEnterBackground"},
         UIApplicationState::Background},
        {"focus gained in the background waits for the restore",
         {iconify(true), focus(true)},
         {"willResignActive", "didEnterBackground"},
         UIApplicationState::Background},
        {"restore while not iconified does nothing", {iconify(false)}, {}, UIApplicationState::Active},
    };
    for (const Case& c : cases) {
        // Each case needs a new process because the app launches only once per process.
        inFreshProcess([&] {
            eventsAfterLaunch();
            for (auto& step : c.steps)
                step(app);
            EXPECT_EQ(delegate.events, c.expected) << c.name;
            EXPECT_EQ(app->applicationState(), c.finalState) << c.name;
        });
    }
}

TEST_F(UIApplicationTest, CloseTerminatesOnceAndStopsTheRunLoop)
{
    inFreshProcess([this] {
        eventsAfterLaunch();
        // Once the app has terminated, the second terminate and the focus and memory events after
        // it must all be silent.
        app->terminate();
        app->terminate();
        app->windowFocusChanged(false);
        app->receiveMemoryWarning();
        EXPECT_EQ(delegate.events, (Events{"willTerminate"})) << "terminate must report once and end event delivery";
        EXPECT_TRUE(app->isTerminated());
    });
}

TEST_F(UIApplicationTest, AMemoryWarningAndSIGUSR1ReachTheDelegateOnceEach)
{
    inFreshProcess([this] {
        eventsAfterLaunch();
        app->receiveMemoryWarning();
        EXPECT_EQ(delegate.events, (Events{"memoryWarning"}))
            << "a memory warning must reach the delegate exactly once";

        delegate.events.clear();
        // raise runs the handler before it returns on this thread. The handler must only note the
        // signal and leave the delegate call to the next poll.
        std::raise(SIGUSR1);
        EXPECT_TRUE(delegate.events.empty()) << "the signal handler must not call the app itself";
        app->pollEvents();
        // The second poll must not repeat the warning: one signal gives one callback.
        app->pollEvents();
        EXPECT_EQ(delegate.events, (Events{"memoryWarning"}))
            << "SIGUSR1 must raise one memory warning at the next poll";
    });
}

TEST_F(UIApplicationTest, OpenURLIsHandedToTheDelegateUnlessEmpty)
{
    inFreshProcess([this] {
        eventsAfterLaunch();
        // The URL goes through as given, space included, and the call returns true. An empty
        // string returns false and reaches no one.
        EXPECT_TRUE(app->openURL("https://example.org/a b"));
        EXPECT_FALSE(app->openURL("")) << "an empty URL must not reach the delegate";
        EXPECT_EQ(delegate.events, (Events{"handleOpenURL https://example.org/a b"}));
    });
}

TEST(UIApplicationMainTest, RunsTheNamedDelegateUntilTheRefreshLimitThenTerminates)
{
    inFreshProcess([] {
        UIApplication* app = UIApplication::sharedApplication();
        // Three refreshes, then terminate. The refresh counter belongs to the shared main loop, so
        // the test compares it before and after instead of trusting an absolute value.
        app->setTerminateAfterRefreshes(3);
        NSRunLoop* loop = NSRunLoop::mainRunLoop();
        const uint64_t before = loop->getRefreshCount();
        // A null application class name runs the default application with the delegate class found
        // by name; status 0 means a normal end.
        ASSERT_EQ(UIApplicationMain(0, nullptr, nullptr, "RecordingDelegate"), 0);
        ASSERT_NE(g_events, nullptr);
        // No launch URL was set, so no handleOpenURL sits between launching and becoming active.
        // The non-null g_events shows that the delegate built by name is still alive after
        // UIApplicationMain returns.
        EXPECT_EQ(*g_events, (Events{"didFinishLaunching", "didBecomeActive", "willTerminate"}));
        EXPECT_EQ(loop->getRefreshCount() - before, 3u) << "the app must end after exactly the asked refreshes";
    });
}

TEST(UIApplicationMainTest, UnknownClassesEndWithAnError)
{
    // An unknown name for either the delegate class or the application class makes
    // UIApplicationMain return 1.
    EXPECT_EQ(UIApplicationMain(0, nullptr, nullptr, "NoSuchController"), 1);
    EXPECT_EQ(UIApplicationMain(0, nullptr, "NoSuchApplication", "RecordingDelegate"), 1);
}

// Raises the given signals from inside the third frame, as a user's Ctrl-C lands mid-run.
struct SignalPlan {
    // The signals to raise, in order, when the third frame fires.
    std::vector<int> signals;
    // Display-link frames seen so far; each case resets it by assigning g_signalPlan.
    int frames = 0;
};
SignalPlan g_signalPlan;

class SignallingDelegate : public RecordingDelegate {
public:
    bool application_didFinishLaunchingWithOptions(UIApplication* app, NSDictionary* options) override
    {
        // Creates the display link during launch so its frames run with the loop; on the third
        // frame it raises every planned signal from inside the frame. The base call then logs
        // didFinishLaunching.
        link = std::make_unique<CADisplayLink>([] {
            if (++g_signalPlan.frames == 3) {
                for (int signal : g_signalPlan.signals)
                    std::raise(signal);
            }
        });
        link->addToMainRunLoop();
        return RecordingDelegate::application_didFinishLaunchingWithOptions(app, options);
    }
    // Held by the delegate so the link lives as long as the run.
    std::unique_ptr<CADisplayLink> link;
};

UIApplicationDelegateClass<SignallingDelegate> signallingDelegateClass("SignallingDelegate");

TEST(UIApplicationMainTest, ATerminationSignalEndsTheRunBetweenFramesThroughWillTerminate)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        inFreshProcess([signal] {
            // A limit of 1000 refreshes is far beyond three frames, so only the signal can end the
            // run. A frame count still at 3 afterwards shows the loop stopped before another
            // frame.
            UIApplication::sharedApplication()->setTerminateAfterRefreshes(1000);
            g_signalPlan = {{signal}, 0};
            ASSERT_EQ(UIApplicationMain(0, nullptr, nullptr, "SignallingDelegate"), 0) << strsignal(signal);
            ASSERT_NE(g_events, nullptr);
            EXPECT_EQ(*g_events, (Events{"didFinishLaunching", "didBecomeActive", "willTerminate"}))
                << strsignal(signal);
            EXPECT_EQ(g_signalPlan.frames, 3)
                << strsignal(signal) << ": the run must end before the frame after the signal";
        });
    }
}

void runAndSignalTwice(int first, int second)
{
    UIApplication::sharedApplication()->setTerminateAfterRefreshes(1000);
    // Both signals are raised back to back in the third frame, so the second one arrives while the
    // first is still ending the run.
    g_signalPlan = {{first, second}, 0};
    UIApplicationMain(0, nullptr, nullptr, "SignallingDelegate");
    // Exits with status 0 if the process outlives UIApplicationMain, which the death test's
    // expected exit code then rejects.
    std::exit(0);
}

TEST(UIApplicationMainDeathTest, ASecondSignalWhileEndingEndsTheProcessAtOnceWithStatus128PlusTheSignal)
{
    // The threadsafe style runs each EXPECT_EXIT statement in a newly started copy of the test
    // binary instead of a plain fork of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected code is 128 plus the second signal: for SIGTERM then SIGINT it is 128 + SIGINT,
    // and a repeated SIGHUP counts as a second signal too.
    EXPECT_EXIT(runAndSignalTwice(SIGTERM, SIGINT), testing::ExitedWithCode(128 + SIGINT), "")
        << "the second signal must end the process at once with status 128 + the signal";
    EXPECT_EXIT(runAndSignalTwice(SIGHUP, SIGHUP), testing::ExitedWithCode(128 + SIGHUP), "");
}

TEST(UIApplicationMainTest, TheFailureCheckGivesTheStatus)
{
    for (bool failed : {false, true}) {
        inFreshProcess([failed] {
            UIApplication* app = UIApplication::sharedApplication();
            app->setTerminateAfterRefreshes(2);
            // The check's answer decides UIApplicationMain's status: true gives 1 and false gives
            // 0.
            app->setFailureCheck([failed] { return failed; });
            EXPECT_EQ(UIApplicationMain(0, nullptr, nullptr, "RecordingDelegate"), failed ? 1 : 0);
        });
    }
}

TEST_F(UIApplicationTest, HeadlessRunsArePacedUnlessTheyHaveARefreshLimit)
{
    for (uint64_t limit : {uint64_t{0}, uint64_t{5}}) {
        inFreshProcess([this, limit] {
            app->setTerminateAfterRefreshes(limit);
            // Pacing is first set to the opposite of the expected result, so the check proves that
            // launch itself chooses it. A limit of 0, a run until stopped, must be paced; a
            // counted run of 5 must not.
            NSRunLoop::mainRunLoop()->setPaced(limit != 0);
            app->launch();
            EXPECT_EQ(NSRunLoop::mainRunLoop()->isPaced(), limit == 0)
                << "refresh limit " << limit
                << ": a run until stopped follows the refresh rate, a counted one does not";
        });
    }
}

int64_t monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Combines seconds scaled to nanoseconds in 64 bits with the nanosecond part into one
    // monotonic count that wall-clock changes do not move.
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

TEST(NSRunLoopTest, PacedFramesNeverFollowEachOtherSoonerThanAScreenAllowsEvenAfterLateWakeUps)
{
    NSRunLoop* loop = NSRunLoop::mainRunLoop();
    std::vector<int64_t> fired;
    // Stops the loop from inside the 45th frame, so run returns with exactly 45 timestamps.
    CADisplayLink link([&] {
        fired.push_back(monotonicNanoseconds());
        if (fired.size() == 45)
            loop->stop();
    });
    link.addToMainRunLoop();
    // Every third iteration starts late, as a slow event poll or a loaded machine makes it.
    int iteration = 0;
    loop->setEventPoller([&] {
        // Every third poll sleeps 12 ms, making the loop wake late for the next frame.
        if (++iteration % 3 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(12));
    });
    loop->setPaced(true);
    loop->run();
    // The main run loop is shared by later tests in this process, so pacing and the poller are put
    // back and the link is taken off before its locals go away.
    loop->setPaced(false);
    loop->setEventPoller(nullptr);
    link.invalidate();

    ASSERT_EQ(fired.size(), 45u);
    // 1e9 / 70 ns is about 14.3 ms, below a 60 Hz frame of about 16.7 ms. Frames may slip later,
    // but a late wake-up must never be made up by firing the next frame early.
    constexpr int64_t kShortestStep = 1000000000 / 70;
    for (size_t i = 1; i < fired.size(); ++i)
        EXPECT_GE(fired[i] - fired[i - 1], kShortestStep) << "frame " << i << " came too soon after the one before";
}

// A controller whose answers a test sets.
class ScriptedController : public UIViewController {
public:
    bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation o) override
    {
        asked.push_back("shouldAutorotateTo " + std::to_string(o));
        // Bit o of legacyAllowed answers the old per-orientation question for orientation o, and
        // every question is also logged in asked.
        return (legacyAllowed & (1u << o)) != 0;
    }
    NSUInteger supportedInterfaceOrientations() override
    {
        asked.push_back("supported");
        return mask;
    }
    bool shouldAutorotate() override
    {
        asked.push_back("shouldAutorotate");
        return autorotate;
    }
    void didRotateFromInterfaceOrientation(UIInterfaceOrientation from) override { rotatedFrom.push_back(from); }

    unsigned legacyAllowed = 0;
    NSUInteger mask = 0;
    bool autorotate = true;
    // Every question the app asked, in order; it is checked against the system version at the end
    // of each case.
    std::vector<std::string> asked;
    // The orientations passed to didRotateFromInterfaceOrientation, one entry per rotation.
    std::vector<int> rotatedFrom;
};

TEST_F(UIApplicationTest, AResizeAcrossTheAspectRotatesOnlyWhereTheControllerAllows)
{
    struct Case {
        const char* name;
        const char* systemVersion;
        bool asRoot;
        unsigned legacyAllowed;
        NSUInteger mask;
        bool autorotate;
        int width, height;
        UIInterfaceOrientation expected;  // Unknown: no rotation
    };
    // The window starts at 320 x 480, portrait. 900 x 500 is wider than tall and so crosses the
    // aspect, while 400 x 700 stays portrait. On 5.1 the view is a plain subview and the old
    // per-orientation question decides: landscape right wins when allowed, and landscape left is
    // taken when it is the only one allowed. On 6.0 and 7.1 the root controller's mask and its
    // shouldAutorotate answer decide.
    const std::vector<Case> cases = {
        {"5.1 subview, landscape right allowed", "5.1", false, 1u << 3, 0, true, 900, 500,
         UIInterfaceOrientationLandscapeRight},
        {"5.1 only landscape left", "5.1", false, 1u << 4, 0, true, 900, 500, UIInterfaceOrientationLandscapeLeft},
        {"5.1 nothing allowed", "5.1", false, 0, 0, true, 900, 500, UIInterfaceOrientationUnknown},
        {"7.1 root, mask landscape", "7.1", true, 0, UIInterfaceOrientationMaskLandscape, true, 900, 500,
         UIInterfaceOrientationLandscapeRight},
        {"7.1 mask landscape but no autorotate", "7.1", true, 0, UIInterfaceOrientationMaskLandscape, false, 900, 500,
         UIInterfaceOrientationUnknown},
        {"6.0 mask portrait only", "6.0", true, 0, UIInterfaceOrientationMaskPortrait, true, 900, 500,
         UIInterfaceOrientationUnknown},
        {"same aspect is no rotation", "7.1", true, 0, UIInterfaceOrientationMaskAll, true, 400, 700,
         UIInterfaceOrientationUnknown},
    };
    for (const Case& c : cases) {
        inFreshProcess([&] {
            UIDevice::currentDevice()->setSystemVersion(c.systemVersion);
            UIView view(CGRectMake(0, 0, 320, 480));
            ScriptedController controller;
            controller.legacyAllowed = c.legacyAllowed;
            controller.mask = c.mask;
            controller.autorotate = c.autorotate;
            controller.setView(&view);
            UIWindow window;
            window.initWithFrame(CGRectMake(0, 0, 320, 480));
            if (c.asRoot)
                window.setRootViewController(&controller);
            else
                window.addSubview(&view);
            window.makeKeyAndVisible();
            app->launch();
            // Launch must leave the status bar in portrait, so each resize is judged from there.
            ASSERT_EQ(app->statusBarOrientation(), UIInterfaceOrientationPortrait) << c.name;

            app->windowResized(c.width, c.height);
            // Without a rotation, the controller's history, the status bar and the view's 320
            // width stay as they were. A rotation records exactly one rotatedFrom entry, portrait,
            // and lays the view out to the new width.
            if (c.expected == UIInterfaceOrientationUnknown) {
                EXPECT_TRUE(controller.rotatedFrom.empty()) << c.name << ": rotated although not allowed";
                EXPECT_EQ(app->statusBarOrientation(), UIInterfaceOrientationPortrait) << c.name;
                EXPECT_EQ(view.frame().size.width, 320) << c.name << ": view resized without a rotation";
            } else {
                EXPECT_EQ(controller.rotatedFrom, std::vector<int>{UIInterfaceOrientationPortrait}) << c.name;
                EXPECT_EQ(app->statusBarOrientation(), c.expected) << c.name;
                EXPECT_EQ(controller.interfaceOrientation(), c.expected) << c.name;
                EXPECT_EQ(view.frame().size.width, c.width) << c.name << ": view not laid out to the new size";
            }
            // Compares the version strings by characters: 5.1 sorts below 6, and 6.0 and 7.1 do
            // not. Legacy systems must be asked only the per-orientation question, and newer ones
            // never.
            const bool legacy = std::string(c.systemVersion) < "6";
            for (const std::string& question : controller.asked) {
                EXPECT_EQ(question.rfind("shouldAutorotateTo", 0) == 0, legacy)
                    << c.name << ": asked " << question << " on system " << c.systemVersion;
            }
        });
    }
}

}  // namespace
