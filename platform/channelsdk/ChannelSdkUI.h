// The channel SDK's user-interface instance: the requests that put the SDK's own
// screens in front of the game. Reached through ChannelSdk::sharedUIInstance().
#pragma once

class ChannelSdkUI {
public:
    // Checks whether the game needs an update; the end of the check reaches the
    // delegate as onUpdateCheckPassed a few refreshes later.
    void checkGameUpdate();

private:
    friend class ChannelSdk;
    ChannelSdkUI() = default;
};
