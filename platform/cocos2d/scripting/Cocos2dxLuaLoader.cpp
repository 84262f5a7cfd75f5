/*
 * This is the package loader that a LuaStack installs with itself as first upvalue. The module
 * name becomes a base path, and FileUtils is asked for ".luac", then ".lua". The first file that
 * exists is loaded: the stack deciphers it when it carries the sign, and with no stack it is
 * loaded as plain text. A missing module returns the list of files tried, and a read or load error
 * is raised naming the module and the file.
 */
#include "Cocos2dxLuaLoader.h"

#include <string>

extern "C" {
#include "lauxlib.h"
}

#include "CCLuaStack.h"
#include "base/CCData.h"
#include "platform/CCFileUtils.h"

namespace {

bool endsWith(const std::string& s, const char* suffix, size_t suffixLen)
{
    return s.size() >= suffixLen && s.compare(s.size() - suffixLen, suffixLen, suffix) == 0;
}

// "src.game.main", "src/game/main.lua" and "src/game/main.luac" all name "src/game/main".
std::string moduleBasePath(const char* name)
{
    std::string path(name);
    if (endsWith(path, ".luac", 5))
        path.resize(path.size() - 5);
    else if (endsWith(path, ".lua", 4))
        path.resize(path.size() - 4);
    for (char& c : path) {
        if (c == '.')
            c = '/';
    }
    return path;
}

}  // namespace

int cocos2dx_lua_loader(lua_State* L)
{
    auto* stack = static_cast<cocos2d::LuaStack*>(lua_touserdata(L, lua_upvalueindex(1)));
    const char* name = luaL_checkstring(L, 1);

    int status = 0;
    bool found = false;
    {
        cocos2d::FileUtils* fileUtils = cocos2d::FileUtils::getInstance();
        const std::string base = moduleBasePath(name);
        std::string tried;
        for (const char* extension : {".luac", ".lua"}) {
            const std::string relative = base + extension;
            cocos2d::Data data;
            const cocos2d::FileUtils::Status read = fileUtils->getContents(relative, &data);
            if (read == cocos2d::FileUtils::Status::NotExists) {
                // Nothing there, or something that is no file (a folder): search on.
                tried += "\n\tno file '" + relative + "'";
                continue;
            }
            // The first file that exists ends the search: a .luac that cannot be read or loaded is
            // reported, and the .lua beside it is not tried.
            found = true;
            if (read != cocos2d::FileUtils::Status::OK) {
                // Found but not read: a load error, never an empty chunk.
                lua_pushfstring(L, "cannot read %s%s", relative.c_str(),
                                read == cocos2d::FileUtils::Status::TooLarge ? ": it is over the read limit" : "");
                status = LUA_ERRFILE;
            } else {
                const std::string chunkName = "@" + relative;
                const char* bytes = reinterpret_cast<const char*>(data.getBytes());
                // Without a stack no key is known, so only a text chunk is accepted.
                if (stack != nullptr)
                    status = stack->luaLoadBuffer(L, bytes, data.getSize(), chunkName.c_str());
                else
                    status = cocos2d::LuaStack::loadPlainChunk(L, bytes, data.getSize(), chunkName.c_str());
            }
            if (status != 0) {
                lua_pushfstring(L, "error loading module '%s' from file '%s':\n\t%s", name, relative.c_str(),
                                lua_tostring(L, -1));
                // Drops the original message, so only the wrapped one stays on the stack.
                lua_remove(L, -2);
            }
            break;
        }
        // A string in place of a function tells require that this loader has no such module, and
        // require adds these lines to its not-found message.
        if (!found)
            lua_pushlstring(L, tried.data(), tried.size());
    }
    if (status != 0)
        return lua_error(L);  // raised once no local with a destructor is left
    return 1;
}
