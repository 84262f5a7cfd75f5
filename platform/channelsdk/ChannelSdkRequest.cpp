/*
 * Formats a request as target.name(args), arguments separated by commas, for example
 * "ChannelSdk.logout()".
 */
#include "ChannelSdkRequest.h"

std::string ChannelSdkRequest::printable() const
{
    std::string text = target + "." + name + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += args[i];
    }
    return text + ")";
}
