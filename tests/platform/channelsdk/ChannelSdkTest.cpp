// The development channel SDK: its record of requests, and the callbacks it
// delivers through the main run loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChannelSdk.h"
#include "ChannelTestSupport.h"
#include "LogCapture.h"
#include "NSRunLoop.h"

namespace {

// ChannelSdk is a shared instance that outlives each test, so SetUp puts it into a known
// configuration and TearDown checks the log and detaches the fixture's delegate.
class ChannelSdkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Called at the start of SetUp and again in TearDown, so each test runs between two such
        // calls.
        settleChannelSdk();
        _sdk = ChannelSdk::sharedInstance();
        _sdk->setLogEnabled(false);
        _sdk->setLogoutShowsLogin(false);
        _sdk->setDevelopmentLoginToken("sdk-test-token-7f3a");
        _sdk->setCenterCloseAction(ChannelSdk::CenterCloseAction::Logoff);
        _sdk->setDelegate(&_delegate);
        // Cleared after the setters above, so the record a test reads starts with its own
        // requests; the first test expects setAppIdAndKey first.
        _sdk->clearRecord();
        // Capture starts after logging has been switched off, so only a test's own calls can reach
        // the captured lines.
        _log.start();
    }

    void TearDown() override
    {
        _log.stop();
        // Every test checks its whole captured log, so the token set in SetUp must never appear in
        // any log line.
        EXPECT_FALSE(_log.contains("sdk-test-token-7f3a")) << "the SDK logged the login token";
        settleChannelSdk();
        // _delegate is a fixture member and ends with the fixture, while the shared SDK lives on,
        // so the SDK must not keep pointing at it.
        _sdk->setDelegate(nullptr);
    }

    // The record entries turned into their printable lines, in record order, for comparing against
    // an expected list.
    std::vector<std::string> printableRecord() const
    {
        std::vector<std::string> lines;
        for (const auto& r : _sdk->getRecord())
            lines.push_back(r.printable());
        return lines;
    }

    ChannelSdk* _sdk = nullptr;
    RecordingDelegate _delegate;
    LogCapture _log;
};

TEST_F(ChannelSdkTest, RecordsEveryRequestInOrderWithTheAppKeyRedacted)
{
    const std::string key = "0123456789abcdef0123456789abcdef";
    _sdk->setAppIdAndKey(42, key);
    _sdk->setLogEnabled(false);
    _sdk->setLongConnection(true);
    _sdk->setLogoutShowsLogin(false);
    _sdk->setDelegate(&_delegate);
    // Calls through the UI instance go into the same record, with the prefix ChannelSdkUI.
    ChannelSdk::sharedUIInstance()->checkGameUpdate();
    _sdk->logout();
    _sdk->showLogin();
    _sdk->showCenter();
    _sdk->setDelegate(nullptr);

    const std::vector<std::string> expected = {
        "ChannelSdk.setAppIdAndKey(42, <redacted>)",
        "ChannelSdk.setLogEnabled(false)",
        "ChannelSdk.setLongConnection(true)",
        "ChannelSdk.setLogoutShowsLogin(false)",
        "ChannelSdk.setDelegate(<delegate>)",
        "ChannelSdkUI.checkGameUpdate()",
        "ChannelSdk.logout()",
        "ChannelSdk.showLogin()",
        "ChannelSdk.showCenter()",
        "ChannelSdk.setDelegate(null)",
    };
    EXPECT_EQ(printableRecord(), expected) << "the record does not hold the requests as made";
    // The printable line shows <redacted>, but the entry itself still holds the full key, and
    // entry 4 still holds the delegate pointer.
    EXPECT_EQ(_sdk->getRecord()[0].appKey, key) << "the record lost the app key given";
    EXPECT_EQ(_sdk->getRecord()[4].delegate, &_delegate) << "the record lost the delegate given";
    // By the check above, the expected lines equal the printed record, so searching them shows the
    // key is in no printed line.
    for (const auto& line : expected)
        EXPECT_EQ(line.find(key), std::string::npos) << "the printable record shows the app key";

    _sdk->clearRecord();
    EXPECT_TRUE(_sdk->getRecord().empty()) << "clearRecord kept requests";
}

TEST_F(ChannelSdkTest, RecordStaysBoundedAndKeepsTheNewestRequests)
{
    _sdk->clearRecord();
    // The last loop call has i = 3 * kRecordLimit - 1 and passes i % 2 == 0. The expected
    // setLongConnection(false) just before the newest entry holds when that i is odd.
    for (size_t i = 0; i < 3 * ChannelSdk::kRecordLimit; ++i)
        _sdk->setLongConnection(i % 2 == 0);
    _sdk->setLogEnabled(false);

    const auto& record = _sdk->getRecord();
    EXPECT_LE(record.size(), ChannelSdk::kRecordLimit) << "the record grew past its limit in a long run";
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.back().printable(), "ChannelSdk.setLogEnabled(false)") << "the newest request was not kept";
    EXPECT_EQ(record[record.size() - 2].printable(), "ChannelSdk.setLongConnection(false)")
        << "the requests before the newest were not kept in order";
}

TEST_F(ChannelSdkTest, LogsRequestsOnlyWhenLoggingIsOnAndNeverTheKey)
{
    const std::string key = "fedcba9876543210fedcba9876543210";
    _sdk->setAppIdAndKey(7, key);
    // Both requests are made with logging off and must produce no log lines.
    _sdk->showCenter();
    EXPECT_TRUE(_log.lines().empty()) << "the SDK logged with its logging off";

    _sdk->setLogEnabled(true);
    _sdk->setAppIdAndKey(7, key);
    _sdk->showLogin();
    _sdk->setLogEnabled(false);
    _sdk->logout();
    // The call that turns logging on is itself logged; the call that turns it off and the logout
    // after it are not.
    const std::vector<std::string> expected = {
        "[ChannelSdk] ChannelSdk.setLogEnabled(true)",
        "[ChannelSdk] ChannelSdk.setAppIdAndKey(7, <redacted>)",
        "[ChannelSdk] ChannelSdk.showLogin()",
    };
    EXPECT_EQ(_log.lines(), expected) << "the SDK's request log is not the requests made while it was on";
    EXPECT_FALSE(_log.contains(key)) << "the SDK logged the app key";

    // Runs the user centre opened above until it closes, so its close event is delivered within
    // this test.
    runRefreshes(ChannelSdk::kCenterRefreshes + 1);
}

TEST_F(ChannelSdkTest, LoginCompletesWithTheDevelopmentTokenAfterAFewRefreshes)
{
    _sdk->showLogin();
    EXPECT_TRUE(_sdk->isLoginScreenShown());
    // After kLoginRefreshes refreshes the login must still be pending; it completes on the next
    // one and delivers two events that carry the development token.
    runRefreshes(ChannelSdk::kLoginRefreshes);
    EXPECT_TRUE(_delegate.events.empty()) << "the login completed too early";
    runRefreshes(1);
    const std::vector<std::string> expected = {"login:sdk-test-token-7f3a", "cstring:sdk-test-token-7f3a"};
    EXPECT_EQ(_delegate.events, expected) << "a completed login did not deliver the development token once";
    EXPECT_TRUE(_sdk->isLoggedIn());
    EXPECT_FALSE(_sdk->isLoginScreenShown());
}

TEST_F(ChannelSdkTest, ASecondShowLoginWhileTheScreenIsUpDeliversOneLogin)
{
    _sdk->showLogin();
    runRefreshes(1);
    // A second showLogin while the screen is up must not start a second completion within the
    // kLoginRefreshes + 2 refreshes that follow.
    _sdk->showLogin();
    runRefreshes(ChannelSdk::kLoginRefreshes + 2);
    EXPECT_EQ(_delegate.count("login:"), 1) << "one login screen completed more than once";

    // logout then showLogin while a screen is up: the closed screen must not complete as well.
    _delegate.events.clear();
    _sdk->showLogin();
    runRefreshes(1);
    _sdk->logout();
    _sdk->showLogin();
    runRefreshes(ChannelSdk::kLoginRefreshes + 2);
    EXPECT_EQ(_delegate.count("login:"), 1) << "a login screen closed by logout completed beside the new one";
}

TEST_F(ChannelSdkTest, LogoutClosesAPendingLoginAndLogoutThenShowLoginLogsInOnce)
{
    _sdk->showLogin();
    runRefreshes(1);
    _sdk->logout();
    // The logout closes the pending screen, so even after more refreshes than a login needs, no
    // event arrives and the SDK is not logged in.
    runRefreshes(ChannelSdk::kLoginRefreshes + 2);
    EXPECT_TRUE(_delegate.events.empty()) << "a login screen closed by logout still completed";
    EXPECT_FALSE(_sdk->isLoggedIn());

    _sdk->showLogin();
    runRefreshes(ChannelSdk::kLoginRefreshes + 1);
    _sdk->logout();
    _sdk->showLogin();
    runRefreshes(ChannelSdk::kLoginRefreshes + 1);
    EXPECT_EQ(_delegate.count("login:"), 2) << "logout followed at once by showLogin did not log in again";
    // logout by itself reports no logoff event to the delegate.
    EXPECT_EQ(_delegate.count("logoff"), 0) << "logout reported a log-off to the delegate";
}

TEST_F(ChannelSdkTest, LogoutShowsLoginWhenTheSettingIsOn)
{
    _sdk->setLogoutShowsLogin(true);
    _sdk->logout();
    runRefreshes(ChannelSdk::kLoginRefreshes + 1);
    EXPECT_EQ(_delegate.count("login:"), 1) << "with logoutShowsLogin the SDK did not show its login after logout";
    _sdk->setLogoutShowsLogin(false);
}

TEST_F(ChannelSdkTest, DeliversToTheDelegateSetAtDeliveryTime)
{
    RecordingDelegate later;
    _sdk->showLogin();
    // The delegate is read when the login is delivered, not when showLogin is called, so only the
    // delegate set at that moment gets the event.
    _sdk->setDelegate(&later);
    runRefreshes(ChannelSdk::kLoginRefreshes + 1);
    EXPECT_TRUE(_delegate.events.empty()) << "a replaced delegate still got the login";
    EXPECT_EQ(later.count("login:"), 1) << "the current delegate did not get the login";

    _sdk->showLogin();
    _sdk->setDelegate(nullptr);
    runRefreshes(ChannelSdk::kLoginRefreshes + 1);
    EXPECT_EQ(later.count("login:"), 1) << "a login went to a delegate no longer set";
    // With no delegate set, the login still completes and the SDK is logged in, though nobody
    // hears of it.
    EXPECT_TRUE(_sdk->isLoggedIn()) << "without a delegate the login did not complete";
}

TEST_F(ChannelSdkTest, UserCentreClosesWithTheConfiguredAction)
{
    struct Case {
        ChannelSdk::CenterCloseAction action;
        std::string event;
    };
    const Case cases[] = {
        {ChannelSdk::CenterCloseAction::Logoff, "logoff"},
        {ChannelSdk::CenterCloseAction::PageViewClosed, "page:0"},
    };
    // Each case logs in first and clears the events, so only the centre's close event is left to
    // compare.
    for (const auto& c : cases) {
        _delegate.events.clear();
        _sdk->setCenterCloseAction(c.action);
        _sdk->showLogin();
        runRefreshes(ChannelSdk::kLoginRefreshes + 1);
        _delegate.events.clear();

        _sdk->showCenter();
        // A second showCenter while the centre is shown must not lead to a second close event.
        _sdk->showCenter();
        EXPECT_TRUE(_sdk->isCenterShown());
        runRefreshes(ChannelSdk::kCenterRefreshes);
        EXPECT_TRUE(_delegate.events.empty()) << "the user centre closed too early";
        // The close arrives after kCenterRefreshes but within two more refreshes. Logoff leaves
        // the SDK logged out; PageViewClosed delivers page:0 and keeps the login.
        runRefreshes(2);
        EXPECT_EQ(_delegate.events, std::vector<std::string>{c.event})
            << "the user centre did not close once with " << c.event;
        EXPECT_FALSE(_sdk->isCenterShown());
        EXPECT_EQ(_sdk->isLoggedIn(), c.event != "logoff") << "closing the centre left the wrong login state";
    }
}

TEST_F(ChannelSdkTest, UpdateCheckAndSimulatedEventsReachTheDelegateBetweenFrames)
{
    ChannelSdk::sharedUIInstance()->checkGameUpdate();
    _sdk->simulateLogoff();
    _sdk->simulateWebViewClosed(3);
    _sdk->simulatePageViewClosed(-4);
    EXPECT_TRUE(_delegate.events.empty()) << "an SDK event was delivered at once instead of between frames";
    // The three simulated events come in the order they were raised, and the update result comes
    // after them, once kUpdateCheckRefreshes + 1 refreshes have run.
    runRefreshes(ChannelSdk::kUpdateCheckRefreshes + 1);
    const std::vector<std::string> expected = {"logoff", "web:3", "page:-4", "update"};
    EXPECT_EQ(_delegate.events, expected) << "the SDK's events did not arrive once each";
}

}  // namespace
