// Process entry of the host program: reads the command line and applies it to the
// platform, hands the process to the application loop with AppController as the
// delegate, and writes the last frame when asked to.
#include "NSAutoreleasePool.h"
#include "UIApplication.h"
#include "program/CommandLine.h"
#include "program/PlatformSettings.h"
#include "program/Screenshot.h"

int main(int argc, char* argv[])
{
    CommandLineOptions options;
    if (!parseCommandLine(argc, argv, options)) {
        printUsage(stderr);
        return 2;
    }
    if (options.help) {
        printUsage(stdout);
        return 0;
    }
    if (!applyPlatformSettings(options))
        return 1;

    NSAutoreleasePool* pool = NSAutoreleasePool::alloc()->init();
    int result = UIApplicationMain(argc, argv, nullptr, "AppController");
    pool->release();

    // The last frame is written however the app ended, a failed start included.
    if (!options.screenshot.empty() && !saveScreenshot(options.screenshot))
        result = 1;
    return result;
}
