#include "LuaTestSupport.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/CCAutoreleasePool.h"
#include "base/CCConsole.h"
#include "lua_engine_class_extensions.h"
#include "lua_file_globals.h"
#include "platform/CCFileUtils.h"

namespace luatest {

namespace {

int removeOne(const char* path, const struct stat*, int typeflag, struct FTW*)
{
    if (typeflag == FTW_DP)
        rmdir(path);
    else
        unlink(path);
    return 0;
}

}  // namespace

void makeDirectories(const std::string& path)
{
    for (size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
        const std::string prefix = path.substr(0, pos);
        if (!prefix.empty())
            mkdir(prefix.c_str(), 0755);
        if (pos == std::string::npos)
            break;
    }
}

void writeFile(const std::string& path, const std::string& bytes)
{
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0)
        makeDirectories(path.substr(0, slash));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "could not write the test file " << path;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void removeTree(const std::string& path)
{
    nftw(path.c_str(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
}

std::string makeTempDirectory()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/lua-test-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    return made ? std::string(made) + "/" : std::string();
}

void LuaTest::SetUp()
{
    tempDir = makeTempDirectory();
    ASSERT_FALSE(tempDir.empty()) << "no temporary folder";
    resourceRoot = tempDir + "res/";
    writablePath = tempDir + "writable/";
    makeDirectories(resourceRoot);
    makeDirectories(writablePath);
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(resourceRoot);
    cocos2d::FileUtils::getInstance()->setWritablePath(writablePath);

    cocos2d::LuaEngine::destroyInstance();
    L = cocos2d::LuaEngine::getInstance()->getLuaStack()->getLuaState();
    ASSERT_NE(L, nullptr) << "the Lua engine made no state";
    register_engine_class_extensions(L);
    register_file_globals(L);
    cocos2d::setLogSink([this](const std::string& line) { logLines.push_back(line); });
}

void LuaTest::TearDown()
{
    cocos2d::setLogSink(nullptr);
    cocos2d::LuaEngine::destroyInstance();
    drainPool();
    if (!tempDir.empty())
        removeTree(tempDir);
}

namespace {

std::string runChunk(lua_State* L, const std::string& code, bool values)
{
    const int top = lua_gettop(L);
    std::string result;
    if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
        const char* message = lua_tostring(L, -1);
        result = std::string("error: ") + (message ? message : "?");
    } else if (values) {
        const int count = lua_gettop(L) - top;
        for (int i = 1; i <= count; ++i) {
            lua_getglobal(L, "tostring");
            lua_pushvalue(L, top + i);
            lua_call(L, 1, 1);
            if (i > 1)
                result += ",";
            result += lua_tostring(L, -1);
            lua_pop(L, 1);
        }
    }
    lua_settop(L, top);
    return result;
}

}  // namespace

std::string LuaTest::run(const std::string& code)
{
    return runChunk(L, code, false);
}

std::string LuaTest::eval(const std::string& expressions)
{
    return runChunk(L, "return " + expressions, true);
}

void LuaTest::collectGarbage()
{
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
}

void LuaTest::drainPool()
{
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

bool LuaTest::logContains(const std::string& text) const
{
    for (const std::string& line : logLines) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

std::string LuaTest::logText() const
{
    std::string all;
    for (const std::string& line : logLines)
        all += line + "\n";
    return all;
}

}  // namespace luatest
