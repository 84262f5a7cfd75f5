// Reference counting, autorelease pools and the script engine's notice of dying objects.
#include <gtest/gtest.h>

#include "base/CCAutoreleasePool.h"
#include "base/CCRef.h"
#include "base/CCScriptSupport.h"

// Checks how a Ref's count decides its deletion, how autorelease pools hold and release objects,
// and what a dying Ref tells the script engine. Counted bumps a caller's counter in its
// destructor, so each test sees exactly when an object is deleted. RecordingScriptEngine appends
// every Ref passed to removeScriptObjectByObject to a caller's list and flags its own deletion;
// its other calls do nothing. The script-engine test installs it in the manager, destroys the
// manager, and then checks that later deaths neither reach the engine nor bring the manager back.
USING_NS_CC;

namespace {

class Counted : public Ref {
public:
    explicit Counted(int* destroyed) : _destroyed(destroyed) {}
    ~Counted() override { ++*_destroyed; }

private:
    // Points at a test's local counter, which outlives every object made in that test.
    int* _destroyed;
};

class RecordingScriptEngine : public ScriptEngineProtocol {
public:
    explicit RecordingScriptEngine(std::vector<Ref*>* removed, bool* deleted) : _removed(removed), _deleted(deleted) {}
    ~RecordingScriptEngine() override { *_deleted = true; }
    ccScriptType getScriptType() override { return kScriptTypeLua; }
    void removeScriptObjectByObject(Ref* obj) override { _removed->push_back(obj); }
    void removeScriptHandler(int) override {}
    int executeString(const char*) override { return 0; }
    int executeScriptFile(const char*) override { return 0; }
    int executeGlobalFunction(const char*) override { return 0; }
    int executeSchedule(int, float) override { return 0; }

private:
    std::vector<Ref*>* _removed;
    bool* _deleted;
};

TEST(RefTest, ReleaseDeletesAtZeroAndLiveCountFollows)
{
    int destroyed = 0;
    // Taken as a baseline, because other objects may already be alive; only the change is checked.
    const size_t before = Ref::getLiveCount();
    Counted* object = new Counted(&destroyed);
    EXPECT_EQ(Ref::getLiveCount(), before + 1) << "a new Ref must count as alive";
    EXPECT_EQ(object->getReferenceCount(), 1u) << "a new Ref starts with one reference";
    object->retain();
    // Retain and release together leave the count at 1, so the object must not be deleted yet.
    object->release();
    EXPECT_EQ(destroyed, 0) << "released while a reference was still held";
    object->release();
    EXPECT_EQ(destroyed, 1) << "the last release must delete the object";
    EXPECT_EQ(Ref::getLiveCount(), before) << "a deleted Ref still counts as alive";
}

TEST(RefTest, AutoreleasedObjectsLiveUntilThePoolIsCleared)
{
    int destroyed = 0;
    // Whichever pool is on top of the manager's stack; autorelease below is expected to land in
    // it.
    AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
    Counted* kept = new Counted(&destroyed);
    Counted* dropped = new Counted(&destroyed);
    kept->autorelease();
    dropped->autorelease();
    // kept now holds two references, one the pool's and one the test's; dropped holds only the
    // pool's.
    kept->retain();
    EXPECT_TRUE(pool->contains(kept)) << "autorelease must put the object in the current pool";
    EXPECT_EQ(destroyed, 0) << "autorelease must not release at once";
    // Clearing releases each entry once: dropped goes from 1 to 0 and is deleted, kept goes from 2
    // to 1.
    pool->clear();
    EXPECT_EQ(destroyed, 1) << "clearing the pool must release each object once";
    EXPECT_EQ(kept->getReferenceCount(), 1u) << "a retained object must survive the pool";
    EXPECT_EQ(pool->size(), 0u);
    kept->release();
    EXPECT_EQ(destroyed, 2);
}

TEST(RefTest, NestedPoolTakesAutoreleasesUntilItGoes)
{
    int destroyed = 0;
    AutoreleasePool* outer = PoolManager::getInstance()->getCurrentPool();
    {
        // Made on the stack: building it is expected to make it current, and leaving the braces
        // destroys it, which the checks below expect to release its objects and bring the outer
        // pool back.
        AutoreleasePool inner;
        EXPECT_EQ(PoolManager::getInstance()->getCurrentPool(), &inner) << "a new pool must become current";
        Counted* object = new Counted(&destroyed);
        object->autorelease();
        EXPECT_TRUE(inner.contains(object)) << "autorelease must use the innermost pool";
        EXPECT_FALSE(outer->contains(object)) << "autorelease must not reach an outer pool";
    }
    EXPECT_EQ(destroyed, 1) << "a pool going out of scope must release its objects";
    EXPECT_EQ(PoolManager::getInstance()->getCurrentPool(), outer) << "the outer pool must be current again";
}

TEST(RefTest, DyingObjectWithALuaIdIsReportedToTheScriptEngine)
{
    std::vector<Ref*> removed;
    bool engineDeleted = false;
    // The manager takes the engine; destroying the manager later is expected to delete it, which
    // the flag records.
    ScriptEngineManager::getInstance()->setScriptEngine(new RecordingScriptEngine(&removed, &engineDeleted));

    int destroyed = 0;
    Counted* plain = new Counted(&destroyed);
    Counted* bound = new Counted(&destroyed);
    // Only this object gets a Lua id; plain keeps its default id and so must not be reported.
    bound->_luaID = 7;
    plain->release();
    bound->release();
    ASSERT_EQ(removed.size(), 1u) << "only an object with a Lua id must be reported";
    EXPECT_EQ(removed[0], bound);

    ScriptEngineManager::destroyInstance();
    EXPECT_TRUE(engineDeleted) << "destroying the manager must delete its script engine";
    Counted* late = new Counted(&destroyed);
    late->_luaID = 3;
    late->release();  // no manager: nothing to tell, and no crash
    EXPECT_EQ(removed.size(), 1u);
    EXPECT_EQ(ScriptEngineManager::getInstanceIfExists(), nullptr) << "a dying Ref must not recreate the manager";
}

}  // namespace
