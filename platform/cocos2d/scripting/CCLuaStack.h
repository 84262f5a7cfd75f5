// One Lua state with every standard library and the engine's bindings, the
// script loader with its deciphering key, and protected calls into Lua that log
// errors with their traceback.
#pragma once

#include <string>

extern "C" {
#include "lua.h"
}

#include "base/CCRef.h"

NS_CC_BEGIN

class LuaStack : public Ref {
public:
    // Null when no Lua state could be made.
    static LuaStack* create();
    ~LuaStack() override;

    // The allocator, with its user data, of the states made from now on. Null gives
    // the build's own: LuaJIT's allocator, or the C library's heap in sanitizer
    // builds so that they see every Lua block. A state whose allocator refuses its
    // first block is not made, as when memory has run out: getLuaState() is null.
    static void setAllocator(lua_Alloc allocator, void* userData);

    // Null when the state could not be made.
    lua_State* getLuaState() { return _state; }

    // Keeps copies of key and sign. Deciphering is on only when all four are
    // non-null and non-zero; otherwise it is off and any earlier key is dropped.
    void setXXTEAKeyAndSign(const char* key, int keyLen, const char* sign, int signLen);
    void cleanupXXTEAKeyAndSign();
    bool isXXTEAEnabled() const { return _xxteaEnabled; }

    // Loads a chunk as the loader does: a chunk that starts with the sign is
    // deciphered first. Pushes the function, or an error message and returns non-zero.
    // Precompiled bytecode is taken only from enciphered chunks; a plain chunk must be text.
    int luaLoadBuffer(lua_State* L, const char* chunk, size_t chunkSize, const char* chunkName);
    // A chunk without the sign: text only.
    static int loadPlainChunk(lua_State* L, const char* chunk, size_t chunkSize, const char* chunkName);

    // Each returns 0 on success; on a load or run error the message and traceback
    // are logged and a non-zero status is returned.
    // Runs the file through `require`, so a file that already ran does not run again.
    int executeScriptFile(const char* filename);
    int executeString(const char* codes);
    int executeGlobalFunction(const char* functionName);
    // Calls the handler's function with the `numArgs` values on top of the stack (popped).
    int executeFunctionByHandler(int handler, int numArgs);

    // Handlers: Lua functions kept in the registry by id. Ids are unique in the process,
    // so a handler id left over from an earlier state never reaches another function.
    // Takes a function at `lo`; returns its handler id (0 when the value is no function).
    int addHandler(int lo);
    // Pushes the function (nil when unknown).
    void pushHandler(int handler);
    void removeScriptHandler(int handler);

    // Inserts a package loader before the file loaders; the stack is its first upvalue.
    void addLuaLoader(lua_CFunction func);

    // The state is being closed: finalizers must not call back into it.
    bool isClosing() const { return _closing; }

private:
    friend class LuaEngine;  // owns its stack outright, outside the autorelease pool
    LuaStack() = default;
    bool init();
    // Runs the function below `numArgs` arguments under the traceback handler.
    int executeFunction(int numArgs, const char* what);

    lua_State* _state = nullptr;
    bool _closing = false;
    bool _xxteaEnabled = false;
    std::string _xxteaKey;
    std::string _xxteaSign;
};

NS_CC_END
