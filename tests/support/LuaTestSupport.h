// Running Lua in tests: chunks and expressions in a given state, with their
// results read whole as byte strings, and a fixture with a fresh Lua engine, its
// own resource and writable folders and a capture of the log.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "CCLuaEngine.h"
#include "LogCapture.h"
#include "LuaClassSupport.h"
#include "TempDir.h"

// Runs `code` as a chunk; "" on success, else "error: <message>". Leaves the stack as it was.
std::string runLua(lua_State* L, const std::string& code);
// The values of `return <expressions>`, each through tostring, joined by ","; with
// no values "". A Lua error gives "error: <message>". Leaves the stack as it was.
std::string luaEval(lua_State* L, const std::string& expressions);

namespace luatest {

class LuaTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Registers more libraries into each fresh state, after the engine's own bindings.
    virtual void registerLibraries() {}

    std::string run(const std::string& code) { return runLua(L, code); }
    std::string eval(const std::string& expressions) { return luaEval(L, expressions); }
    // Sets a global to an engine object.
    template <class T>
    void setGlobal(const char* name, const char* typeName, T* object)
    {
        object_to_luaval(L, typeName, object);
        lua_setglobal(L, name);
    }
    void collectGarbage();
    // Releases what the autorelease pool holds.
    static void drainPool();

    cocos2d::LuaStack* stack() { return cocos2d::LuaEngine::getInstance()->getLuaStack(); }

    lua_State* L = nullptr;
    TempDir scratch{"lua-test"};
    std::string tempDir = scratch.path();  // everything the test writes goes here
    std::string resourceRoot = tempDir + "res/";
    std::string writablePath = tempDir + "writable/";
    LogCapture logged;  // the lines logged from the end of SetUp on
};

}  // namespace luatest
