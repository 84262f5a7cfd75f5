// Fuzz target: the engine's script loader on arbitrary script files. The input's
// first byte picks how the file is made — the bytes as they are, the sign
// followed by the bytes (damaged ciphertext), or the bytes enciphered properly
// under the loader's key (so the deciphered text is the fuzzed chunk) — and
// whether it is named .lua or .luac. The loader is reached as `require` reaches
// it, through package.loaders, and only loads: a loaded chunk is never run.
// Whatever the file holds, the loader must answer with a function or an error
// message and leave the Lua stack as it found it.
//
// Enciphered files whose deciphered chunk starts with the byte 0x1b are passed
// over: the loader takes precompiled bytecode from files made with the game's key,
// and LuaJIT does not verify bytecode. Plain files are fuzzed whatever they hold:
// the loader loads them as text only.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include "lauxlib.h"
#include "lua.h"
}

#include "CCLuaEngine.h"
#include "FuzzInput.h"
#include "FuzzSupport.h"
#include "TempDir.h"
#include "platform/CCFileUtils.h"
#include "xxtea.h"

namespace {

const char* const kTarget = "script_loader";
const char kKey[] = "Fz7kQ2";
const char kSign[] = "XXTEA";

lua_State* loaderState()
{
    static lua_State* state = [] {
        cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(fuzzing::scratchDirectory());
        cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->getLuaStack();
        stack->setXXTEAKeyAndSign(kKey, static_cast<int>(std::strlen(kKey)), kSign,
                                  static_cast<int>(std::strlen(kSign)));
        return stack->getLuaState();
    }();
    return state;
}

// True when the loader would hand LuaJIT a deciphered chunk that begins like bytecode.
bool reachesBytecodeReader(const std::string& file)
{
    const size_t signLength = std::strlen(kSign);
    if (file.compare(0, signLength, kSign) != 0)
        return false;
    std::vector<unsigned char> plain;
    const bool deciphered =
        xxtea::decrypt(reinterpret_cast<const unsigned char*>(file.data()) + signLength, file.size() - signLength,
                       reinterpret_cast<const unsigned char*>(kKey), std::strlen(kKey), &plain);
    return deciphered && !plain.empty() && plain[0] == 0x1b;
}

std::string enciphered(const std::string& plain)
{
    std::vector<unsigned char> cipher;
    xxtea::encrypt(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                   reinterpret_cast<const unsigned char*>(kKey), std::strlen(kKey), &cipher);
    return std::string(kSign) + std::string(cipher.begin(), cipher.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lua_State* L = loaderState();
    if (L == nullptr)
        fuzzing::fail(kTarget, "the Lua engine has no state");

    fuzzing::FuzzInput input(data, size);
    const uint8_t choice = input.byte();
    const std::string body = input.rest();
    std::string file;
    switch (choice % 3) {
        case 0:
            file = body;
            break;
        case 1:
            file = std::string(kSign) + body;
            break;
        default:
            file = enciphered(body);
            break;
    }
    if (reachesBytecodeReader(file))
        return 0;
    const bool compiledName = (choice & 0x80) != 0;
    const std::string& root = fuzzing::scratchDirectory();
    // Only one of the two names exists at a time, so the loader takes the one written.
    std::remove((root + (compiledName ? "fuzzmod.lua" : "fuzzmod.luac")).c_str());
    writeFile(root + (compiledName ? "fuzzmod.luac" : "fuzzmod.lua"), file);

    const int top = lua_gettop(L);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    lua_rawgeti(L, -1, 2);  // the engine's loader, after package.preload
    lua_remove(L, -2);
    lua_remove(L, -2);
    lua_pushliteral(L, "fuzzmod");
    const int status = lua_pcall(L, 1, 1, 0);
    if (status == 0 && !lua_isfunction(L, -1))
        fuzzing::fail(kTarget, "the loader found the file but returned no function");
    if (status != 0 && !lua_isstring(L, -1))
        fuzzing::fail(kTarget, "a failed load raised something other than a message");
    lua_pop(L, 1);
    if (lua_gettop(L) != top)
        fuzzing::fail(kTarget, "the Lua stack height changed across a load");

    // Loaded functions are garbage from here on; keep the heap from growing across runs.
    lua_gc(L, LUA_GCSTEP, 64);
    return 0;
}
