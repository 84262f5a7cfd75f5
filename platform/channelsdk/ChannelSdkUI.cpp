/*
 * Forwards the UI instance's update check to the shared ChannelSdk.
 */
#include "ChannelSdkUI.h"

#include "ChannelSdk.h"

void ChannelSdkUI::checkGameUpdate()
{
    ChannelSdk::sharedInstance()->checkGameUpdate();
}
