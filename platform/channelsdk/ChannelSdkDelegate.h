// The callbacks of the channel account SDK. The SDK delivers every one of them on
// the main thread, between frames, to the delegate set at the time of delivery.
#pragma once

#include <string>

class ChannelSdkDelegate {
public:
    virtual ~ChannelSdkDelegate() = default;

    // A login completed. The token is the channel's login token as UTF-8; it may
    // be null (no token), which a delegate must handle. The pointer is valid only
    // during the call. Tokens are secrets: never log them.
    virtual void onLoginToken(const std::string* token) = 0;
    // Optional: the same login token as a NUL-terminated byte string, delivered
    // right after onLoginToken. Delegates that do not want it keep this default.
    virtual void onLoginTokenCString(const char* token) { (void)token; }
    // The user logged off in the SDK's own screens.
    virtual void onLogoff() = 0;
    virtual void onWebViewClosed(int tag) = 0;
    virtual void onPageViewClosed(int tag) = 0;
    // The game-update check has finished and the game may go on.
    virtual void onUpdateCheckPassed() = 0;
};
