// Process entry of the host program: reads the command line, points the
// platform at the game folder, then hands the process to the application loop
// with AppController as the delegate.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "CCEAGLView.h"
#include "ChannelSdk.h"
#include "LaunchConfig.h"
#include "NSAutoreleasePool.h"
#include "UIApplication.h"
#include "UIDevice.h"
#include "UIScreen.h"
#include "base/CCDirector.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGLView.h"

#ifndef LANTERNFALL_DEFAULT_GAME_DIR
#define LANTERNFALL_DEFAULT_GAME_DIR ""
#endif
#ifndef LANTERNFALL_SAMPLE_SOURCE_DIR
#define LANTERNFALL_SAMPLE_SOURCE_DIR ""
#endif

namespace {

const char* const kUsage =
    "usage: lanternfall [options] [GAME_DIR]\n"
    "Runs the game in GAME_DIR (default: the sample game).\n"
    "  --headless              render without a window (the default when no display is there)\n"
    "  --frames N              end the app after N screen refreshes (a frame each, unless paused)\n"
    "  --screenshot FILE       write the last frame to FILE as PNG when the app ends\n"
    "  --login-token TOKEN     token that the development channel SDK's login completes with\n"
    "                          (or set LANTERNFALL_LOGIN_TOKEN)\n"
    "  --system-version V      the device's system version, such as 5.1 or 7.1 (default 7.1)\n"
    "  --open-url URL          hand URL to the app after launch\n"
    "  --help                  show this text\n";

struct Options {
    std::string gameDir;
    std::string screenshot;
    std::string loginToken;
    std::string systemVersion;
    std::string openURL;
    unsigned long long frames = 0;
    bool headless = false;
    bool hasLoginToken = false;
    bool help = false;
};

bool isDirectory(const std::string& path)
{
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// False with a message on stderr when the command line cannot be used.
bool parseArguments(int argc, char* argv[], Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "lanternfall: %s needs a value\n", arg.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            std::string text;
            if (!value(text))
                return false;
            char* end = nullptr;
            options.frames = std::strtoull(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || text[0] == '-' || options.frames == 0 || options.frames == ULLONG_MAX) {
                std::fprintf(stderr, "lanternfall: --frames wants a whole number above 0, not \"%s\"\n", text.c_str());
                return false;
            }
        } else if (arg == "--screenshot") {
            if (!value(options.screenshot))
                return false;
        } else if (arg == "--login-token") {
            if (!value(options.loginToken))
                return false;
            options.hasLoginToken = true;
        } else if (arg == "--system-version") {
            if (!value(options.systemVersion))
                return false;
        } else if (arg == "--open-url") {
            if (!value(options.openURL))
                return false;
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "lanternfall: unknown option %s\n", arg.c_str());
            return false;
        } else if (options.gameDir.empty()) {
            options.gameDir = arg;
        } else {
            std::fprintf(stderr, "lanternfall: one game folder only (got %s and %s)\n", options.gameDir.c_str(),
                         arg.c_str());
            return false;
        }
    }
    if (options.gameDir.empty())
        options.gameDir = isDirectory(LANTERNFALL_DEFAULT_GAME_DIR) ? LANTERNFALL_DEFAULT_GAME_DIR
                                                                    : LANTERNFALL_SAMPLE_SOURCE_DIR;
    return true;
}

// The window takes the configured view size, standing on its short side for a portrait game.
CGRect screenBoundsFromLaunchConfig()
{
    LaunchConfig* config = LaunchConfig::getInstance();
    const cocos2d::Size size = config->getInitViewSize();
    if (size.width <= 0 || size.height <= 0)
        return CGRectMake(0, 0, 1136, 640);
    if (config->isLandscape())
        return CGRectMake(0, 0, size.width, size.height);
    return CGRectMake(0, 0, size.height, size.width);
}

bool applyOptions(const Options& options)
{
    if (!isDirectory(options.gameDir)) {
        std::fprintf(stderr, "lanternfall: game folder %s does not exist\n", options.gameDir.c_str());
        return false;
    }
    char resolved[PATH_MAX];
    const std::string gameDir = realpath(options.gameDir.c_str(), resolved) ? resolved : options.gameDir;
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(gameDir);

    CCEAGLView::setPreferredBackend(options.headless ? CCEAGLView::Backend::Headless
                                                     : CCEAGLView::Backend::Automatic);
    UIScreen::mainScreen()->setBoundsProvider(screenBoundsFromLaunchConfig);
    CCEAGLView::setTitleProvider([] { return LaunchConfig::getInstance()->getViewName(); });
    if (!options.systemVersion.empty())
        UIDevice::currentDevice()->setSystemVersion(options.systemVersion);
    if (options.hasLoginToken)
        ChannelSdk::sharedInstance()->setDevelopmentLoginToken(options.loginToken);

    UIApplication* app = UIApplication::sharedApplication();
    app->setTerminateAfterRefreshes(options.frames);
    app->setLaunchURL(options.openURL);
    return true;
}

bool saveScreenshot(const std::string& path)
{
    cocos2d::GLView* glview = cocos2d::Director::getInstance()->getOpenGLView();
    if (glview == nullptr || !glview->saveFrameToPNG(path)) {
        std::fprintf(stderr, "lanternfall: could not write the frame to %s\n", path.c_str());
        return false;
    }
    std::fprintf(stderr, "lanternfall: frame written to %s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    Options options;
    if (!parseArguments(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!applyOptions(options))
        return 1;

    NSAutoreleasePool* pool = NSAutoreleasePool::alloc()->init();
    int result = UIApplicationMain(argc, argv, nullptr, "AppController");
    pool->release();

    if (result == 0 && cocos2d::Director::getInstance()->getOpenGLView() == nullptr)
        result = 1;  // the app could not make its view; the log says why
    if (result == 0 && !options.screenshot.empty() && !saveScreenshot(options.screenshot))
        result = 1;
    return result;
}
