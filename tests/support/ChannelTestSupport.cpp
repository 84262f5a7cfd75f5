/*
 * Records each SDK callback as a short string and lets pending callbacks run out. settleChannelSdk
 * routes whatever still fires to a local recorder so no test's delegate sees it. It then restores
 * the previous delegate and clears the SDK's record.
 */
#include "ChannelTestSupport.h"

#include "ChannelSdk.h"
#include "NSRunLoop.h"

void RecordingDelegate::onLoginToken(const std::string* token)
{
    events.push_back(token ? "login:" + *token : "login:nil");
}

void RecordingDelegate::onLoginTokenCString(const char* token)
{
    events.push_back(std::string("cstring:") + (token ? token : "nil"));
}

void RecordingDelegate::onLogoff()
{
    events.push_back("logoff");
}

void RecordingDelegate::onWebViewClosed(int tag)
{
    events.push_back("web:" + std::to_string(tag));
}

void RecordingDelegate::onPageViewClosed(int tag)
{
    events.push_back("page:" + std::to_string(tag));
}

void RecordingDelegate::onUpdateCheckPassed()
{
    events.push_back("update");
}

int RecordingDelegate::count(const std::string& prefix) const
{
    int n = 0;
    for (const auto& e : events)
        n += e.compare(0, prefix.size(), prefix) == 0;
    return n;
}

void runRefreshes(uint64_t count)
{
    for (uint64_t i = 0; i < count; ++i)
        NSRunLoop::mainRunLoop()->runOnce();
}

void settleChannelSdk()
{
    ChannelSdk* sdk = ChannelSdk::sharedInstance();
    ChannelSdkDelegate* delegate = sdk->getDelegate();
    RecordingDelegate sink;
    sdk->setDelegate(&sink);
    runRefreshes(ChannelSdk::kCenterRefreshes + ChannelSdk::kLoginRefreshes + 2);
    // Restored before sink, a local, goes out of scope, so the SDK is never left pointing at it.
    sdk->setDelegate(delegate);
    sdk->clearRecord();
}
