// Lua to the development SDK and back: a script's call reaches the SDK, whose
// callbacks, delivered between frames, come back as calls of the Lua globals.
#include <gtest/gtest.h>

#include <string>

#include "ChannelCallbackBridge.h"
#include "ChannelSdk.h"
#include "ChannelTestSupport.h"
#include "HostTestSupport.h"
#include "LogCapture.h"
#include "PlatformManager.h"
#include "tolua++.h"

namespace {

// The non-ASCII part checks that the token crosses in both directions byte for byte.
const std::string kToken = "round-trip-令牌-c0ffee";

class RoundTripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        L = engineLuaState();
        _top = lua_gettop(L);
        settleChannelSdk();
        ChannelSdk::sharedInstance()->setDevelopmentLoginToken(kToken);
        // With Logoff as the close action, closing the user centre logs the user off.
        ChannelSdk::sharedInstance()->setCenterCloseAction(ChannelSdk::CenterCloseAction::Logoff);
        ASSERT_EQ(runLua(L, R"(
            logins = {}
            function platformvalidateOK(code, token) logins[#logins + 1] = { code = code, token = token } end
            logoffs = 0
            function logout() logoffs = logoffs + 1 end
        )"),
                  "");
        _log.start();
        // The platform is started after the Lua globals exist, so callbacks delivered later find
        // them.
        platform_startPlatform();
    }

    void TearDown() override
    {
        settleChannelSdk();
        _log.stop();
        EXPECT_FALSE(_log.contains(kToken)) << "the login token reached the log";
        EXPECT_FALSE(_log.contains(LANTERNFALL_CHANNEL_APP_KEY)) << "the app key reached the log";
        EXPECT_EQ(lua_gettop(L), _top) << "the round trip changed the Lua stack height";
        runLua(L, "platformvalidateOK = nil; logout = nil; logins = nil; logoffs = nil");
        // Puts back the development login token replaced in SetUp.
        ChannelSdk::sharedInstance()->setDevelopmentLoginToken("dev-token");
    }

    lua_State* L = nullptr;
    int _top = 0;
    LogCapture _log;
};

TEST_F(RoundTripTest, ShowLoginFromLuaEndsInPlatformvalidateOKAFewRefreshesLater)
{
    ASSERT_EQ(runLua(L, "PlatformManager:showLogin()"), "");
    // No login may arrive within kLoginRefreshes refreshes. It must come on the very next one.
    runRefreshes(ChannelSdk::kLoginRefreshes);
    EXPECT_EQ(luaEval(L, "#logins"), "0") << "the login came back within the same frames as the request";
    runRefreshes(1);
    ASSERT_EQ(luaEval(L, "#logins"), "1") << "the login did not come back to Lua";
    EXPECT_EQ(luaEval(L, "logins[1].code == 1"), "true");
    EXPECT_EQ(luaEval(L, "logins[1].token"), kToken) << "Lua did not get the SDK's token unchanged";

    ASSERT_EQ(runLua(L, "PlatformManager:autoLogin()"), "");
    // autoLogin follows the same timing, so kLoginRefreshes + 1 refreshes bring the second login.
    runRefreshes(ChannelSdk::kLoginRefreshes + 1);
    EXPECT_EQ(luaEval(L, "#logins"), "2") << "autoLogin did not log in again";
    EXPECT_EQ(luaEval(L, "logoffs"), "0") << "a login called logout";
}

TEST_F(RoundTripTest, UserCentreLogoffCallsLogoutInLua)
{
    ASSERT_EQ(runLua(L, "PlatformManager:showPlatformCenter()"), "");
    // The centre must close only after kCenterRefreshes + 1 refreshes, not earlier.
    runRefreshes(ChannelSdk::kCenterRefreshes);
    EXPECT_EQ(luaEval(L, "logoffs"), "0") << "the centre closed too early";
    runRefreshes(1);
    EXPECT_EQ(luaEval(L, "logoffs"), "1") << "a log-off in the user centre did not call logout";

    ChannelSdk::sharedInstance()->simulateLogoff();
    // Events have their own count: kEventRefreshes + 1 refreshes.
    runRefreshes(ChannelSdk::kEventRefreshes + 1);
    EXPECT_EQ(luaEval(L, "logoffs"), "2") << "a log-off event did not call logout";
}

TEST_F(RoundTripTest, StartLeadsToTheFinishedUpdateCheckLine)
{
    // The update check started by platform_startPlatform in SetUp must finish after
    // kUpdateCheckRefreshes + 1 refreshes.
    runRefreshes(ChannelSdk::kUpdateCheckRefreshes + 1);
    EXPECT_EQ(_log.count("验证游戏版本完毕回调"), 1) << "the start's update check did not finish";
    ChannelSdk::sharedInstance()->simulateWebViewClosed(9);
    runRefreshes(ChannelSdk::kEventRefreshes + 1);
    EXPECT_EQ(_log.count("WebView is closed!"), 1);
}

}  // namespace
