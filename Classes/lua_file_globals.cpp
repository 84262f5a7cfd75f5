#include "lua_file_globals.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "LuaBasicConversions.h"
#include "platform/CCFileUtils.h"
#include "tolua++.h"

namespace {

// Paths that `rm -r` refuses: a last component of "." or "..", and the root itself.
// Removing them would take the working directory, a parent or the whole file system.
bool isRefusedPath(const std::string& path)
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const size_t slash = trimmed.rfind('/');
    const std::string last = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    if (last == "." || last == ".." || trimmed == "/")
        return true;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr && std::string(resolved) == "/";
}

// Visited children first (FTW_DEPTH), links reported as links (FTW_PHYS).
int removeEntry(const char* path, const struct stat*, int typeflag, struct FTW*)
{
    if (typeflag == FTW_DP || typeflag == FTW_DNR)
        rmdir(path);
    else
        unlink(path);
    return 0;  // go on: remove as much as can be removed
}

}  // namespace

int lua_createDownloadDir(lua_State* L)
{
    if (L == nullptr)
        return 0;
    if (lua_gettop(L) != 0)
        return 0;
    const std::string path = cocos2d::FileUtils::getInstance()->getWritablePath() + "tmpdir";
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        mkdir(path.c_str(), 0777);
    lua_pushlstring(L, path.data(), path.size());
    return 1;
}

int lua_deleteDownloadDir(lua_State* L)
{
    if (L == nullptr)
        return 0;
    if (lua_gettop(L) != 1)
        return 0;
    std::string path;
    if (!luaval_to_std_string(L, 1, &path) || path.empty() || path.find('\0') != std::string::npos ||
        isRefusedPath(path))
        return 0;
    nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    return 0;
}

int lua_addSearchPath(lua_State* L)
{
    if (L == nullptr)
        return 0;
    if (lua_gettop(L) != 2)
        return 0;
    std::string path;
    if (!luaval_to_std_string(L, 1, &path))
        return 0;
    path.resize(std::strlen(path.c_str()));  // the text up to its first NUL, as Lua's C string view gives it
    const bool front = tolua_toboolean(L, 2, 0) != 0;
    cocos2d::FileUtils::getInstance()->addSearchPath(path, front);
    return 0;
}

int register_file_globals(lua_State* L)
{
    if (L == nullptr)
        return 0;
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_function(L, "createDownloadDir", lua_createDownloadDir);
    tolua_function(L, "deleteDownloadDir", lua_deleteDownloadDir);
    tolua_function(L, "addSearchPath", lua_addSearchPath);
    tolua_endmodule(L);
    return 0;
}
