// The director's frame loop: animation interval, pause and resume, stopping and
// starting, the display-link frame driver, and the application that starts it.
#include <chrono>
#include <thread>

#include "2d/CCNode.h"
#include "2d/CCScene.h"
#include "CADisplayLink.h"
#include "EngineTestSupport.h"
#include "NSRunLoop.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCScheduler.h"
#include "base/CCScriptSupport.h"
#include "platform/CCApplication.h"

USING_NS_CC;

namespace {

using DirectorTest = EngineTest;

// Runs the main run loop for `refreshes` refreshes and returns how many frames the director ran.
unsigned int framesOver(int refreshes)
{
    // Counting the difference from this baseline means frames run before the call do not count.
    const unsigned int before = Director::getInstance()->getTotalFrames();
    for (int i = 0; i < refreshes; ++i)
        NSRunLoop::mainRunLoop()->runOnce();
    return Director::getInstance()->getTotalFrames() - before;
}

TEST_F(DirectorTest, AnimationIntervalBecomesAWholeNumberOfRefreshes)
{
    Director* director = Director::getInstance();
    EXPECT_FALSE(director->isAnimationStopped()) << "a new director's animation must not be stopped";
    // At 60 refreshes a second, 0.025 s is 1.5 refreshes, which becomes a frame interval of 1.
    director->setAnimationInterval(0.025);
    CCDirectorCaller* caller = CCDirectorCaller::sharedDirectorCaller();
    EXPECT_TRUE(caller->isRunning()) << "setting the interval must create the display link";
    EXPECT_EQ(caller->getFrameInterval(), 1) << "(int)(0.025 * 60) is 1: every refresh";
    EXPECT_EQ(framesOver(6), 6u) << "with frame interval 1 every refresh must run a frame";

    // 0.1 s times 60 is 6 refreshes per frame.
    director->setAnimationInterval(0.1);
    EXPECT_EQ(caller->getFrameInterval(), 6);
    // 12 refreshes divided by a frame interval of 6 gives 2 frames.
    EXPECT_EQ(framesOver(12), 2u) << "frame interval 6 must run one frame every 6 refreshes";
}

TEST_F(DirectorTest, PauseRunsFourFramesASecondAndResumeRestoresTheInterval)
{
    Director* director = Director::getInstance();
    director->setAnimationInterval(0.025);
    // The interval of 0.025 set just before is what resume must bring back.
    director->pause();
    EXPECT_TRUE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.25) << "pause must set 0.25 s";
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getFrameInterval(), 15) << "0.25 s is 15 refreshes";
    // 30 refreshes at one frame every 15 gives 2 frames.
    EXPECT_EQ(framesOver(30), 2u) << "paused, a frame must run every 15 refreshes";

    director->pause();  // a second pause must not overwrite the kept interval with 0.25
    director->resume();
    EXPECT_FALSE(director->isPaused());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.025) << "resume must restore the interval before the pause";
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getFrameInterval(), 1);
    director->resume();  // not paused: nothing
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.025);
}

TEST_F(DirectorTest, PausedDirectorSkipsUpdatesAndTheFrameAfterResumeHasZeroDelta)
{
    Director* director = Director::getInstance();
    // Records the delta passed to each scheduled update, so the test can count scheduler ticks and
    // read their values.
    struct Probe : Node {
        std::vector<float> deltas;
        void update(float dt) override { deltas.push_back(dt); }
    };
    auto* probe = new Probe();
    probe->autorelease();
    Scene* scene = Scene::create();
    scene->addChild(probe);
    // Without this the scheduler would never call `update`, and `deltas` would stay empty even on
    // a running director.
    probe->scheduleUpdate();
    director->runWithScene(scene);
    director->drawScene();  // enters the scene
    director->drawScene();
    // The count of updates so far becomes the baseline for the paused and resumed frames below.
    const size_t running = probe->deltas.size();
    EXPECT_GE(running, 1u) << "a running scene's node must be updated";

    director->pause();
    director->drawScene();
    EXPECT_EQ(probe->deltas.size(), running) << "a paused director must not run the scheduler";

    // Real time passes while paused, so a resume that did not reset the frame timer would give a
    // delta of about 0.02 s instead of 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    director->resume();
    director->drawScene();
    ASSERT_EQ(probe->deltas.size(), running + 1);
    EXPECT_EQ(probe->deltas.back(), 0.0f) << "the first frame after resume must have a zero delta";
    EXPECT_EQ(director->getDeltaTime(), 0.0f);
}

TEST_F(DirectorTest, StopAndStartAnimation)
{
    Director* director = Director::getInstance();
    director->setAnimationInterval(0.025);
    director->stopAnimation();
    EXPECT_TRUE(director->isAnimationStopped());
    EXPECT_EQ(framesOver(5), 0u) << "a stopped animation must run no frames";

    // 0.05 s is 3 refreshes, and this value must be kept for `startAnimation` to use.
    director->setAnimationInterval(0.05);
    EXPECT_EQ(framesOver(5), 0u) << "setting the interval while stopped must not restart the animation";
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.05) << "the interval must be kept while stopped";

    director->startAnimation();
    EXPECT_FALSE(director->isAnimationStopped());
    EXPECT_EQ(CCDirectorCaller::sharedDirectorCaller()->getFrameInterval(), 3) << "start must use the kept interval";
    // 6 refreshes at one frame every 3 gives 2 frames.
    EXPECT_EQ(framesOver(6), 2u);
}

TEST_F(DirectorTest, MainLoopWithoutAViewRunsTheFrameAndDrainsThePool)
{
    Director* director = Director::getInstance();
    // The fixture's reset leaves no view, and this test installs none.
    ASSERT_EQ(director->getOpenGLView(), nullptr);
    int destroyed = 0;
    struct Dying : Ref {
        int* counter;
        ~Dying() override { ++*counter; }
    };
    // The destructor counts into the local `destroyed`, so the pool drain can be observed. The
    // counter is set before `autorelease` so it is valid when the pool frees the object.
    auto* dying = new Dying();
    dying->counter = &destroyed;
    dying->autorelease();
    // One pass of the main loop should run exactly one frame and then drain the pool.
    director->mainLoop();
    EXPECT_EQ(destroyed, 1) << "the main loop must drain the autorelease pool after the frame";
    EXPECT_EQ(director->getTotalFrames(), 1u) << "without a view the frame must still run";
}

// An application whose start-up result the test chooses.
class TestApplication : public Application {
public:
    // `_result` is what `applicationDidFinishLaunching` reports, letting a test choose a failed or
    // a successful start-up.
    explicit TestApplication(bool result) : _result(result) {}
    bool applicationDidFinishLaunching() override
    {
        // Counting calls lets the test check that `run` launches the application exactly once.
        ++launches;
        return _result;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    int launches = 0;

private:
    bool _result;
};

TEST_F(DirectorTest, ApplicationRunStartsTheFrameDriverOnlyAfterASuccessfulStart)
{
    {
        TestApplication app(false);
        EXPECT_EQ(Application::getInstance(), &app) << "the application must register itself as the singleton";
        // Destroying the frame driver just before `run` means any running driver afterwards must
        // have been started by `run`.
        CCDirectorCaller::destroy();
        EXPECT_EQ(app.run(), 0);
        EXPECT_EQ(app.launches, 1);
        EXPECT_FALSE(CCDirectorCaller::sharedDirectorCaller()->isRunning())
            << "a failed start-up must not start the frame driver";
    }
    EXPECT_EQ(Application::getInstance(), nullptr) << "the destructor must clear the singleton";
    EXPECT_EQ(ScriptEngineManager::getInstanceIfExists(), nullptr) << "the destructor must destroy the script manager";

    // A second application is made only after the first is destroyed, so it can register as the
    // singleton.
    TestApplication app(true);
    EXPECT_EQ(app.run(), 0);
    EXPECT_TRUE(CCDirectorCaller::sharedDirectorCaller()->isRunning()) << "a successful start must start the driver";
    // Three frames over three refreshes shows that `run` left the driver at one frame per refresh.
    EXPECT_EQ(framesOver(3), 3u);
}

}  // namespace
