/*
 * Runs Lua source in a given state and turns the outcome into a string, and gives each LuaTest a
 * fresh engine. runChunk loads and calls the chunk under protection, then converts either the
 * error or, for luaEval, each returned value through tostring. It always resets the stack to its
 * starting height. A global test environment destroys the engine after all tests, and SetUp and
 * TearDown also destroy it around each case.
 */
#include "LuaTestSupport.h"

#include <filesystem>

#include "base/CCAutoreleasePool.h"
#include "platform/CCFileUtils.h"

namespace {

// The value at `index` as bytes, NULs and all.
std::string bytesAt(lua_State* L, int index)
{
    size_t length = 0;
    const char* bytes = lua_tolstring(L, index, &length);
    // lua_tolstring gives null for values that are neither strings nor numbers, such as a table
    // raised as an error; these read as "(a table value)".
    if (bytes == nullptr)
        return std::string("(a ") + luaL_typename(L, index) + " value)";
    return std::string(bytes, length);
}

std::string runChunk(lua_State* L, const std::string& code, bool values)
{
    // The starting height counts the results: with top 0, "return 1, nil" leaves 2 values and
    // reads "1,nil".
    const int top = lua_gettop(L);
    std::string result;
    // The "=" prefix makes Lua use "test" as the chunk's name in messages as it stands.
    if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
        result = "error: " + bytesAt(L, -1);
    } else if (values) {
        const int count = lua_gettop(L) - top;
        for (int i = 1; i <= count; ++i) {
            lua_getglobal(L, "tostring");
            lua_pushvalue(L, top + i);
            lua_call(L, 1, 1);
            if (i > 1)
                result += ",";
            result += bytesAt(L, -1);
            lua_pop(L, 1);
        }
    }
    // Drops the error message, the results and each tostring leftover, leaving the stack as the
    // caller had it.
    lua_settop(L, top);
    return result;
}

// Closes the engine's Lua state once every test has run, so that nothing it holds outlives the tests.
class LuaEngineEnvironment : public ::testing::Environment {
public:
    void TearDown() override { cocos2d::LuaEngine::destroyInstance(); }
};

const auto* const kLuaEngineEnvironment = ::testing::AddGlobalTestEnvironment(new LuaEngineEnvironment);

}  // namespace

std::string runLua(lua_State* L, const std::string& code)
{
    return runChunk(L, code, false);
}

std::string luaEval(lua_State* L, const std::string& expressions)
{
    return runChunk(L, "return " + expressions, true);
}

namespace luatest {

void LuaTest::SetUp()
{
    std::filesystem::create_directories(resourceRoot);
    std::filesystem::create_directories(writablePath);
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(resourceRoot);
    cocos2d::FileUtils::getInstance()->setWritablePath(writablePath);

    // Destroyed first so each case gets a new state rather than the one the previous case left.
    cocos2d::LuaEngine::destroyInstance();
    L = cocos2d::LuaEngine::getInstance()->getLuaStack()->getLuaState();
    ASSERT_NE(L, nullptr) << "the Lua engine made no state";
    registerLibraries();
    // Started last, so lines logged while setting up are not in logged.
    logged.start();
}

void LuaTest::TearDown()
{
    logged.stop();
    cocos2d::LuaEngine::destroyInstance();
    drainPool();
}

void LuaTest::collectGarbage()
{
    lua_gc(L, LUA_GCCOLLECT, 0);
    // A second full cycle frees what the finalizers run in the first cycle let go.
    lua_gc(L, LUA_GCCOLLECT, 0);
}

void LuaTest::drainPool()
{
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace luatest
