#include "CCLuaStack.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include "lauxlib.h"
#include "lualib.h"

// LuaSocket's C parts.
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
}

#include "Cocos2dxLuaLoader.h"
#include "LuaScriptHandlers.h"
#include "LuaSocketScripts.h"
#include "base/CCConsole.h"
#include "lua_cocos2dx_bindings.h"
#include "tolua++.h"
#include "xxtea.h"

NS_CC_BEGIN

namespace {

lua_Alloc s_allocator = nullptr;
void* s_allocatorData = nullptr;

#ifdef LANTERNFALL_SYSTEM_ALLOCATOR
// The C library's heap, so that sanitizers see every Lua allocation.
void* systemAllocator(void*, void* block, size_t, size_t newSize)
{
    if (newSize == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, newSize);
}
#endif

// A state on the allocator set, or else on the build's own.
lua_State* newState()
{
    if (s_allocator != nullptr)
        return lua_newstate(s_allocator, s_allocatorData);
#ifdef LANTERNFALL_SYSTEM_ALLOCATOR
    if (lua_State* L = lua_newstate(systemAllocator, nullptr))
        return L;
    // Some LuaJIT builds only run on their own allocator.
    log("LuaStack: the system allocator was refused; using LuaJIT's own");
#endif
    return luaL_newstate();
}

// Registry key of the error handler below. It is made once with the state, so a
// call pushes it without asking for memory: a call into Lua must not fail
// unprotected before it starts, even when memory has run out.
char s_tracebackKey;

// Error handler of every protected call: the message followed by the Lua traceback.
int tracebackHandler(lua_State* L)
{
    const char* message = lua_tostring(L, 1);
    if (message == nullptr) {
        if (!lua_isnoneornil(L, 1) && luaL_callmeta(L, 1, "__tostring") && lua_isstring(L, -1))
            return 1;
        lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        message = lua_tostring(L, -1);
    }
    luaL_traceback(L, L, message, 1);
    return 1;
}

// print: the arguments through tostring, tab-separated, as one engine log line.
int luaPrint(lua_State* L)
{
    const int n = lua_gettop(L);
    bool failed = false;
    {
        std::string line;
        lua_getglobal(L, "tostring");
        for (int i = 1; i <= n && !failed; ++i) {
            lua_pushvalue(L, -1);
            lua_pushvalue(L, i);
            lua_call(L, 1, 1);
            size_t len = 0;
            const char* s = lua_tolstring(L, -1, &len);
            if (s == nullptr) {
                failed = true;
                break;
            }
            if (i > 1)
                line += '\t';
            line.append(s, len);
            lua_pop(L, 1);
        }
        if (!failed)
            log("%s", line.c_str());
    }
    if (failed)
        return luaL_error(L, LUA_QL("tostring") " must return a string to " LUA_QL("print"));
    return 0;
}

// `require` finds modules through package.preload and the loaders the engine adds
// (the game's search paths) only. LuaJIT's own searchers would look in the folder
// the host was started from and in system folders, for Lua files and native
// libraries alike. The libraries themselves stay open: package.loadlib, ffi and
// os.execute still work for a script that calls them on purpose.
void closeModuleSearch(lua_State* L)
{
    lua_getglobal(L, "package");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "path");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    lua_getfield(L, -1, "loaders");
    // LuaJIT's searchers in order: preload, Lua files, C libraries, all-in-one C
    // libraries. Only the first stays.
    for (int i = static_cast<int>(lua_objlen(L, -1)); i > 1; --i) {
        lua_pushnil(L);
        lua_rawseti(L, -2, i);
    }
    lua_pop(L, 2);
}

// Preload function of a compiled-in LuaSocket script; called as a file loader is,
// with the module name.
int loadLuaSocketScript(lua_State* L)
{
    const auto* script = static_cast<const LuaSocketScript*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(script->source), script->size, script->chunkName) != 0)
        return lua_error(L);
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    return 1;
}

void preloadLuaSocket(lua_State* L)
{
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, luaopen_socket_core);
    lua_setfield(L, -2, "socket.core");
    lua_pushcfunction(L, luaopen_mime_core);
    lua_setfield(L, -2, "mime.core");
    for (size_t i = 0; i < kLuaSocketScriptCount; ++i) {
        lua_pushlightuserdata(L, const_cast<LuaSocketScript*>(&kLuaSocketScripts[i]));
        lua_pushcclosure(L, loadLuaSocketScript, 1);
        lua_setfield(L, -2, kLuaSocketScripts[i].module);
    }
    lua_pop(L, 2);
}

}  // namespace

LuaStack* LuaStack::create()
{
    LuaStack* stack = new LuaStack();
    stack->init();
    stack->autorelease();
    return stack;
}

void LuaStack::setAllocator(lua_Alloc allocator, void* userData)
{
    s_allocator = allocator;
    s_allocatorData = userData;
}

bool LuaStack::init()
{
    _state = newState();
    if (_state == nullptr)
        return false;
    luaL_openlibs(_state);
    closeModuleSearch(_state);
    preloadLuaSocket(_state);
    tolua_open(_state);
    lua_register(_state, "print", luaPrint);
    lua_pushlightuserdata(_state, &s_tracebackKey);
    lua_pushcfunction(_state, tracebackHandler);
    lua_rawset(_state, LUA_REGISTRYINDEX);
    register_all_cocos2dx(_state);
    register_all_cocos2dx_studio(_state);
    addLuaLoader(cocos2dx_lua_loader);
    lua_settop(_state, 0);
    return true;
}

LuaStack::~LuaStack()
{
    if (_state != nullptr) {
        _closing = true;
        lua_close(_state);
        _state = nullptr;
    }
    cleanupXXTEAKeyAndSign();
}

void LuaStack::setXXTEAKeyAndSign(const char* key, int keyLen, const char* sign, int signLen)
{
    cleanupXXTEAKeyAndSign();
    if (key == nullptr || keyLen <= 0 || sign == nullptr || signLen <= 0)
        return;
    _xxteaKey.assign(key, static_cast<size_t>(keyLen));
    _xxteaSign.assign(sign, static_cast<size_t>(signLen));
    _xxteaEnabled = true;
}

void LuaStack::cleanupXXTEAKeyAndSign()
{
    // Overwritten before release: the key should not linger in freed memory.
    std::fill(_xxteaKey.begin(), _xxteaKey.end(), '\0');
    _xxteaKey.clear();
    _xxteaSign.clear();
    _xxteaEnabled = false;
}

int LuaStack::luaLoadBuffer(lua_State* L, const char* chunk, size_t chunkSize, const char* chunkName)
{
    if (_xxteaEnabled && chunkSize >= _xxteaSign.size() &&
        std::memcmp(chunk, _xxteaSign.data(), _xxteaSign.size()) == 0) {
        std::vector<unsigned char> plain;
        const bool ok = xxtea::decrypt(
            reinterpret_cast<const unsigned char*>(chunk) + _xxteaSign.size(), chunkSize - _xxteaSign.size(),
            reinterpret_cast<const unsigned char*>(_xxteaKey.data()), _xxteaKey.size(), &plain);
        if (!ok) {
            lua_pushfstring(L, "%s: enciphered data is truncated, damaged or made with another key",
                            chunkName[0] == '@' ? chunkName + 1 : chunkName);
            return LUA_ERRSYNTAX;
        }
        // Made with the game's key: text or precompiled bytecode alike.
        return luaL_loadbufferx(L, reinterpret_cast<const char*>(plain.data()), plain.size(), chunkName, "bt");
    }
    return loadPlainChunk(L, chunk, chunkSize, chunkName);
}

int LuaStack::loadPlainChunk(lua_State* L, const char* chunk, size_t chunkSize, const char* chunkName)
{
    // A plain chunk is loaded as text only. LuaJIT does not verify bytecode, so a
    // damaged or foreign precompiled file would crash the process in its reader;
    // precompiled scripts are shipped enciphered, where the key vouches for them.
    return luaL_loadbufferx(L, chunk, chunkSize, chunkName, "t");
}

int LuaStack::executeFunction(int numArgs, const char* what)
{
    lua_State* L = _state;
    const int functionIndex = lua_gettop(L) - numArgs;
    lua_pushlightuserdata(L, &s_tracebackKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_insert(L, functionIndex);
    // Running out of memory inside the call comes back here as an error status
    // ("not enough memory"), logged like any other.
    const int status = lua_pcall(L, numArgs, 0, functionIndex);
    if (status != 0) {
        log("[LUA ERROR] %s: %s", what, lua_tostring(L, -1) ? lua_tostring(L, -1) : "(no message)");
        lua_pop(L, 1);
    }
    lua_remove(L, functionIndex);
    return status;
}

int LuaStack::executeScriptFile(const char* filename)
{
    if (_state == nullptr || filename == nullptr)
        return 1;
    // require through the function itself: the file name is never parsed as code.
    lua_getglobal(_state, "require");
    lua_pushstring(_state, filename);
    return executeFunction(1, filename);
}

int LuaStack::executeString(const char* codes)
{
    if (_state == nullptr || codes == nullptr)
        return 1;
    const int status = luaL_loadbuffer(_state, codes, std::strlen(codes), "[string]");
    if (status != 0) {
        log("[LUA ERROR] [string]: %s", lua_tostring(_state, -1));
        lua_pop(_state, 1);
        return status;
    }
    return executeFunction(0, "[string]");
}

int LuaStack::executeGlobalFunction(const char* functionName)
{
    if (_state == nullptr || functionName == nullptr)
        return 1;
    lua_getglobal(_state, functionName);
    if (!lua_isfunction(_state, -1)) {
        log("[LUA ERROR] global function '%s' does not exist", functionName);
        lua_pop(_state, 1);
        return 1;
    }
    return executeFunction(0, functionName);
}

int LuaStack::addHandler(int lo)
{
    return _state ? luaval_add_handler(_state, lo) : 0;
}

void LuaStack::pushHandler(int handler)
{
    luaval_push_handler(_state, handler);
}

void LuaStack::removeScriptHandler(int handler)
{
    if (_state == nullptr || _closing)
        return;
    luaval_remove_handler(_state, handler);
}

int LuaStack::executeFunctionByHandler(int handler, int numArgs)
{
    if (_state == nullptr)
        return 1;
    // The handler table, the function and the error handler: room for them is
    // checked before anything is pushed.
    if (!lua_checkstack(_state, 3)) {
        log("[LUA ERROR] handler %d: no room on the Lua stack", handler);
        lua_pop(_state, numArgs);
        return 1;
    }
    pushHandler(handler);
    if (!lua_isfunction(_state, -1)) {
        // A handler of an earlier state, or one already removed: nothing to call.
        lua_pop(_state, 1 + numArgs);
        return 1;
    }
    lua_insert(_state, -(numArgs + 1));
    char what[32];
    std::snprintf(what, sizeof what, "handler %d", handler);
    return executeFunction(numArgs, what);
}

void LuaStack::addLuaLoader(lua_CFunction func)
{
    if (_state == nullptr || func == nullptr)
        return;
    lua_State* L = _state;
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2);
        return;
    }
    // After package.preload (so preloaded modules still win), before any other loader.
    const int count = static_cast<int>(lua_objlen(L, -1));
    for (int i = count; i >= 2; --i) {
        lua_rawgeti(L, -1, i);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, func, 1);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);
}

NS_CC_END
