// The object the channel SDK calls back. A completed login becomes the Lua call
// platformvalidateOK(1, token) and a log-off becomes logout(), in the engine's one
// Lua state; the other callbacks log a line or do nothing. It relies on the SDK
// delivering every callback on the main thread, between frames.
#pragma once

#include <string>

#include "ChannelSdkDelegate.h"

class ChannelCallbackBridge : public ChannelSdkDelegate {
public:
    // The shared bridge, created on the first call and never destroyed.
    static ChannelCallbackBridge* Instance();

    // Makes this bridge the SDK's delegate; sent on every start of the platform.
    void registerCallback();

    void onLoginToken(const std::string* token) override;
    void onLogoff() override;
    void onWebViewClosed(int tag) override;
    void onPageViewClosed(int tag) override;
    void onUpdateCheckPassed() override;

private:
    ChannelCallbackBridge() = default;
    ChannelCallbackBridge(const ChannelCallbackBridge&) = delete;
    ChannelCallbackBridge& operator=(const ChannelCallbackBridge&) = delete;
};
