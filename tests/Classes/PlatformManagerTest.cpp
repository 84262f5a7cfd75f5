// PlatformManager and its Lua class: which SDK requests each call makes, the
// one-value rule of the Lua functions, and how the class is registered.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "ChannelCallbackBridge.h"
#include "ChannelSdk.h"
#include "ChannelTestSupport.h"
#include "HostTestSupport.h"
#include "LogCapture.h"
#include "LuaBasicConversions.h"
#include "PlatformManager.h"
#include "lua_PlatformManager.h"

namespace {

// The build's channel app key. TearDown fails the test if any captured log line contains it. The
// start test checks that each setAppIdAndKey record holds exactly this value.
const std::string kAppKey = LANTERNFALL_CHANNEL_APP_KEY;
// The log line counted once for each finished update check in the start test. The string is
// compared as it stands, so it must match the SDK's log text exactly.
const char* const kUpdateLine = "验证游戏版本完毕回调";

// All tests share the engine's Lua state. Each test starts and ends with the channel SDK settled
// and the log being captured, and must leave the Lua stack at the height it found.
class PlatformManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        L = engineLuaState();
        // The state is shared rather than created for each test, so a value leaked onto the stack
        // by any binding shows up as a height change in TearDown.
        _top = lua_gettop(L);
        // Settling before capture starts keeps work left over from earlier tests out of this
        // test's log and request record.
        settleChannelSdk();
        _log.start();
    }

    void TearDown() override
    {
        _log.stop();
        EXPECT_FALSE(_log.contains(kAppKey)) << "the app key reached the log";
        EXPECT_EQ(lua_gettop(L), _top) << "the Lua stack height changed";
        settleChannelSdk();
    }

    static std::vector<std::string> requestNames()
    {
        std::vector<std::string> names;
        // Each record becomes "target.name" in the order the requests were made, so a whole
        // sequence compares in one EXPECT_EQ.
        for (const auto& r : ChannelSdk::sharedInstance()->getRecord())
            names.push_back(r.target + "." + r.name);
        return names;
    }

    lua_State* L = nullptr;
    int _top = 0;
    LogCapture _log;
};

TEST_F(PlatformManagerTest, LuaFunctionsActOnExactlyOneValueAndReturnNothing)
{
    const std::vector<std::string> showLogin = {"ChannelSdk.logout", "ChannelSdk.showLogin"};
    const std::vector<std::string> autoLogin = {"ChannelSdk.showLogin"};
    const std::vector<std::string> center = {"ChannelSdk.showCenter"};
    const std::vector<std::string> none;
    struct Case {
        const char* call;
        std::vector<std::string> requests;
    };
    // Colon syntax passes the class as one argument, and dot syntax with exactly one argument of
    // any value, nil included, is accepted too. Zero arguments, or two or more, make no request.
    // For example, "PlatformManager:showLogin(1)" passes two values and
    // "PlatformManager.showLogin()" passes none.
    const Case cases[] = {
        {"PlatformManager:showLogin()", showLogin},
        {"PlatformManager.showLogin(nil)", showLogin},
        {"PlatformManager.showLogin('anything')", showLogin},
        {"PlatformManager.showLogin()", none},
        {"PlatformManager:showLogin(1)", none},
        {"PlatformManager.showLogin(nil, nil, nil)", none},
        {"PlatformManager:autoLogin()", autoLogin},
        {"PlatformManager.autoLogin(nil)", autoLogin},
        {"PlatformManager.autoLogin()", none},
        {"PlatformManager:autoLogin({})", none},
        {"PlatformManager:showPlatformCenter()", center},
        {"PlatformManager.showPlatformCenter(false)", center},
        {"PlatformManager.showPlatformCenter()", none},
        {"PlatformManager:showPlatformCenter(true)", none},
        {"PlatformManager.startPlatform()", none},
        {"PlatformManager:startPlatform(1, 2)", none},
    };
    for (const auto& c : cases) {
        // Clearing the record and restarting capture for each case ties every request and log line
        // to one call.
        ChannelSdk::sharedInstance()->clearRecord();
        _log.start();
        // select('#', ...) counts the values returned, so returning nothing is told apart from
        // returning nil.
        EXPECT_EQ(luaEval(L, std::string("select('#', ") + c.call + ")"), "0") << c.call << " returned values";
        EXPECT_EQ(requestNames(), c.requests) << c.call << " made the wrong SDK requests";
        EXPECT_TRUE(_log.lines().empty()) << c.call << " logged something";
        settleChannelSdk();
    }
    // The parentheses truncate the call to one value, which prints as nil whether the function
    // returned nothing or nil.
    EXPECT_EQ(luaEval(L, "(PlatformManager:autoLogin())"), "nil") << "autoLogin gave the script a value";
}

TEST_F(PlatformManagerTest, StartPlatformRunsTheSixStepsAgainOnEveryCall)
{
    ChannelSdk* sdk = ChannelSdk::sharedInstance();
    // Settings the start sequence must put back.
    sdk->setLongConnection(false);
    sdk->setLogoutShowsLogin(true);
    sdk->setDelegate(nullptr);
    sdk->clearRecord();

    // The launch path's C++ entry runs first, then the Lua function, so the record should hold the
    // six steps twice.
    platform_startPlatform();
    EXPECT_EQ(runLua(L, "PlatformManager:startPlatform()"), "");

    const std::vector<std::string> step = {
        "ChannelSdk.setAppIdAndKey(" + std::to_string(LANTERNFALL_CHANNEL_APP_ID) + ", <redacted>)",
        "ChannelSdk.setLogEnabled(false)",
        "ChannelSdk.setLongConnection(true)",
        "ChannelSdk.setLogoutShowsLogin(false)",
        "ChannelSdk.setDelegate(<delegate>)",
        "ChannelSdkUI.checkGameUpdate()",
    };
    const auto& record = sdk->getRecord();
    // That is 2 × 6 = 12 records. Record i compares with step i % 6, so record 7 compares with
    // setLogEnabled, the second step.
    ASSERT_EQ(record.size(), 2 * step.size()) << "launch and script start did not make six requests each";
    for (size_t i = 0; i < record.size(); ++i) {
        EXPECT_EQ(record[i].printable(), step[i % step.size()]) << "start step " << i % step.size() + 1 << " is wrong";
    }
    // Bases 0 and 6 are the first record of each run. base + 4 is setDelegate, the fifth step.
    for (size_t base : {size_t{0}, step.size()}) {
        // printable() hides the key, so the real key is checked on the record's field instead.
        EXPECT_EQ(record[base].appKey, kAppKey) << "the SDK was not given the build's app key";
        EXPECT_EQ(record[base + 4].delegate, ChannelCallbackBridge::Instance()) << "the bridge was not registered";
    }
    EXPECT_EQ(sdk->getDelegate(), ChannelCallbackBridge::Instance()) << "the bridge is not the SDK's delegate";
    EXPECT_EQ(sdk->getAppId(), LANTERNFALL_CHANNEL_APP_ID);
    EXPECT_FALSE(sdk->isLogEnabled());
    EXPECT_TRUE(sdk->isLongConnection());
    EXPECT_FALSE(sdk->isLogoutShowsLogin());

    // Running one refresh more than the SDK needs ensures both update checks started above have
    // finished before their log lines are counted.
    runRefreshes(ChannelSdk::kUpdateCheckRefreshes + 1);
    EXPECT_EQ(_log.count(kUpdateLine), 2) << "each start did not lead to its own finished update check";
}

TEST_F(PlatformManagerTest, ClassTableHasTheFourFunctionsAndNoConstructorOrCollector)
{
    EXPECT_EQ(luaEval(L, "type(PlatformManager)"), "table");
    EXPECT_EQ(luaEval(L, "PlatformManager == debug.getregistry()['PlatformManager']"), "true")
        << "the class table is not the registered type \"PlatformManager\"";
    for (const char* name : {"startPlatform", "showPlatformCenter", "showLogin", "autoLogin"})
        EXPECT_EQ(luaEval(L, std::string("type(rawget(PlatformManager, '") + name + "'))"), "function")
            << name << " is missing";
    // rawget looks only at the class table itself, so none of these may be stored there directly.
    for (const char* name : {"new", "create", ".call", ".collector"})
        EXPECT_EQ(luaEval(L, std::string("rawget(PlatformManager, '") + name + "')"), "nil")
            << "the class has " << name;
    EXPECT_EQ(luaEval(L, "PlatformManager.new"), "nil") << "scripts can reach a constructor";
    // pcall returns false when calling the table raises an error, and here that means no object
    // was made.
    EXPECT_EQ(luaEval(L, "(pcall(PlatformManager))"), "false") << "calling the class table made an object";
}

TEST_F(PlatformManagerTest, RegistrationSetsTheTypeMapsOverwritingOldEntries)
{
    // The type maps use the mangled name that the Itanium C++ ABI gives (length 15, then the
    // name). This check pins that form.
    EXPECT_STREQ(typeid(PlatformManager).name(), "15PlatformManager")
        << "the type-map key no longer matches the class's run-time type name";
    // The stale values show that registering again overwrites existing entries rather than keeping
    // the first ones.
    g_luaType["15PlatformManager"] = "stale";
    g_typeCast["PlatformManager"] = "stale";
    const int top = lua_gettop(L);
    // Registration returns 1 and must pop everything it pushed.
    EXPECT_EQ(register_all_PlatformManager(L), 1);
    EXPECT_EQ(lua_gettop(L), top) << "registration left values on the stack";
    EXPECT_EQ(g_luaType["15PlatformManager"], "PlatformManager");
    EXPECT_EQ(g_typeCast["PlatformManager"], "PlatformManager");
    EXPECT_EQ(luaEval(L, "select('#', PlatformManager:autoLogin())"), "0")
        << "the class stopped working after registering again";
}

TEST_F(PlatformManagerTest, SingletonsAreTheSameObjectOnEveryCall)
{
    // getInstance is called twice; equal pointers mean no new object was made by the second call.
    EXPECT_EQ(PlatformManager::getInstance(), PlatformManager::getInstance());
    EXPECT_NE(PlatformManager::getInstance(), nullptr);
    EXPECT_EQ(ChannelCallbackBridge::Instance(), ChannelCallbackBridge::Instance());
}

}  // namespace
