// The callback bridge: SDK callbacks become calls of the Lua globals
// platformvalidateOK and logout, the other callbacks log a line or nothing, and
// the Lua stack is left as it was found.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ChannelCallbackBridge.h"
#include "ChannelTestSupport.h"
#include "HostTestSupport.h"
#include "LogCapture.h"
#include "tolua++.h"

namespace {

// The single line the bridge logs whenever calling a Lua callback fails, whatever the cause.
const char* const kCallError = "call lua function error";

// Every token used here; none may ever reach the log.
const std::vector<std::string> kTokens = {
    "bridge-token-5d21",
    "令牌-Ünïcødé-🎮-token",
    "",
    std::string(4096, 'k'),
};

// Each test starts with Lua globals that record their calls, and ends by checking the stack height
// and searching the log for tokens.
class ChannelCallbackBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This is the engine's shared Lua state. Tests must leave it as they found it, which is
        // why TearDown clears every global set here.
        L = engineLuaState();
        _bridge = ChannelCallbackBridge::Instance();
        // Values below the bridge's work that must survive it untouched.
        lua_pushstring(L, "sentinel");
        lua_pushnumber(L, 7);
        // The stack height with both guard values pushed. Every callback must leave the stack at
        // exactly this height.
        _top = lua_gettop(L);
        // The recording function returns two values that the bridge has to drop. Keeping them
        // would raise the stack height checked in TearDown.
        ASSERT_EQ(runLua(L, R"(
            calls = {}
            function platformvalidateOK(...)
                calls[#calls + 1] = { n = select('#', ...), ... }
                return 'ignored', 'too'
            end
            logoffs = 0
            function logout(...)
                logoffs = logoffs + 1
                logoutArgs = select('#', ...)
            end
        )"),
                  "");
        // Capture begins after the setup script, so only the bridge's own output is seen.
        _log.start();
    }

    void TearDown() override
    {
        _log.stop();
        // The empty token is skipped, since searching the log for it would tell nothing.
        for (const auto& token : kTokens) {
            if (!token.empty()) {
                EXPECT_FALSE(_log.contains(token)) << "a login token reached the log";
            }
        }
        EXPECT_EQ(lua_gettop(L), _top) << "the bridge changed the Lua stack height";
        // With the number 7 on top, index -2 is the sentinel string pushed in SetUp.
        EXPECT_STREQ(lua_tostring(L, -2), "sentinel") << "the bridge disturbed values already on the stack";
        // Pops the two guard values so the next test starts from the height it found.
        lua_settop(L, _top - 2);
        runLua(L, "platformvalidateOK = nil; logout = nil; calls = nil; logoffs = nil; logoutArgs = nil");
    }

    // The bytes of the token that login i passed, read whole (a NUL inside included).
    std::string tokenBytes(int i) const
    {
        // Walks to calls[i][2] with raw access, leaving three values on the stack for the pop
        // below to remove.
        lua_getglobal(L, "calls");
        lua_rawgeti(L, -1, i);
        lua_rawgeti(L, -1, 2);
        size_t length = 0;
        // Taking the length from lua_tolstring keeps any bytes after an embedded NUL. A nil token
        // gives a null pointer and so the placeholder text.
        const char* bytes = lua_tolstring(L, -1, &length);
        std::string result = bytes ? std::string(bytes, length) : "<not a string>";
        lua_pop(L, 3);
        return result;
    }

    // Reads one field of the i-th recorded call as the value of a Lua expression.
    std::string loginCall(int i, const char* field) const
    {
        return luaEval(L, "calls[" + std::to_string(i) + "]." + field);
    }

    lua_State* L = nullptr;
    ChannelCallbackBridge* _bridge = nullptr;
    int _top = 0;
    LogCapture _log;
};

TEST_F(ChannelCallbackBridgeTest, LoginCallsPlatformvalidateOKWithOneAndTheTokenBytes)
{
    for (size_t i = 0; i < kTokens.size(); ++i) {
        // Each login must add exactly one record, and n is that record's 1-based index in calls.
        _bridge->onLoginToken(&kTokens[i]);
        const int n = static_cast<int>(i) + 1;
        ASSERT_EQ(luaEval(L, "#calls"), std::to_string(n)) << "login " << n << " did not call platformvalidateOK once";
        // The count n includes nil arguments, so 2 means the code 1 and the token and nothing
        // else.
        EXPECT_EQ(luaEval(L, "calls[" + std::to_string(n) + "].n"), "2")
            << "platformvalidateOK did not get exactly two arguments";
        EXPECT_EQ(luaEval(L, "calls[" + std::to_string(n) + "][1] == 1"), "true")
            << "the first argument is not the number 1";
        EXPECT_EQ(luaEval(L, "type(calls[" + std::to_string(n) + "][2])"), "string")
            << "the token did not arrive as a string";

        // Compares bytes, so the multibyte token and the 4096-character token must arrive
        // unchanged and whole.
        EXPECT_EQ(tokenBytes(n), kTokens[i]) << "the token's bytes changed on the way into Lua";
    }
    EXPECT_TRUE(_log.lines().empty()) << "a successful login logged something";
}

TEST_F(ChannelCallbackBridgeTest, NilTokenIsPassedAsNil)
{
    // A null token pointer must still call platformvalidateOK, with nil as the second argument.
    _bridge->onLoginToken(nullptr);
    EXPECT_EQ(luaEval(L, "#calls"), "1") << "a nil token did not call platformvalidateOK";
    EXPECT_EQ(loginCall(1, "n"), "2") << "a nil token did not pass two arguments";
    EXPECT_EQ(luaEval(L, "calls[1][1] == 1 and calls[1][2] == nil"), "true") << "a nil token did not arrive as nil";
}

TEST_F(ChannelCallbackBridgeTest, TokenStopsAtTheFirstNulByte)
{
    // Twelve bytes with a NUL after before. The bridge passes the token only up to that NUL, so
    // Lua sees six bytes.
    const std::string token("before\0after", 12);
    _bridge->onLoginToken(&token);
    EXPECT_EQ(tokenBytes(1), "before") << "the token must be its bytes up to the first NUL, no more";
    EXPECT_EQ(luaEval(L, "#calls[1][2]"), "6");
}

TEST_F(ChannelCallbackBridgeTest, FailedLoginCallLogsOneLineAndTheNextLoginWorks)
{
    struct Case {
        const char* name;
        const char* script;
    };
    // Three ways the call can fail: no function, a value that cannot be called, and a function
    // that raises an error.
    const Case cases[] = {
        {"undefined", "platformvalidateOK = nil"},
        {"not callable", "platformvalidateOK = 42"},
        {"raising",
         "raised = 0; function platformvalidateOK(a, b) raised = raised + 1; error('bad login ' .. tostring(b)) end"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(runLua(L, c.script), "");
        // Restarting the capture for each case lets the expected lines grow from one to two across
        // the two attempts.
        _log.start();
        for (int attempt = 1; attempt <= 2; ++attempt) {
            _bridge->onLoginToken(&kTokens[0]);
            EXPECT_EQ(_log.lines(), std::vector<std::string>(attempt, kCallError))
                << c.name << " platformvalidateOK: failed login " << attempt << " did not log exactly one error line";
        }
        EXPECT_EQ(luaEval(L, "#calls"), "0") << c.name << ": a failed login reached the recording function";
    }
    // Only the raising case counts its calls. Both of its attempts reached it, so one failure does
    // not disable the callback.
    EXPECT_EQ(luaEval(L, "raised"), "2") << "a raising platformvalidateOK was not called again on the next login";

    // A working function again: six failed logins must not have left the bridge unable to call it.
    ASSERT_EQ(runLua(L, "function platformvalidateOK(...) calls[#calls + 1] = { n = select('#', ...), ... } end"), "");
    _log.start();
    _bridge->onLoginToken(&kTokens[1]);
    EXPECT_EQ(luaEval(L, "#calls"), "1") << "a login after failed ones did not reach platformvalidateOK";
    EXPECT_TRUE(_log.lines().empty());
}

TEST_F(ChannelCallbackBridgeTest, LogoffCallsLogoutWithNoArgumentsOrLogsOneLine)
{
    _bridge->onLogoff();
    EXPECT_EQ(luaEval(L, "logoffs"), "1") << "a log-off did not call logout once";
    EXPECT_EQ(luaEval(L, "logoutArgs"), "0") << "logout got arguments";
    EXPECT_TRUE(_log.lines().empty()) << "a successful log-off logged something";

    // A missing logout, a raising one and a non-callable one must each give the one error line.
    for (const char* script : {"logout = nil", "function logout() error('no') end", "logout = 'x'"}) {
        ASSERT_EQ(runLua(L, script), "");
        _log.start();
        _bridge->onLogoff();
        EXPECT_EQ(_log.lines(), std::vector<std::string>{kCallError})
            << "after `" << script << "` a log-off did not log one error line";
    }
}

TEST_F(ChannelCallbackBridgeTest, StrictGlobalsThatRaiseOnAMissingNameGiveOneErrorLine)
{
    // A common game idiom: reading an undefined global raises an error. The look-up of the
    // callback must fail like the call does, not escape the bridge.
    ASSERT_EQ(runLua(L, R"(
        platformvalidateOK = nil
        logout = nil
        setmetatable(_G, { __index = function(_, name) error('undefined global ' .. name, 2) end })
    )"),
              "");
    _bridge->onLoginToken(&kTokens[0]);
    _bridge->onLogoff();
    // The metatable is removed before any check, because the evaluations that follow read globals.
    ASSERT_EQ(runLua(L, "setmetatable(_G, nil)"), "");
    EXPECT_EQ(_log.lines(), std::vector<std::string>(2, kCallError))
        << "a raising global look-up must give one error line per callback";
}

TEST_F(ChannelCallbackBridgeTest, ViewAndUpdateCallbacksLogTheirLinesAndLeaveLuaAlone)
{
    // Tags at both int limits as well as zero, 1 and -1. Neither close callback may depend on the
    // tag's value.
    for (int tag : {0, 1, -1, INT_MAX, INT_MIN}) {
        _log.start();
        _bridge->onWebViewClosed(tag);
        EXPECT_EQ(_log.lines(), std::vector<std::string>{"WebView is closed!"}) << "closing web view " << tag;
        _log.start();
        _bridge->onPageViewClosed(tag);
        EXPECT_TRUE(_log.lines().empty()) << "closing page view " << tag << " logged something";
    }
    _log.start();
    _bridge->onUpdateCheckPassed();
    EXPECT_EQ(_log.lines(), std::vector<std::string>{"验证游戏版本完毕回调"})
        << "the finished update check was not logged";
    // Neither recording global changed, so no view or update callback reached Lua.
    EXPECT_EQ(luaEval(L, "#calls + logoffs"), "0") << "a view or update callback called into Lua";
}

TEST_F(ChannelCallbackBridgeTest, StackHeightHoldsAfterManyCallbacks)
{
    // This logout counts each call, then raises whenever the count before the call was even. So
    // half of the 500 log-offs fail, yet all 500 are counted.
    ASSERT_EQ(runLua(L,
                     "function logout() if logoffs % 2 == 0 then logoffs = logoffs + 1 error('odd') end logoffs = "
                     "logoffs + 1 end"),
              "");
    for (int i = 0; i < 500; ++i) {
        if (i == 250) {
            // From round 250 on every login fails, giving 250 recorded logins and 250 errors.
            ASSERT_EQ(runLua(L, "function platformvalidateOK() error('late failure') end"), "");
        }
        // Every third round passes a null token, and the other rounds cycle through kTokens.
        _bridge->onLoginToken(i % 3 == 0 ? nullptr : &kTokens[i % kTokens.size()]);
        _bridge->onLogoff();
        _bridge->onWebViewClosed(i);
        _bridge->onPageViewClosed(i);
        _bridge->onUpdateCheckPassed();
        ASSERT_EQ(lua_gettop(L), _top) << "callback round " << i << " changed the Lua stack height";
    }
    EXPECT_EQ(luaEval(L, "#calls"), "250");
    EXPECT_EQ(luaEval(L, "logoffs"), "500");
    // 250 failed logins plus 250 failed log-offs, one line each.
    EXPECT_EQ(_log.count(kCallError), 250 + 250) << "not every failed call logged one line";
}

}  // namespace
