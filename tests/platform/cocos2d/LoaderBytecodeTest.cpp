// A damaged precompiled script, found by the script-loader fuzz target: these 53
// bytes end the process inside LuaJIT's bytecode reader, which verifies nothing.
// The loader takes a plain chunk as text only, so such a file (.lua or .luac)
// must fail to load with a message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" {
#include "lua.h"
}

#include "CCLuaEngine.h"
#include "TempDir.h"
#include "platform/CCFileUtils.h"

namespace {

const unsigned char kDamagedBytecode[] = {
    0x1b, 0x4c, 0x4a, 0x02, 0x8d, 0x00, 0x00, 0x1b, 0x4c, 0x4a, 0x8a, 0x8a, 0x8a, 0x8a, 0x8a, 0x8a, 0x8a, 0x8a,
    0x8a, 0x8a, 0x8a, 0x8a, 0x8a, 0x8a, 0x8a, 0x8a, 0x8a, 0x02, 0x8d, 0x1b, 0x4c, 0x4a, 0x02, 0x8d, 0x00, 0x00,
    0x1b, 0x4c, 0x4a, 0x8a, 0x8a, 0x8a, 0x8a, 0x8a, 0x8a, 0x8a, 0x8a, 0x8a, 0x8a, 0x8a, 0x8a, 0x8a,
};

// Runs in the death test's child: loads the file through the engine's loader as
// `require` would, then removes its folder and exits normally whatever the load answered.
void loadDamagedScript(const TempDir& root)
{
    root.write("damaged.luac", std::string(reinterpret_cast<const char*>(kDamagedBytecode), sizeof kDamagedBytecode));
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(root.path());
    lua_State* L = cocos2d::LuaEngine::getInstance()->getLuaStack()->getLuaState();
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    lua_rawgeti(L, -1, 2);
    lua_pushliteral(L, "damaged");
    const int status = lua_pcall(L, 1, 1, 0);
    std::error_code ignored;
    std::filesystem::remove_all(root.path(), ignored);
    std::_Exit(status == 0 ? 1 : 0);  // a damaged file must be refused with an error
}

TEST(LoaderBytecode, DamagedBytecodeFailsToLoadInsteadOfEndingTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir root;
    EXPECT_EXIT(loadDamagedScript(root), ::testing::ExitedWithCode(0), "")
        << "a damaged precompiled script must fail to load with a message, not crash the host";
}

}  // namespace
