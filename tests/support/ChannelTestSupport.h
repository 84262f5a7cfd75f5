// Helpers shared by the channel tests: a delegate that records what the SDK
// delivers, a capture of the platform log, and driving the main run loop.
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

// Collects NSLog lines between start() and stop().
class LogCapture {
public:
    ~LogCapture() { stop(); }
    void start();
    void stop();
    const std::vector<std::string>& lines() const { return _lines; }
    bool contains(const std::string& text) const;
    int count(const std::string& line) const;

private:
    std::vector<std::string> _lines;
    bool _active = false;
};

void runRefreshes(uint64_t count);
// Lets every callback still pending in the SDK run out, then forgets the record.
void settleChannelSdk();
