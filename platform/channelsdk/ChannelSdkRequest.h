// One request made to the channel SDK, as the SDK keeps it in its record.
#pragma once

#include <string>
#include <vector>

class ChannelSdkDelegate;

struct ChannelSdkRequest {
    // "ChannelSdk" for the shared instance, "ChannelSdkUI" for the user-interface instance.
    std::string target;
    std::string name;
    // The arguments in printable form; the app key appears here only as "<redacted>".
    std::vector<std::string> args;
    // setAppIdAndKey only: the app key as given. Never print or log it.
    std::string appKey;
    // setDelegate only: the delegate as given (may be null).
    ChannelSdkDelegate* delegate = nullptr;

    // "ChannelSdk.setAppIdAndKey(1893, <redacted>)"; safe to log.
    std::string printable() const;
};
