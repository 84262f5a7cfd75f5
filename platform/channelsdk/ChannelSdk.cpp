/*
 * Carries out the development channel SDK. Each public request is added to a bounded record by
 * record, and any callback it leads to is queued on the main run loop by deliverAfter, which looks
 * up the delegate only when the callback runs. Login, log-out and the user centre share the shown
 * and logged-in flags and _loginGeneration, which lets logout cancel a login still pending.
 * ChannelSdkUI reaches checkGameUpdate as a friend.
 */
#include "ChannelSdk.h"

#include <cstdlib>
#include <utility>

#include "NSLog.h"
#include "NSRunLoop.h"

namespace {

// Used when LANTERNFALL_LOGIN_TOKEN is unset or empty.
const char* const kDefaultDevelopmentToken = "dev-token";
// Put in the printable arguments in place of the app key, so the logged line never shows the key.
const char* const kRedacted = "<redacted>";

const char* boolText(bool value)
{
    return value ? "true" : "false";
}

ChannelSdkRequest request(const char* target, const char* name, std::vector<std::string> args = {})
{
    ChannelSdkRequest r;
    r.target = target;
    r.name = name;
    r.args = std::move(args);
    return r;
}

}  // namespace

ChannelSdk* ChannelSdk::sharedInstance()
{
    // Made on first use and never deleted, so the this pointer captured by queued callbacks stays
    // valid.
    static ChannelSdk* instance = new ChannelSdk();
    return instance;
}

ChannelSdkUI* ChannelSdk::sharedUIInstance()
{
    static ChannelSdkUI* instance = new ChannelSdkUI();
    return instance;
}

ChannelSdk::ChannelSdk()
{
    const char* token = std::getenv("LANTERNFALL_LOGIN_TOKEN");
    // An empty variable counts as unset.
    _developmentToken = (token && *token) ? token : kDefaultDevelopmentToken;
}

void ChannelSdk::record(ChannelSdkRequest r)
{
    // Example: at 4096 entries the oldest 2048 are erased and the new one makes 2049, so the erase
    // happens once per 2048 requests rather than on each one.
    if (_record.size() >= kRecordLimit)
        _record.erase(_record.begin(), _record.begin() + kRecordLimit / 2);
    _record.push_back(std::move(r));
    // Logging reads the entry just stored and prints only printable(), never appKey.
    if (_logEnabled)
        NSLog("[ChannelSdk] %s", _record.back().printable().c_str());
}

void ChannelSdk::deliverAfter(uint64_t refreshes, std::function<void(ChannelSdkDelegate*)> fn)
{
    // The delegate is read when the callback runs, not when it is queued, so a delegate set or
    // cleared in between is the one that receives it.
    NSRunLoop::mainRunLoop()->performAfterRefreshes(refreshes, [this, fn = std::move(fn)]() { fn(_delegate); });
}

void ChannelSdk::setAppIdAndKey(int appId, const std::string& appKey)
{
    _appId = appId;
    ChannelSdkRequest r = request("ChannelSdk", "setAppIdAndKey", {std::to_string(appId), kRedacted});
    // The real key lives only in appKey, apart from args.
    r.appKey = appKey;
    record(std::move(r));
}

void ChannelSdk::setLogEnabled(bool enabled)
{
    _logEnabled = enabled;
    record(request("ChannelSdk", "setLogEnabled", {boolText(enabled)}));
}

void ChannelSdk::setLongConnection(bool enabled)
{
    _longConnection = enabled;
    record(request("ChannelSdk", "setLongConnection", {boolText(enabled)}));
}

void ChannelSdk::setLogoutShowsLogin(bool enabled)
{
    _logoutShowsLogin = enabled;
    record(request("ChannelSdk", "setLogoutShowsLogin", {boolText(enabled)}));
}

void ChannelSdk::setDelegate(ChannelSdkDelegate* delegate)
{
    _delegate = delegate;
    ChannelSdkRequest r = request("ChannelSdk", "setDelegate", {delegate ? "<delegate>" : "null"});
    r.delegate = delegate;
    record(std::move(r));
}

void ChannelSdk::checkGameUpdate()
{
    record(request("ChannelSdkUI", "checkGameUpdate"));
    deliverAfter(kUpdateCheckRefreshes, [](ChannelSdkDelegate* delegate) {
        if (delegate)
            delegate->onUpdateCheckPassed();
    });
}

void ChannelSdk::showLogin()
{
    record(request("ChannelSdk", "showLogin"));
    openLoginScreen();
}

void ChannelSdk::openLoginScreen()
{
    if (_loginScreenShown)
        return;
    _loginScreenShown = true;
    // Captured now. logout bumps _loginGeneration, so a completion queued before it finds a
    // mismatch and does nothing.
    const uint64_t generation = _loginGeneration;
    deliverAfter(kLoginRefreshes, [this, generation](ChannelSdkDelegate* delegate) {
        if (generation != _loginGeneration || !_loginScreenShown)
            return;  // closed by a log-out in the meantime
        // The screen is marked down before any delegate runs, so a showLogin made from inside
        // onLoginToken opens a new screen instead of being ignored.
        _loginScreenShown = false;
        _loggedIn = true;
        // A copy: the delegate may change the setting while it runs.
        const std::string token = _developmentToken;
        // Without a delegate the user is still logged in; only the callbacks are dropped.
        if (!delegate)
            return;
        // &token points at the local copy, which lives only for this call.
        delegate->onLoginToken(&token);
        // The first callback may have replaced the delegate.
        if (_delegate)
            _delegate->onLoginTokenCString(token.c_str());
    });
}

void ChannelSdk::logout()
{
    record(request("ChannelSdk", "logout"));
    // The generation moves first, so that if loggedOut reopens the login screen, that screen runs
    // under the new generation and can complete.
    ++_loginGeneration;
    _loginScreenShown = false;
    loggedOut();
}

void ChannelSdk::loggedOut()
{
    _loggedIn = false;
    if (_logoutShowsLogin)
        openLoginScreen();
}

void ChannelSdk::showCenter()
{
    record(request("ChannelSdk", "showCenter"));
    // The request is recorded even when the centre is already open, and then no second close is
    // queued.
    if (_centerShown)
        return;
    _centerShown = true;
    deliverAfter(kCenterRefreshes, [this](ChannelSdkDelegate* delegate) {
        _centerShown = false;
        // With Logoff, the user is logged out (and the login screen may reopen) before onLogoff
        // arrives; otherwise the close is reported with tag 0.
        if (_centerCloseAction == CenterCloseAction::Logoff) {
            loggedOut();
            if (delegate)
                delegate->onLogoff();
        } else if (delegate) {
            delegate->onPageViewClosed(0);
        }
    });
}

void ChannelSdk::simulateLogoff()
{
    // Unlike logout, this leaves _loginGeneration as it is, so a login screen already up still
    // completes afterwards.
    deliverAfter(kEventRefreshes, [this](ChannelSdkDelegate* delegate) {
        loggedOut();
        if (delegate)
            delegate->onLogoff();
    });
}

void ChannelSdk::simulateWebViewClosed(int tag)
{
    // These development events are delivered but not added to the record.
    deliverAfter(kEventRefreshes, [tag](ChannelSdkDelegate* delegate) {
        if (delegate)
            delegate->onWebViewClosed(tag);
    });
}

void ChannelSdk::simulatePageViewClosed(int tag)
{
    deliverAfter(kEventRefreshes, [tag](ChannelSdkDelegate* delegate) {
        if (delegate)
            delegate->onPageViewClosed(tag);
    });
}
