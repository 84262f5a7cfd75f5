/*
 * Forwards the host's platform requests to the channel SDK. Each platform_* function calls a
 * static call* method, which calls the matching method on the single instance. That method issues
 * a short, fixed sequence of ChannelSdk calls. No state is kept beyond the instance itself.
 */
#include "PlatformManager.h"

#include "ChannelCallbackBridge.h"
#include "ChannelSdk.h"

// The app id and key are assigned by the channel store and come from the build
// settings; the program carries no copy of its own and never logs them.
#if !defined(LANTERNFALL_CHANNEL_APP_ID) || !defined(LANTERNFALL_CHANNEL_APP_KEY)
#error "LANTERNFALL_CHANNEL_APP_ID and LANTERNFALL_CHANNEL_APP_KEY must be given by the build"
#endif

PlatformManager* PlatformManager::getInstance()
{
    // A function-local static is initialised once, and since C++11 this is race-free even when
    // several threads make the first call at the same time.
    static PlatformManager* instance = new PlatformManager();
    return instance;
}

void PlatformManager::startPlatform()
{
    ChannelSdk::sharedInstance()->setAppIdAndKey(LANTERNFALL_CHANNEL_APP_ID, LANTERNFALL_CHANNEL_APP_KEY);
    ChannelSdk::sharedInstance()->setLogEnabled(false);
    ChannelSdk::sharedInstance()->setLongConnection(true);
    ChannelSdk::sharedInstance()->setLogoutShowsLogin(false);
    // The bridge becomes the SDK's delegate after the options are set and before the update check
    // starts.
    ChannelCallbackBridge::Instance()->registerCallback();
    ChannelSdk::sharedUIInstance()->checkGameUpdate();
}

void PlatformManager::autoLogin()
{
    ChannelSdk::sharedInstance()->showLogin();
}

void PlatformManager::showLogin()
{
    // autoLogin shows the same screen without this logout, which is the only difference between
    // the two.
    ChannelSdk::sharedInstance()->logout();
    ChannelSdk::sharedInstance()->showLogin();
}

void PlatformManager::showPlatformCenter()
{
    ChannelSdk::sharedInstance()->showCenter();
}

void PlatformManager::callStartPlatform()
{
    getInstance()->startPlatform();
}

void PlatformManager::callAutoLogin()
{
    getInstance()->autoLogin();
}

void PlatformManager::callShowLogin()
{
    getInstance()->showLogin();
}

void PlatformManager::callShowPlatformCenter()
{
    getInstance()->showPlatformCenter();
}

void platform_startPlatform()
{
    PlatformManager::callStartPlatform();
}

void platform_autoLogin()
{
    PlatformManager::callAutoLogin();
}

void platform_showLogin()
{
    PlatformManager::callShowLogin();
}

void platform_showPlatformCenter()
{
    PlatformManager::callShowPlatformCenter();
}
