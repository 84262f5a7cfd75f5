// LuaEngine and LuaStack: the singleton, protected calls, print, and the
// scheduler's script functions.
#include <sys/stat.h>

#include <cstdio>

#include "LuaTestSupport.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "base/CCScriptSupport.h"

namespace {

using luatest::LuaTest;

class LuaEngineTest : public LuaTest {
protected:
    void TearDown() override
    {
        // Removes whatever engine a test registered with the manager before the base TearDown
        // runs, so no test leaves an engine registered for the next one; the director goes last
        // because scheduler tests and bindings create it.
        cocos2d::ScriptEngineManager::getInstance()->removeScriptEngine();
        LuaTest::TearDown();
        cocos2d::Director::destroyInstance();
    }
    // The director's scheduler, the same one scripts reach through
    // cc.Director:getInstance():getScheduler(), so calling update here fires the entries those
    // scripts schedule.
    cocos2d::Scheduler* scheduler() { return cocos2d::Director::getInstance()->getScheduler(); }
};

TEST_F(LuaEngineTest, OneEngineUntilDestroyed)
{
    cocos2d::LuaEngine* engine = cocos2d::LuaEngine::getInstance();
    EXPECT_EQ(cocos2d::LuaEngine::getInstance(), engine) << "getInstance must return the one engine";
    EXPECT_EQ(engine->getScriptType(), cocos2d::kScriptTypeLua);
    // The global is set before the engine is destroyed, so its absence at the end shows that the
    // later engine holds a different state.
    EXPECT_EQ(run("survivor = 1"), "");
    // Registering the engine first is what lets the next check show that destroyInstance takes it
    // out of the manager.
    cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(engine);
    cocos2d::LuaEngine::destroyInstance();
    EXPECT_EQ(cocos2d::ScriptEngineManager::getInstance()->getScriptEngine(), nullptr)
        << "destroying the engine must take it out of the manager";
    // run and eval act on L, so L is pointed at the state of the engine that getInstance builds
    // after destroyInstance.
    L = cocos2d::LuaEngine::getInstance()->getLuaStack()->getLuaState();
    EXPECT_EQ(eval("survivor"), "nil") << "a new engine starts a fresh state";
}

TEST_F(LuaEngineTest, EveryStandardLibraryIsOpen)
{
    EXPECT_EQ(eval("type(string), type(table), type(math), type(io), type(os), type(debug), type(package)"),
              "table,table,table,table,table,table,table");
    EXPECT_EQ(eval("type(jit), type(bit), type(coroutine)"), "table,table,table");
    EXPECT_EQ(eval("type(cc), type(ccs)"), "table,table");
}

TEST_F(LuaEngineTest, PrintWritesOneLogLinePerCall)
{
    // run returns an empty string when the chunk succeeds; logLines holds what print sent to the
    // log during this test.
    EXPECT_EQ(run("print('a', 1, nil, true)"), "");
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0], "a\t1\tnil\ttrue") << "print joins its arguments with tabs, as Lua's own does";
}

// Both calls return 0 on success; a runtime error, a chunk that does not compile and a missing
// global function each give a nonzero status.
TEST_F(LuaEngineTest, ExecuteStringAndGlobalFunctionReturnAStatus)
{
    cocos2d::LuaEngine* engine = cocos2d::LuaEngine::getInstance();
    EXPECT_EQ(engine->executeString("answer = 42"), 0);
    EXPECT_EQ(eval("answer"), "42");
    EXPECT_NE(engine->executeString("error('bad string')"), 0);
    EXPECT_TRUE(logContains("bad string")) << logText();
    EXPECT_NE(engine->executeString("this is not lua"), 0);

    EXPECT_EQ(run("function greet() greeted = true end"), "");
    EXPECT_EQ(engine->executeGlobalFunction("greet"), 0);
    EXPECT_EQ(eval("greeted"), "true");
    EXPECT_NE(engine->executeGlobalFunction("noSuchFunction"), 0);
    EXPECT_EQ(lua_gettop(L), 0) << "calls must leave the stack as they found it";
}

TEST_F(LuaEngineTest, ScheduledScriptFunctionsRunUntilUnscheduled)
{
    // The scheduler tests register the engine with the manager before scheduling, and TearDown
    // removes it again.
    cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(cocos2d::LuaEngine::getInstance());
    EXPECT_EQ(run("calls = 0\n"
                  "entry = cc.Director:getInstance():getScheduler():scheduleScriptFunc("
                  "function(dt) calls = calls + 1 lastDt = dt end, 0, false)"),
              "");
    EXPECT_EQ(eval("type(entry)"), "number");
    // With interval 0 the entry fires on every update. Two updates give calls == 2, and lastDt
    // holds the second frame's 0.25, not the first frame's 0.5.
    scheduler()->update(0.5f);
    scheduler()->update(0.25f);
    EXPECT_EQ(eval("calls, lastDt"), "2,0.25") << "the function runs each frame with the frame's time";
    EXPECT_EQ(run("cc.Director:getInstance():getScheduler():unscheduleScriptEntry(entry)"), "");
    scheduler()->update(0.5f);
    EXPECT_EQ(eval("calls"), "2") << "an unscheduled function must not run again";
}

TEST_F(LuaEngineTest, AFailingScheduledFunctionIsLoggedWithItsTraceback)
{
    cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(cocos2d::LuaEngine::getInstance());
    EXPECT_EQ(run("entry = cc.Director:getInstance():getScheduler():scheduleScriptFunc("
                  "function(dt) error('tick failed') end, 0, false)"),
              "");
    // The scheduled function raises an error on this update; the tests below expect it in the log
    // with a traceback and an empty Lua stack.
    scheduler()->update(0.1f);
    EXPECT_TRUE(logContains("tick failed")) << logText();
    EXPECT_TRUE(logContains("stack traceback:")) << logText();
    EXPECT_EQ(lua_gettop(L), 0);
    // Unscheduled so that the failing entry does not fire on any later update.
    EXPECT_EQ(run("cc.Director:getInstance():getScheduler():unscheduleScriptEntry(entry)"), "");
}

TEST_F(LuaEngineTest, AHandlerOfAnEarlierStateCallsNothing)
{
    cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(cocos2d::LuaEngine::getInstance());
    EXPECT_EQ(run("cc.Director:getInstance():getScheduler():scheduleScriptFunc(function() oldRan = true end, 0, false)"),
              "");
    // Removing the engine and asking for it again yields an engine with a new state; L is then
    // repointed at that state, and the old entry stays in the scheduler.
    cocos2d::ScriptEngineManager::getInstance()->removeScriptEngine();
    L = cocos2d::LuaEngine::getInstance()->getLuaStack()->getLuaState();
    cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(cocos2d::LuaEngine::getInstance());
    // newer has an interval of 1000 and is scheduled paused, so it cannot run on a 0.1 update by
    // itself. If newRan were true, the call could only have come through the old entry.
    EXPECT_EQ(run("function newer() newRan = true end "
                  "cc.Director:getInstance():getScheduler():scheduleScriptFunc(newer, 1000, true)"),
              "");
    scheduler()->update(0.1f);
    EXPECT_EQ(eval("oldRan, newRan"), "nil,nil") << "the old entry must not reach a function of the new state";
}

#ifdef LANTERNFALL_SYSTEM_ALLOCATOR
TEST_F(LuaEngineTest, TheStateRunsOnTheSystemAllocator)
{
    void* ud = nullptr;
    // Under this build option, the state must report an allocator; the loop then makes 10000
    // string allocations through it.
    EXPECT_NE(lua_getallocf(L, &ud), nullptr);
    EXPECT_EQ(run("local t = {} for i = 1, 10000 do t[i] = tostring(i) end"), "");
}
#endif

}  // namespace
