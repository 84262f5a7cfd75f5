// Process entry of the host program: reads the command line, points the
// platform at the game folder, then hands the process to the application loop
// with AppController as the delegate.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <getopt.h>
#include <sys/stat.h>

#include "CCEAGLView.h"
#include "CCLuaEngine.h"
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
    "  --frames N              end the app after N screen refreshes (a frame each, unless paused);\n"
    "                          headless, they run as fast as they can. Without it the app runs at\n"
    "                          60 refreshes a second, in a window or headless, until it is closed\n"
    "                          or signalled\n"
    "  --screenshot FILE       write the last frame to FILE as an opaque PNG when the app ends;\n"
    "                          FILE is replaced only once the new frame is whole on disk, and a\n"
    "                          FILE that exists and is not a regular file is refused\n"
    "  --login-token TOKEN     token that the development channel SDK's login completes with\n"
    "                          (or set LANTERNFALL_LOGIN_TOKEN)\n"
    "  --system-version V      the device's system version, such as 5.1 or 7.1 (default 7.1)\n"
    "  --open-url URL          hand URL to the app after launch\n"
    "  --help                  show this text\n"
    "Signals: SIGTERM, SIGINT (Ctrl-C) or SIGHUP ends the app between frames, as closing its\n"
    "window does, and the screenshot is still written; a second one while it ends stops it at once.\n"
    "Exit status:\n"
    "  0        the app ran and ended (after N frames, closed or signalled)\n"
    "  1        the entry script was missing, could not be loaded or raised an error (the app still\n"
    "           runs until it ends), the screenshot could not be written, the game folder does not\n"
    "           exist or no view could be made\n"
    "  2        the command line could not be used\n"
    "  128 + S  a second signal S stopped the app while it was ending\n";

struct Options {
    std::string gameDir;
    std::string screenshot;
    std::string loginToken;
    std::string systemVersion;
    std::string openURL;
    unsigned long long frames = 0;
    bool hasGameDir = false;
    bool headless = false;
    bool hasLoginToken = false;
    bool help = false;
};

bool isDirectory(const std::string& path)
{
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A count above 0 written in decimal digits only: strtoull alone would take
// leading blanks and a sign, and read "-2" as 2^64 - 2.
bool parseFrameCount(const char* text, unsigned long long& frames)
{
    if (*text == '\0' || std::strspn(text, "0123456789") != std::strlen(text))
        return false;
    errno = 0;
    frames = std::strtoull(text, nullptr, 10);
    return errno == 0 && frames > 0;
}

enum OptionCode { kHelp = 'h', kHeadless = 256, kFrames, kScreenshot, kLoginToken, kSystemVersion, kOpenURL };

const option kOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"headless", no_argument, nullptr, kHeadless},
    {"frames", required_argument, nullptr, kFrames},
    {"screenshot", required_argument, nullptr, kScreenshot},
    {"login-token", required_argument, nullptr, kLoginToken},
    {"system-version", required_argument, nullptr, kSystemVersion},
    {"open-url", required_argument, nullptr, kOpenURL},
    {nullptr, 0, nullptr, 0},
};

// False with a message on stderr when the command line cannot be used.
bool parseArguments(int argc, char* argv[], Options& options)
{
    opterr = 0;  // the messages below name the option as it was written
    int code;
    while ((code = getopt_long(argc, argv, ":h", kOptions, nullptr)) != -1) {
        switch (code) {
            case kHelp:
                options.help = true;
                break;
            case kHeadless:
                options.headless = true;
                break;
            case kFrames:
                if (!parseFrameCount(optarg, options.frames)) {
                    std::fprintf(stderr, "lanternfall: --frames wants a whole number above 0, not \"%s\"\n", optarg);
                    return false;
                }
                break;
            case kScreenshot:
                if (*optarg == '\0') {
                    std::fputs("lanternfall: --screenshot wants a file name\n", stderr);
                    return false;
                }
                options.screenshot = optarg;
                break;
            case kLoginToken:
                options.loginToken = optarg;
                options.hasLoginToken = true;
                break;
            case kSystemVersion:
                options.systemVersion = optarg;
                break;
            case kOpenURL:
                options.openURL = optarg;
                break;
            case ':':
                std::fprintf(stderr, "lanternfall: %s needs a value\n", argv[optind - 1]);
                return false;
            default:
                if (optopt != 0 && optopt < kHeadless)
                    std::fprintf(stderr, "lanternfall: unknown option -%c\n", optopt);
                else
                    std::fprintf(stderr, "lanternfall: unknown option %s\n", argv[optind - 1]);
                return false;
        }
    }
    if (optind < argc) {
        options.gameDir = argv[optind++];
        options.hasGameDir = true;
    }
    if (optind < argc) {
        std::fprintf(stderr, "lanternfall: one game folder only (got %s and %s)\n", options.gameDir.c_str(),
                     argv[optind]);
        return false;
    }
    if (!options.hasGameDir)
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

// True when the game's entry script did not run through: there was no Lua engine
// or state to run it in, or the file was missing, could not be loaded or raised.
bool entryScriptFailed()
{
    cocos2d::ScriptEngineManager* manager = cocos2d::ScriptEngineManager::getInstanceIfExists();
    cocos2d::ScriptEngineProtocol* engine = manager ? manager->getScriptEngine() : nullptr;
    if (engine == nullptr || engine->getScriptType() != cocos2d::kScriptTypeLua)
        return true;
    auto* lua = static_cast<cocos2d::LuaEngine*>(engine);
    return lua->getLuaStack() == nullptr || lua->getLuaStack()->getLuaState() == nullptr || lua->hasScriptFileFailed();
}

bool applyOptions(const Options& options)
{
    if (!isDirectory(options.gameDir)) {
        std::fprintf(stderr, "lanternfall: game folder \"%s\" does not exist\n", options.gameDir.c_str());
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
    app->setFailureCheck(entryScriptFailed);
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

    if (cocos2d::Director::getInstance()->getOpenGLView() == nullptr)
        result = 1;  // the app could not make its view; the log says why
    // The last frame is written however the app ended, a failed start included.
    if (!options.screenshot.empty() && !saveScreenshot(options.screenshot))
        result = 1;
    return result;
}
