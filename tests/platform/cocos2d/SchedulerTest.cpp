// Per-frame node updates and script functions.
#include "2d/CCNode.h"
#include "EngineTestSupport.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCScheduler.h"
#include "base/CCScriptSupport.h"

USING_NS_CC;

namespace {

using SchedulerTest = EngineTest;

// A node that records its updates and can act on the scheduler from inside one.
class Updater : public Node {
public:
    // Builds an autoreleased Updater that appends `id` to `log` on each update; the caller owns
    // the vector, which must outlive every update of the node.
    static Updater* create(std::vector<int>* log, int id)
    {
        auto* n = new Updater();
        n->_log = log;
        n->_id = id;
        n->autorelease();
        return n;
    }
    // The id is logged and the delta kept before the hook runs, so a hook's scheduler changes come
    // after this node already counts as run in the frame.
    void update(float dt) override
    {
        _log->push_back(_id);
        lastDelta = dt;
        if (onUpdate)
            onUpdate();
    }
    // Run at the end of each update; tests set it to unschedule, schedule or release targets in
    // the middle of a frame.
    std::function<void()> onUpdate;
    // Stays -1 until the first update, so a node that never ran is told apart from one that got a
    // delta of 0.
    float lastDelta = -1.0f;

private:
    std::vector<int>* _log = nullptr;
    int _id = 0;
};

TEST_F(SchedulerTest, UpdatesRunByPriorityThenInSchedulingOrder)
{
    Scheduler& scheduler = *Director::getInstance()->getScheduler();
    std::vector<int> log;
    Updater* a = Updater::create(&log, 1);
    Updater* b = Updater::create(&log, 2);
    Updater* c = Updater::create(&log, 3);
    Updater* d = Updater::create(&log, 4);
    // Priorities 0, 5, -5, 0 for ids 1 to 4: ascending puts c (-5) first, then a and d (both 0) in
    // the order scheduled, then b (5), giving 3, 1, 4, 2.
    scheduler.scheduleUpdate(a, 0, false);
    scheduler.scheduleUpdate(b, 5, false);
    scheduler.scheduleUpdate(c, -5, false);
    scheduler.scheduleUpdate(d, 0, false);
    scheduler.update(0.5f);
    EXPECT_EQ(log, (std::vector<int>{3, 1, 4, 2})) << "updates must run by ascending priority, ties in order";
    EXPECT_EQ(a->lastDelta, 0.5f) << "the update must receive the frame's delta";

    log.clear();
    scheduler.pauseTarget(a);
    // With scale 2 the 0.25 s frame reaches the targets as 0.5, which the check on b reads back.
    scheduler.setTimeScale(2.0f);
    scheduler.update(0.25f);
    EXPECT_EQ(log, (std::vector<int>{3, 4, 2})) << "a paused target must be skipped";
    EXPECT_EQ(b->lastDelta, 0.5f) << "the time scale must multiply the delta";
    // The scheduler is the director's shared one, so each target is unscheduled here or it would
    // still be updated in later tests.
    for (Node* n : {static_cast<Node*>(a), static_cast<Node*>(b), static_cast<Node*>(c), static_cast<Node*>(d)})
        scheduler.unscheduleUpdate(n);
}

TEST_F(SchedulerTest, RemovalAndAdditionDuringAnUpdateAreSafe)
{
    // The director's scheduler: the one a node leaves when it is deleted.
    Scheduler& scheduler = *Director::getInstance()->getScheduler();
    std::vector<int> log;
    Updater* first = Updater::create(&log, 1);
    Updater* second = Updater::create(&log, 2);
    Updater* third = Updater::create(&log, 3);
    Updater* late = Updater::create(&log, 4);
    // Retaining each node and then clearing the pool leaves the test with the only reference, so
    // one release later deletes a node.
    first->retain();
    second->retain();
    third->retain();
    late->retain();
    PoolManager::getInstance()->getCurrentPool()->clear();  // the test holds the only references now
    scheduler.scheduleUpdate(first, 0, false);
    scheduler.scheduleUpdate(second, 0, false);
    scheduler.scheduleUpdate(third, 0, false);

    // The first update removes itself and the one after it, and adds a new target.
    first->onUpdate = [&] {
        scheduler.unscheduleUpdate(first);
        scheduler.unscheduleUpdate(second);
        // At -10 this target would run ahead of first if it joined the current frame; the expected
        // log 1, 3 shows it waits.
        scheduler.scheduleUpdate(late, -10, false);
    };
    scheduler.update(0.1f);
    EXPECT_EQ(log, (std::vector<int>{1, 3})) << "a target removed during the update must not run in that frame";

    log.clear();
    scheduler.update(0.1f);
    // In the next frame late (-10) runs before third (0), and first and second no longer run.
    EXPECT_EQ(log, (std::vector<int>{4, 3}))
        << "a target added during the update must run from the next frame, by priority";

    // A target deleted during the frame (its last reference released in another update).
    log.clear();
    // late runs first in the frame (priority -10), then third's hook releases its last reference;
    // the next frame logs only third, so the two frames give 4, 3 and then 3.
    third->onUpdate = [&] {
        // late is set to null after the release, so the second frame's call returns here and the
        // release happens once.
        if (late == nullptr)
            return;
        late->release();  // ~Node unschedules it
        late = nullptr;
    };
    scheduler.update(0.1f);
    scheduler.update(0.1f);
    EXPECT_EQ(log, (std::vector<int>{4, 3, 3})) << "a deleted target must never be called again";

    // late is already deleted and first and second were unscheduled in the first frame, so only
    // third is left to unschedule before the releases delete the three nodes.
    scheduler.unscheduleUpdate(third);
    first->release();
    second->release();
    third->release();
}

TEST_F(SchedulerTest, ChangesDuringAnUpdateKeepTheOrderByPriorityThenScheduling)
{
    // A local scheduler, destroyed with the test, so none of these entries reach other tests.
    Scheduler scheduler;
    std::vector<int> log;
    // Seven slots so ids index directly; n[0] stays null and is never scheduled.
    std::vector<Updater*> n(7);
    for (int id = 1; id <= 6; ++id)
        n[id] = Updater::create(&log, id);
    scheduler.scheduleUpdate(n[1], 0, false);
    scheduler.scheduleUpdate(n[2], 0, false);
    scheduler.scheduleUpdate(n[3], 5, false);
    scheduler.scheduleUpdate(n[6], 7, false);

    n[1]->onUpdate = [&] {
        // Clearing the hook first makes these changes happen in the first frame only.
        n[1]->onUpdate = nullptr;
        scheduler.unscheduleUpdate(n[2]);  // removed, then scheduled again: keeps its place
        // The next frame's log of 1, 2, 4 shows n[2] kept its place among the 0s instead of moving
        // to priority 9.
        scheduler.scheduleUpdate(n[2], 9, false);
        scheduler.scheduleUpdate(n[4], 0, false);   // added: next frame, after the earlier 0s
        scheduler.scheduleUpdate(n[5], -1, false);  // added and removed in one frame: never runs
        scheduler.unscheduleUpdate(n[5]);
        scheduler.unscheduleUpdate(n[3]);  // the only entry of its priority
        scheduler.unscheduleUpdate(n[6]);  // removed, revived, removed again
        scheduler.scheduleUpdate(n[6], 7, false);
        scheduler.unscheduleUpdate(n[6]);
    };
    // In this frame n[1] runs, n[2] still runs because it was revived, and n[3] and n[6] end
    // removed, so only 1 and 2 are logged.
    scheduler.update(0.1f);
    EXPECT_EQ(log, (std::vector<int>{1, 2})) << "removed entries must not run; a revived one must";
    EXPECT_TRUE(scheduler.isScheduled(n[2]));
    EXPECT_TRUE(scheduler.isScheduled(n[4]));
    for (int id : {3, 5, 6})
        EXPECT_FALSE(scheduler.isScheduled(n[id])) << "node " << id << " must be gone after the frame";

    log.clear();
    scheduler.update(0.1f);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 4})) << "an addition joins the end of its priority";

    // Between frames: a new entry goes after every entry of its priority, a
    // re-scheduled one too, and a removed priority can be used again.
    scheduler.scheduleUpdate(n[3], 0, false);
    // Unscheduling and scheduling n[1] again sends it to the end of the 0s, after n[3] just added,
    // so the 0s run 2, 4, 3, 1 and n[6] at 7 comes last.
    scheduler.unscheduleUpdate(n[1]);
    scheduler.scheduleUpdate(n[1], 0, false);
    scheduler.scheduleUpdate(n[6], 7, false);
    // Scheduled paused at -1, so it is kept but skipped until resumed.
    scheduler.scheduleUpdate(n[5], -1, true);
    log.clear();
    scheduler.update(0.1f);
    EXPECT_EQ(log, (std::vector<int>{2, 4, 3, 1, 6})) << "order by priority, then scheduling order";
    EXPECT_TRUE(scheduler.isTargetPaused(n[5]));
    scheduler.resumeTarget(n[5]);
    log.clear();
    scheduler.update(0.1f);
    // Resumed, n[5] at -1 now runs ahead of every entry at 0.
    EXPECT_EQ(log, (std::vector<int>{5, 2, 4, 3, 1, 6}));
    for (int id = 1; id <= 6; ++id)
        scheduler.unscheduleUpdate(n[id]);
    log.clear();
    // With every entry unscheduled, a frame logs nothing.
    scheduler.update(0.1f);
    EXPECT_TRUE(log.empty());
}

// A script engine that does nothing except record the handler and delta of each executeSchedule
// call into the caller's vector.
class ScheduleRecorder : public ScriptEngineProtocol {
public:
    explicit ScheduleRecorder(std::vector<std::pair<int, float>>* calls) : _calls(calls) {}
    void removeScriptObjectByObject(Ref*) override {}
    void removeScriptHandler(int) override {}
    int executeString(const char*) override { return 0; }
    int executeScriptFile(const char*) override { return 0; }
    int executeGlobalFunction(const char*) override { return 0; }
    int executeSchedule(int handler, float dt) override
    {
        _calls->push_back({handler, dt});
        return 0;
    }

private:
    std::vector<std::pair<int, float>>* _calls;
};

TEST_F(SchedulerTest, ScriptFunctionsFireAtTheirIntervalWithTheElapsedTime)
{
    std::vector<std::pair<int, float>> calls;
    // Installed as the script engine, so the scheduler's script entries reach executeSchedule on
    // this recorder.
    ScriptEngineManager::getInstance()->setScriptEngine(new ScheduleRecorder(&calls));
    Scheduler scheduler;
    // Handler 11 runs with interval 0 (every frame) and handler 22 with interval 0.5 s.
    const unsigned int everyFrame = scheduler.scheduleScriptFunc(11, 0.0f, false);
    const unsigned int everyHalf = scheduler.scheduleScriptFunc(22, 0.5f, false);
    EXPECT_NE(everyFrame, everyHalf) << "entries must get distinct ids";
    // Three 0.25 s frames: 11 runs in each, 22 once when 0.5 s has passed in the second, so calls
    // hold 11, 11, 22, 11; 11 runs before 22 in a frame.
    for (int i = 0; i < 3; ++i)
        scheduler.update(0.25f);
    ASSERT_EQ(calls.size(), 4u) << "interval 0 fires every frame; 0.5 s fires once in 0.75 s";
    EXPECT_EQ(calls[1], (std::pair<int, float>{11, 0.25f}));
    EXPECT_EQ(calls[2], (std::pair<int, float>{22, 0.5f})) << "a timed function gets the time since it last ran";

    calls.clear();
    scheduler.unscheduleScriptEntry(everyFrame);
    // 22 last ran at 0.5 s; this frame brings the clock to 1.0 s, so it fires again with 0.5 s
    // elapsed, and 11 is gone.
    scheduler.update(0.25f);
    EXPECT_EQ(calls, (std::vector<std::pair<int, float>>{{22, 0.5f}})) << "an unscheduled entry must stop";
    ScriptEngineManager::destroyInstance();
}

}  // namespace
