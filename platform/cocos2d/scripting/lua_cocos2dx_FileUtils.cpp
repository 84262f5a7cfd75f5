// cc.FileUtils.
#include "LuaBasicConversions.h"
#include "LuaClassSupport.h"
#include "lua_cocos2dx_bindings.h"

#include "platform/CCFileUtils.h"

using cocos2d::FileUtils;

namespace {

// Lua type name for this class, used by every error helper call and by the singleton push in this
// file.
constexpr const char* kFileUtils = "cc.FileUtils";

int lua_cocos2dx_FileUtils_getInstance(lua_State* L)
{
    // Only the colon call on the class table passes. cc.FileUtils:getInstance() leaves one value
    // on the stack. cc.FileUtils.getInstance() leaves none and is rejected, and so is any extra
    // argument.
    if (!lua_istable(L, 1) || lua_gettop(L) != 1)
        return luaval_argument_error(L, kFileUtils, "getInstance", "cc.FileUtils:getInstance()");
    singleton_to_luaval(L, kFileUtils, FileUtils::getInstance());
    return 1;
}

int lua_cocos2dx_FileUtils_getWritablePath(lua_State* L)
{
    auto* self = luaval_to_object<FileUtils>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kFileUtils, "getWritablePath");
    // Index 1 holds the instance, so arguments start at index 2 and argc counts only those.
    // fs:getWritablePath() gives argc 0.
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaval_argument_error(L, kFileUtils, "getWritablePath", "0");
    const std::string path = self->getWritablePath();
    // The string is pushed with its length, so the Lua string keeps every byte of the path,
    // embedded zeros included.
    lua_pushlstring(L, path.data(), path.size());
    return 1;
}

// An array of the search paths, front first.
int lua_cocos2dx_FileUtils_getSearchPaths(lua_State* L)
{
    auto* self = luaval_to_object<FileUtils>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kFileUtils, "getSearchPaths");
    const int argc = lua_gettop(L) - 1;
    if (argc != 0)
        return luaval_argument_error(L, kFileUtils, "getSearchPaths", "0");
    ccvector_std_string_to_luaval(L, self->getSearchPaths());
    return 1;
}

int lua_cocos2dx_FileUtils_fullPathForFilename(lua_State* L)
{
    auto* self = luaval_to_object<FileUtils>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kFileUtils, "fullPathForFilename");
    const int argc = lua_gettop(L) - 1;
    // lua_type must be exactly LUA_TSTRING, so a number such as 42 is refused rather than coerced
    // to a string.
    if (argc != 1 || lua_type(L, 2) != LUA_TSTRING)
        return luaval_argument_error(L, kFileUtils, "fullPathForFilename", "a file name");
    size_t len = 0;
    const char* name = lua_tolstring(L, 2, &len);
    // The std::string is built from the length lua_tolstring reported, so names with embedded
    // zeros are not cut short.
    const std::string path = self->fullPathForFilename(std::string(name, len));
    lua_pushlstring(L, path.data(), path.size());
    return 1;
}

int lua_cocos2dx_FileUtils_isFileExist(lua_State* L)
{
    auto* self = luaval_to_object<FileUtils>(L, 1);
    if (self == nullptr)
        return luaval_self_error(L, kFileUtils, "isFileExist");
    const int argc = lua_gettop(L) - 1;
    if (argc != 1 || lua_type(L, 2) != LUA_TSTRING)
        return luaval_argument_error(L, kFileUtils, "isFileExist", "a file name");
    size_t len = 0;
    const char* name = lua_tolstring(L, 2, &len);
    // The C++ bool becomes a Lua boolean, so a missing file yields false, not nil.
    lua_pushboolean(L, self->isFileExist(std::string(name, len)));
    return 1;
}

}  // namespace

void lua_register_cocos2dx_FileUtils(lua_State* L)
{
    // The base-class string is empty, so cc.FileUtils gets its methods only from this list.
    luaval_register_class<FileUtils>(L, "FileUtils", kFileUtils, "", false,
                                     {
                                         {"getInstance", lua_cocos2dx_FileUtils_getInstance},
                                         {"getWritablePath", lua_cocos2dx_FileUtils_getWritablePath},
                                         {"getSearchPaths", lua_cocos2dx_FileUtils_getSearchPaths},
                                         {"fullPathForFilename", lua_cocos2dx_FileUtils_fullPathForFilename},
                                         {"isFileExist", lua_cocos2dx_FileUtils_isFileExist},
                                     });
}
