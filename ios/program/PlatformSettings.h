// Applies the host program's command line to the platform before the app starts:
// the game folder, the view's back end, size and title, the device's system
// version, the development SDK's login token and the application's launch settings.
#pragma once

#include "CommandLine.h"

// False, with a line on stderr, when the game folder does not exist; nothing is set then.
bool applyPlatformSettings(const CommandLineOptions& options);
