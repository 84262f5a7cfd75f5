/*
 * Starts the game once the platform shell hands over control. It reads the launch settings unless
 * they were already read, then reuses or creates the GL view and fits the design resolution to it.
 * It then sets the frame loop, installs the Lua engine with the script key, registers the host's
 * Lua extensions and runs the entry script. The background and foreground calls pause and resume
 * drawing and music.
 */
#include "AppDelegate.h"

#include <cstring>
#include <string>

#include "CCLuaEngine.h"
#include "LaunchConfig.h"
#include "audio/SimpleAudioEngine.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCScriptSupport.h"
#include "lua_PlatformManager.h"
#include "lua_engine_class_extensions.h"
#include "lua_file_globals.h"
#include "platform/CCGLView.h"
#include "renderer/CCTexture2D.h"

// The key and the marker of enciphered scripts are build settings; the program
// carries no copy of its own and never logs them.
#if !defined(LANTERNFALL_SCRIPT_KEY) || !defined(LANTERNFALL_SCRIPT_SIGN)
#error "LANTERNFALL_SCRIPT_KEY and LANTERNFALL_SCRIPT_SIGN must be given by the build"
#endif

USING_NS_CC;

namespace {
// Seconds per frame: 1 / 0.025 gives 40 frames per second.
constexpr double kAnimationInterval = 0.025;
constexpr float kFrameZoomFactor = 1.0f;
}  // namespace

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate()
{
    CocosDenshion::SimpleAudioEngine::end();
}

bool AppDelegate::applicationDidFinishLaunching()
{
    LaunchConfig* config = LaunchConfig::getInstance();
    // Skipped when the settings were already read, so the file is read at most once here.
    if (!config->isInit())
        config->readConfig();

    Director* director = Director::getInstance();
    // A view that already exists is kept as it is, so the configured view name is used only when
    // the view is created here.
    GLView* glview = director->getOpenGLView();

    const Size viewSize = config->getInitViewSize();
    const std::string viewName = config->getViewName();

    if (glview == nullptr) {
        glview = GLView::createWithRect(viewName, Rect(0, 0, viewSize.width, viewSize.height), kFrameZoomFactor);
        if (glview == nullptr) {
            // A size the GL driver refuses (0 x 0, say): there is nothing to run the game in.
            cocos2d::log("AppDelegate: no GL view could be made for the configured size");
            return false;
        }
        director->setOpenGLView(glview);
    }

    // SHOW_ALL scales uniformly so the whole design area shows, with bars on the spare side: 1136
    // x 640 on a 1920 x 1200 frame scales by min(1.690, 1.875) = 1.690, filling 1920 x about 1082.
    glview->setDesignResolutionSize(viewSize.width, viewSize.height, ResolutionPolicy::SHOW_ALL);
    // Textures made after this use 16 bits a pixel instead of 32, halving their memory at some
    // cost in colour depth.
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    director->setAnimationInterval(kAnimationInterval);
    director->setDisplayStats(false);

    LuaEngine* engine = LuaEngine::getInstance();
    ScriptEngineManager::getInstance()->setScriptEngine(engine);

    LuaStack* stack = engine->getLuaStack();
    const char* key = LANTERNFALL_SCRIPT_KEY;
    const char* sign = LANTERNFALL_SCRIPT_SIGN;
    // This is set before any script runs, so the entry script and the files it loads can be
    // deciphered.
    stack->setXXTEAKeyAndSign(key, static_cast<int>(std::strlen(key)), sign, static_cast<int>(std::strlen(sign)));

    lua_State* L = stack->getLuaState();
    if (L == nullptr) {
        cocos2d::log("get lua_S ERROR, EXIT");
        return false;
    }

    // These registrations must come after the engine's bindings are in the state and before the
    // entry script runs.
    register_engine_class_extensions(L);
    register_file_globals(L);
    register_all_PlatformManager(L);

    const std::string entryFile = config->getEntryFile();
    engine->executeScriptFile(entryFile.c_str());
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    Director::getInstance()->stopAnimation();
    CocosDenshion::SimpleAudioEngine::getInstance()->pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground()
{
    Director::getInstance()->startAnimation();
    CocosDenshion::SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
}
