// The channel account SDK, as a local development SDK: no network, no accounts.
// It keeps a record of every request so that callers can be checked, completes a
// login with a configured development token, and delivers every callback to its
// delegate on the main thread between frames, through the main run loop.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ChannelSdkDelegate.h"
#include "ChannelSdkRequest.h"
#include "ChannelSdkUI.h"

class ChannelSdk {
public:
    // What the development user centre does when it closes by itself.
    enum class CenterCloseAction { Logoff, PageViewClosed };

    // Refreshes between a request and the callback it leads to.
    static constexpr uint64_t kLoginRefreshes = 3;
    static constexpr uint64_t kCenterRefreshes = 5;
    static constexpr uint64_t kUpdateCheckRefreshes = 2;
    static constexpr uint64_t kEventRefreshes = 1;

    static ChannelSdk* sharedInstance();
    static ChannelSdkUI* sharedUIInstance();

    // The store-assigned credential. The key is kept only in the record and never logged.
    void setAppIdAndKey(int appId, const std::string& appKey);
    // The SDK's own console logging of its requests; off by default.
    void setLogEnabled(bool enabled);
    void setLongConnection(bool enabled);
    // Whether the SDK shows its login screen by itself after a log-out; off by default.
    void setLogoutShowsLogin(bool enabled);
    // Not owned. Callbacks go to the delegate set at delivery time; with none they are dropped.
    void setDelegate(ChannelSdkDelegate* delegate);
    ChannelSdkDelegate* getDelegate() const { return _delegate; }

    // Shows the login screen; a few refreshes later the login completes with the
    // development token (onLoginToken). A second request while the screen is up
    // does not open another one.
    void showLogin();
    // Logs the current user out and closes a login screen that is still up. Reports nothing.
    void logout();
    // Opens the user centre; a few refreshes later it closes by itself with the
    // configured action. A second request while it is open does not open another.
    void showCenter();

    bool isLoggedIn() const { return _loggedIn; }
    bool isLoginScreenShown() const { return _loginScreenShown; }
    bool isCenterShown() const { return _centerShown; }

    // Development settings. The token starts as LANTERNFALL_LOGIN_TOKEN from the
    // environment, or "dev-token" without it.
    void setDevelopmentLoginToken(const std::string& token) { _developmentToken = token; }
    void setCenterCloseAction(CenterCloseAction action) { _centerCloseAction = action; }
    CenterCloseAction getCenterCloseAction() const { return _centerCloseAction; }

    // Development events, as a user would cause them in the SDK's screens;
    // each reaches the delegate after kEventRefreshes refreshes.
    void simulateLogoff();
    void simulateWebViewClosed(int tag);
    void simulatePageViewClosed(int tag);

    // The requests made so far, oldest first, both instances together. A long-running
    // app keeps only the most recent ones: at kRecordLimit the older half is dropped.
    static constexpr size_t kRecordLimit = 4096;
    const std::vector<ChannelSdkRequest>& getRecord() const { return _record; }
    void clearRecord() { _record.clear(); }

    bool isLogEnabled() const { return _logEnabled; }
    bool isLongConnection() const { return _longConnection; }
    bool isLogoutShowsLogin() const { return _logoutShowsLogin; }
    int getAppId() const { return _appId; }

private:
    friend class ChannelSdkUI;
    ChannelSdk();

    void record(ChannelSdkRequest request);
    void checkGameUpdate();
    // Runs fn on the main run loop after `refreshes` refreshes, with the delegate
    // current at that time (null when there is none).
    void deliverAfter(uint64_t refreshes, std::function<void(ChannelSdkDelegate*)> fn);
    // Puts the login screen up unless it is up already; it completes after kLoginRefreshes.
    void openLoginScreen();
    // The user was logged out, by request or from the user centre.
    void loggedOut();

    ChannelSdkDelegate* _delegate = nullptr;
    std::vector<ChannelSdkRequest> _record;
    std::string _developmentToken;
    CenterCloseAction _centerCloseAction = CenterCloseAction::Logoff;
    int _appId = 0;
    bool _logEnabled = false;
    bool _longConnection = false;
    bool _logoutShowsLogin = false;
    bool _loggedIn = false;
    bool _loginScreenShown = false;
    bool _centerShown = false;
    // Bumped by logout so that a login screen it closed never completes.
    uint64_t _loginGeneration = 0;
};
