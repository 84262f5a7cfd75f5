// Helpers of the tests that drive the channel SDK: a delegate that records what
// the SDK delivers, and driving the main run loop until its callbacks are out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ChannelSdkDelegate.h"

// "login:<token>" / "login:nil", "cstring:<token>", "logoff", "web:<n>", "page:<n>", "update".
class RecordingDelegate : public ChannelSdkDelegate {
public:
    void onLoginToken(const std::string* token) override;
    void onLoginTokenCString(const char* token) override;
    void onLogoff() override;
    void onWebViewClosed(int tag) override;
    void onPageViewClosed(int tag) override;
    void onUpdateCheckPassed() override;

    // Events that begin with prefix.
    int count(const std::string& prefix) const;

    std::vector<std::string> events;
};

void runRefreshes(uint64_t count);
// Lets every callback still pending in the SDK run out, then forgets the record.
void settleChannelSdk();
