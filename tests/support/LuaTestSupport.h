// Shared helpers of the Lua tests: a fixture with a fresh Lua engine (bindings,
// extensions and file globals), its own resource and writable folders, a log
// recorder, and small helpers to run Lua and files on disk.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CCLuaEngine.h"
#include "LuaClassSupport.h"

namespace luatest {

// Writes bytes to a file, creating the folders on the way.
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
bool exists(const std::string& path);      // lstat: a dangling link exists too
bool isDirectory(const std::string& path);  // lstat: a link to a folder is no folder
void makeDirectories(const std::string& path);
void removeTree(const std::string& path);
std::string makeTempDirectory();

class LuaTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a chunk; "" on success, else "error: <message>".
    std::string run(const std::string& code);
    // The values of `return <expressions>`, each through tostring, joined by ","; with
    // no values "". A Lua error gives "error: <message>".
    std::string eval(const std::string& expressions);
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

    bool logContains(const std::string& text) const;
    std::string logText() const;

    cocos2d::LuaStack* stack() { return cocos2d::LuaEngine::getInstance()->getLuaStack(); }

    lua_State* L = nullptr;
    std::string tempDir;       // everything the test writes goes here; removed afterwards
    std::string resourceRoot;  // tempDir + "res/"
    std::string writablePath;  // tempDir + "writable/"
    std::vector<std::string> logLines;
};

}  // namespace luatest
