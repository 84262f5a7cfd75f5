#include "PlatformSettings.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

#include "CCEAGLView.h"
#include "CCLuaEngine.h"
#include "ChannelSdk.h"
#include "LaunchConfig.h"
#include "UIApplication.h"
#include "UIDevice.h"
#include "UIScreen.h"
#include "base/CCDirector.h"
#include "platform/CCFileUtils.h"

#ifndef LANTERNFALL_DEFAULT_GAME_DIR
#define LANTERNFALL_DEFAULT_GAME_DIR ""
#endif
#ifndef LANTERNFALL_SAMPLE_SOURCE_DIR
#define LANTERNFALL_SAMPLE_SOURCE_DIR ""
#endif

namespace {

bool isDirectory(const std::string& path)
{
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The game given on the command line; else the sample game as the build lays it out,
// else its sources.
std::string gameDirectory(const CommandLineOptions& options)
{
    if (options.hasGameDir)
        return options.gameDir;
    return isDirectory(LANTERNFALL_DEFAULT_GAME_DIR) ? LANTERNFALL_DEFAULT_GAME_DIR : LANTERNFALL_SAMPLE_SOURCE_DIR;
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

// Asked once the app has ended. A view it could not make has its reason in the log.
bool appFailed()
{
    return cocos2d::Director::getInstance()->getOpenGLView() == nullptr || entryScriptFailed();
}

}  // namespace

bool applyPlatformSettings(const CommandLineOptions& options)
{
    const std::string given = gameDirectory(options);
    if (!isDirectory(given)) {
        std::fprintf(stderr, "lanternfall: game folder \"%s\" does not exist\n", given.c_str());
        return false;
    }
    char resolved[PATH_MAX];
    const std::string gameDir = realpath(given.c_str(), resolved) ? resolved : given;
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(gameDir);

    CCEAGLView::setPreferredBackend(options.headless ? CCEAGLView::Backend::Headless : CCEAGLView::Backend::Automatic);
    UIScreen::mainScreen()->setBoundsProvider(screenBoundsFromLaunchConfig);
    CCEAGLView::setTitleProvider([] { return LaunchConfig::getInstance()->getViewName(); });
    if (!options.systemVersion.empty())
        UIDevice::currentDevice()->setSystemVersion(options.systemVersion);
    if (options.hasLoginToken)
        ChannelSdk::sharedInstance()->setDevelopmentLoginToken(options.loginToken);

    UIApplication* app = UIApplication::sharedApplication();
    app->setTerminateAfterRefreshes(options.frames);
    app->setLaunchURL(options.openURL);
    app->setFailureCheck(appFailed);
    return true;
}
