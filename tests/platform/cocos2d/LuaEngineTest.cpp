// LuaEngine and LuaStack: the singleton, the allocator of its states, protected
// calls, print, module search and the preloaded LuaSocket, and the scheduler's
// script functions.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "LuaTestSupport.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "base/CCScriptSupport.h"

// Declared only so its address can be handed to dladdr, which finds the shared object that holds
// LuaSocket's core.
extern "C" int luaopen_socket_core(lua_State* L);

namespace {

using luatest::LuaTest;

// Runs a scope with another working folder, and goes back after it.
class WorkingFolder {
public:
    // The current folder is saved before changing into path. If getcwd fails, nothing is saved and
    // the destructor does not go back. _entered records whether chdir succeeded so the caller can
    // assert on it.
    explicit WorkingFolder(const std::string& path)
    {
        char buffer[4096];
        if (getcwd(buffer, sizeof buffer) != nullptr)
            _previous = buffer;
        _entered = chdir(path.c_str()) == 0;
    }
    // Goes back only when a folder was saved. A failed return is reported with ADD_FAILURE rather
    // than thrown, since this runs in a destructor.
    ~WorkingFolder()
    {
        if (!_previous.empty() && chdir(_previous.c_str()) != 0)
            ADD_FAILURE() << "could not go back to " << _previous;
    }
    bool entered() const { return _entered; }

private:
    std::string _previous;
    bool _entered = false;
};

class LuaEngineTest : public LuaTest {
protected:
    // The engine leaves the manager before the base teardown, and the director is destroyed last,
    // so the next test starts with no engine registered and a new director.
    void TearDown() override
    {
        cocos2d::ScriptEngineManager::getInstance()->removeScriptEngine();
        LuaTest::TearDown();
        cocos2d::Director::destroyInstance();
    }
    // Looks up the director on every call, so after the director is destroyed the next call
    // reaches the new director's scheduler.
    cocos2d::Scheduler* scheduler() { return cocos2d::Director::getInstance()->getScheduler(); }
};

TEST_F(LuaEngineTest, OneEngineUntilDestroyed)
{
    cocos2d::LuaEngine* engine = cocos2d::LuaEngine::getInstance();
    EXPECT_EQ(cocos2d::LuaEngine::getInstance(), engine) << "getInstance must return the one engine";
    EXPECT_EQ(engine->getScriptType(), cocos2d::kScriptTypeLua);
    // survivor is set in the first engine's state so the replacement's state can be checked for it
    // afterwards.
    EXPECT_EQ(run("survivor = 1"), "");
    // Registering the engine first lets the test check that destroyInstance also clears the
    // manager's pointer, not only the singleton.
    cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(engine);
    cocos2d::LuaEngine::destroyInstance();
    EXPECT_EQ(cocos2d::ScriptEngineManager::getInstance()->getScriptEngine(), nullptr)
        << "destroying the engine must take it out of the manager";
    // The fixture's L still names the destroyed state, so it is read again from the new engine
    // before eval is used.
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

TEST_F(LuaEngineTest, RequireFindsModulesInTheGameAndThePreloadsOnly)
{
    // The folder the host is started from holds a script and a real Lua C library
    // (LuaSocket's core, opened by luaopen_socket_core) under the names LuaJIT's
    // default searchers try there: ./?.lua, ./?.so and, for "a-b.c", ./a-b.so.
    Dl_info library{};
    // dladdr answers 0 when the address lies in no loaded object; otherwise dli_fname is the path
    // of the object whose bytes are copied below.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&luaopen_socket_core), &library), 0);
    const std::string native = readFile(library.dli_fname);
    ASSERT_FALSE(native.empty()) << library.dli_fname;
    const std::string launch = tempDir + "launch/";
    writeFile(launch + "probe.lua", "probeRan = true return 'from the launch folder'");
    writeFile(launch + "probe-socket/core.so", native);
    writeFile(launch + "rooted-socket.so", native);
    writeFile(resourceRoot + "src/game.lua", "return 'from the game'");

    // The folder change lasts for the rest of the test and is undone when `here` leaves scope.
    WorkingFolder here(launch);
    ASSERT_TRUE(here.entered());
    const struct {
        const char* module;
        const char* found;  // the first value of pcall(require, module)
    } cases[] = {
        {"probe", "false"},   {"probe-socket.core", "false"}, {"rooted-socket.core", "false"},
        {"src.game", "true"},  // the engine's loader: the game's search paths
        {"ffi", "true"},       // LuaJIT's own preload
    };
    // Once as the state starts, once after a script points the search paths at the folder.
    for (const char* paths : {"", "package.path, package.cpath = './?.lua', './?.so'"}) {
        // The first pass runs an empty chunk and tests the search paths the state starts with. The
        // second points package.path and package.cpath at the launch folder, and the launch-folder
        // modules must still not be found.
        ASSERT_EQ(run(paths), "");
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.module) + " " + paths);
            const std::string result = eval("pcall(require, '" + std::string(c.module) + "')");
            // Only the text before the first comma, pcall's status, is compared; the rest is the
            // message or the module's value.
            EXPECT_EQ(result.substr(0, result.find(',')), c.found) << result;
            if (std::string(c.found) == "false") {
                // A refused module must fail with a not-found message, not by being loaded and
                // then failing.
                EXPECT_NE(result.find("not found"), std::string::npos) << result;
            }
        }
    }
    // probeRan still nil shows probe.lua was never run in either pass.
    EXPECT_EQ(eval("probeRan"), "nil");
    // Not a sandbox: a script can still load native code on purpose.
    EXPECT_EQ(eval("type(package.loadlib('" + launch + "rooted-socket.so', 'luaopen_socket_core')), type(os.execute)"),
              "function,function");
}

TEST_F(LuaEngineTest, LuaSocketIsPreloaded)
{
    // Known answers: the system clock, RFC 4648's Base64 vector, RFC 3986's URI example.
    EXPECT_EQ(eval("math.abs(require('socket').gettime() - os.time()) < 2"), "true");
    // Requiring socket.core must give the very table that socket gives.
    EXPECT_EQ(eval("require('socket.core') == require('socket')"), "true");
    EXPECT_EQ(eval("tostring(require('socket').tcp()):match('^tcp{master}')"), "tcp{master}");
    EXPECT_EQ(eval("(require('mime').b64('foobar')), (require('mime.core').unb64('Zm9vYmFy'))"), "Zm9vYmFy,foobar");
    EXPECT_EQ(eval("(function() local ltn12, t = require('ltn12'), {} "
                   "ltn12.pump.all(ltn12.source.string('streamed'), (ltn12.sink.table(t))) "
                   "return table.concat(t) end)()"),
              "streamed");
    EXPECT_EQ(eval("(function() local u = require('socket.url').parse("
                   "'foo://example.com:8042/over/there?name=ferret#nose') "
                   "return u.scheme, u.host, u.port, u.path, u.query, u.fragment end)()"),
              "foo,example.com,8042,/over/there,name=ferret,nose");
    for (const char* helper : {"socket.headers", "socket.tp", "socket.http", "socket.ftp", "socket.smtp"})
        EXPECT_EQ(eval(std::string("type(require('") + helper + "'))"), "table") << helper;
}

TEST_F(LuaEngineTest, PrintWritesOneLogLinePerCall)
{
    EXPECT_EQ(run("print('a', 1, nil, true)"), "");
    ASSERT_EQ(logged.lines().size(), 1u);
    // One print call with four arguments must give exactly one log line, with nil and true written
    // as text.
    EXPECT_EQ(logged.lines()[0], "a\t1\tnil\ttrue") << "print joins its arguments with tabs, as Lua's own does";
}

TEST_F(LuaEngineTest, ExecuteStringAndGlobalFunctionReturnAStatus)
{
    cocos2d::LuaEngine* engine = cocos2d::LuaEngine::getInstance();
    EXPECT_EQ(engine->executeString("answer = 42"), 0);
    EXPECT_EQ(eval("answer"), "42");
    // A runtime error gives a nonzero status, and its message goes to the log rather than out of
    // the call.
    EXPECT_NE(engine->executeString("error('bad string')"), 0);
    EXPECT_TRUE(logged.contains("bad string")) << logged.text();
    // A chunk that does not compile also gives a nonzero status.
    EXPECT_NE(engine->executeString("this is not lua"), 0);

    EXPECT_EQ(run("function greet() greeted = true end"), "");
    EXPECT_EQ(engine->executeGlobalFunction("greet"), 0);
    EXPECT_EQ(eval("greeted"), "true");
    // A missing global gives a nonzero status instead of a Lua error reaching the host.
    EXPECT_NE(engine->executeGlobalFunction("noSuchFunction"), 0);
    EXPECT_EQ(lua_gettop(L), 0) << "calls must leave the stack as they found it";
}

TEST_F(LuaEngineTest, ScheduledScriptFunctionsRunUntilUnscheduled)
{
    cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(cocos2d::LuaEngine::getInstance());
    // An interval of 0 and paused false make the function run on every scheduler update.
    EXPECT_EQ(run("calls = 0\n"
                  "entry = cc.Director:getInstance():getScheduler():scheduleScriptFunc("
                  "function(dt) calls = calls + 1 lastDt = dt end, 0, false)"),
              "");
    EXPECT_EQ(eval("type(entry)"), "number");
    scheduler()->update(0.5f);
    scheduler()->update(0.25f);
    // Two updates give calls 2, and lastDt is the second frame's 0.25.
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
    // The handler's error must be caught and logged inside update, not thrown out of it.
    scheduler()->update(0.1f);
    EXPECT_TRUE(logged.contains("tick failed")) << logged.text();
    EXPECT_TRUE(logged.contains("stack traceback:")) << logged.text();
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(run("cc.Director:getInstance():getScheduler():unscheduleScriptEntry(entry)"), "");
}

TEST_F(LuaEngineTest, AHandlerOfAnEarlierStateCallsNothing)
{
    cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(cocos2d::LuaEngine::getInstance());
    EXPECT_EQ(
        run("cc.Director:getInstance():getScheduler():scheduleScriptFunc(function() oldRan = true end, 0, false)"), "");
    // Removing the engine and making a new one leaves the first entry in the scheduler, still tied
    // to a handler of the old state.
    cocos2d::ScriptEngineManager::getInstance()->removeScriptEngine();
    L = cocos2d::LuaEngine::getInstance()->getLuaStack()->getLuaState();
    cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(cocos2d::LuaEngine::getInstance());
    // newer's 1000-second interval cannot fire within a 0.1-second frame, so newRan set to true
    // could only come from the old entry reaching it.
    EXPECT_EQ(run("function newer() newRan = true end "
                  "cc.Director:getInstance():getScheduler():scheduleScriptFunc(newer, 1000, true)"),
              "");
    scheduler()->update(0.1f);
    EXPECT_EQ(eval("oldRan, newRan"), "nil,nil") << "the old entry must not reach a function of the new state";
}

// Wraps a state's allocator: while `failing` is set every request for more memory
// fails, as when the process runs out; freeing and shrinking still work, as Lua
// requires of any allocator.
class FailingAllocator {
public:
    // Saves the state's current allocator and its data, then installs allocate with this object as
    // data. The destructor restores the saved pair, so the tests hold the wrapper in a block
    // scope.
    explicit FailingAllocator(lua_State* L) : _L(L)
    {
        _next = lua_getallocf(L, &_nextData);
        lua_setallocf(L, allocate, this);
    }
    ~FailingAllocator() { lua_setallocf(_L, _next, _nextData); }
    bool failing = false;
    int refused = 0;

private:
    static void* allocate(void* ud, void* block, size_t oldSize, size_t newSize)
    {
        auto* self = static_cast<FailingAllocator*>(ud);
        // Only requests larger than the old size are refused. Frees (newSize 0) and shrinks always
        // pass through to the saved allocator.
        if (self->failing && newSize > oldSize) {
            ++self->refused;
            return nullptr;
        }
        return self->_next(self->_nextData, block, oldSize, newSize);
    }
    lua_State* _L;
    lua_Alloc _next;
    void* _nextData = nullptr;
};

TEST_F(LuaEngineTest, ScheduledFunctionsOutOfMemoryAreLoggedAndTheAppGoesOn)
{
    cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(cocos2d::LuaEngine::getInstance());
    EXPECT_EQ(run("calls, built = 0, 0\n"
                  "local scheduler = cc.Director:getInstance():getScheduler()\n"
                  "scheduler:scheduleScriptFunc(function() calls = calls + 1 end, 0, false)\n"
                  "scheduler:scheduleScriptFunc(function() local t = {} for i = 1, 100 do t[i] = {} end "
                  "built = built + 1 end, 0, false)"),
              "");
    collectGarbage();
    {
        FailingAllocator allocator(L);
        allocator.failing = true;
        // During this one frame, every growing request is refused. The counting handler needs no
        // memory, while the table-building one fails and its error is logged.
        scheduler()->update(0.1f);
        allocator.failing = false;
        EXPECT_GT(allocator.refused, 0) << "the frame should have asked for memory";
        EXPECT_EQ(eval("calls, built"), "1,0") << "a function that needs no memory still runs; the other fails";
        EXPECT_TRUE(logged.contains("not enough memory")) << logged.text();
        EXPECT_EQ(lua_gettop(L), 0) << "the failed call must leave the stack as it found it";
    }
    // The allocator was restored at the end of the block above, so on this frame both handlers
    // run, giving 2,1.
    scheduler()->update(0.1f);
    EXPECT_EQ(eval("calls, built"), "2,1") << "once memory is there again both functions run";
}

TEST_F(LuaEngineTest, AnEarlierStatesHandlerOutOfMemoryCallsNothing)
{
    // The new state has never kept a handler: looking one up must not need memory.
    cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(cocos2d::LuaEngine::getInstance());
    EXPECT_EQ(run("cc.Director:getInstance():getScheduler():scheduleScriptFunc(function() end, 0, false)"), "");
    cocos2d::ScriptEngineManager::getInstance()->removeScriptEngine();
    L = cocos2d::LuaEngine::getInstance()->getLuaStack()->getLuaState();
    cocos2d::ScriptEngineManager::getInstance()->setScriptEngine(cocos2d::LuaEngine::getInstance());
    FailingAllocator allocator(L);
    allocator.failing = true;
    // Only the old state's entry is scheduled, and handling it must neither ask the new state for
    // memory nor leave values on its stack.
    scheduler()->update(0.1f);
    allocator.failing = false;
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(eval("1 + 1"), "2") << "the state must still work";
}

// The C library's heap, counting the blocks it gives; with no memory left it gives none.
struct CountingHeap {
    // A newSize of 0 frees the block and returns null. Otherwise, unless empty is set, the request
    // is counted and passed to realloc, which acts as malloc when block is null. With empty set,
    // even shrinks return null.
    static void* allocate(void* ud, void* block, size_t, size_t newSize)
    {
        auto* heap = static_cast<CountingHeap*>(ud);
        if (newSize == 0) {
            std::free(block);
            return nullptr;
        }
        if (heap->empty)
            return nullptr;
        ++heap->blocks;
        return std::realloc(block, newSize);
    }
    int blocks = 0;
    bool empty = false;
};

TEST_F(LuaEngineTest, StatesAreMadeOnTheAllocatorSetAndNotAtAllWithoutMemory)
{
    // The guard's destructor runs even when an ASSERT leaves the test early. It drops the engine
    // made on the counting heap and restores the default allocator, so later tests do not run on
    // it.
    struct BackToTheBuildsOwn {
        ~BackToTheBuildsOwn()
        {
            cocos2d::LuaEngine::destroyInstance();
            cocos2d::LuaStack::setAllocator(nullptr, nullptr);
        }
    } backToTheBuildsOwn;
    CountingHeap heap;
    // The allocator applies only to states made afterwards, which is why the current engine is
    // destroyed and a new one is made next.
    cocos2d::LuaStack::setAllocator(CountingHeap::allocate, &heap);
    cocos2d::LuaEngine::destroyInstance();
    L = cocos2d::LuaEngine::getInstance()->getLuaStack()->getLuaState();
    ASSERT_NE(L, nullptr) << "no state was made on the allocator set";
    void* ud = nullptr;
    EXPECT_EQ(lua_getallocf(L, &ud), &CountingHeap::allocate);
    EXPECT_EQ(ud, &heap);
    EXPECT_GT(heap.blocks, 0) << "making the state took no block from the allocator set";
    EXPECT_EQ(eval("#string.rep('x', 1000)"), "1000");

    // With the heap empty, the next state cannot be made, and the stack is left holding a null
    // state.
    heap.empty = true;
    cocos2d::LuaEngine::destroyInstance();
    cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->getLuaStack();
    EXPECT_EQ(stack->getLuaState(), nullptr) << "a state was made on an allocator without memory";
    EXPECT_NE(stack->executeString("made = true"), 0) << "a stack without a state must run nothing";

    // Passing null for both the function and its data selects the build's own allocator again.
    cocos2d::LuaStack::setAllocator(nullptr, nullptr);
    cocos2d::LuaEngine::destroyInstance();
    L = cocos2d::LuaEngine::getInstance()->getLuaStack()->getLuaState();
    ASSERT_NE(L, nullptr) << "no state on the build's own allocator";
    EXPECT_NE(lua_getallocf(L, &ud), &CountingHeap::allocate) << "the allocator set outlived its reset";
}

#ifdef LANTERNFALL_SYSTEM_ALLOCATOR
TEST_F(LuaEngineTest, TheStateRunsOnTheSystemAllocator)
{
    void* ud = nullptr;
    EXPECT_NE(lua_getallocf(L, &ud), nullptr);
    EXPECT_EQ(run("local t = {} for i = 1, 10000 do t[i] = tostring(i) end"), "");
}
#endif

}  // namespace
