// The host's one way into the channel account SDK: starting it, showing its login
// screen and opening its user centre. Nothing here returns a result; what the SDK
// has to report comes back through ChannelCallbackBridge into Lua globals.
// Main thread only.
#pragma once

class PlatformManager {
public:
    // The process-wide instance, created on the first call and never destroyed.
    static PlatformManager* getInstance();

    // Configures the SDK with the store-assigned app id and key and its options,
    // makes the callback bridge its delegate and starts a game-update check.
    // Every call runs the whole sequence again.
    void startPlatform();
    // Shows the SDK's login screen.
    void autoLogin();
    // Logs the current user out of the SDK, then shows its login screen.
    void showLogin();
    // Opens the SDK's user centre.
    void showPlatformCenter();

    static void callStartPlatform();
    static void callAutoLogin();
    static void callShowLogin();
    static void callShowPlatformCenter();

private:
    PlatformManager() = default;
    PlatformManager(const PlatformManager&) = delete;
    PlatformManager& operator=(const PlatformManager&) = delete;
};

// Plain entry points for the launch code and the Lua class.
void platform_startPlatform();
void platform_autoLogin();
void platform_showLogin();
void platform_showPlatformCenter();
