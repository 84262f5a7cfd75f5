/*
 * Launch runs in a fixed order: the configuration is read first, then the window and a GL view
 * with a 24-bit depth and 8-bit stencil buffer are made, and the view is put into the root
 * controller. Only after the director holds an engine view over it are the platform started and
 * the engine application run. Later callbacks pause or resume the director, pass background and
 * foreground changes to the application, and purge the director's caches on low memory.
 */
#include "AppController.h"

#include "AppDelegate.h"
#include "CCEAGLView.h"
#include "LaunchConfig.h"
#include "NSLog.h"
#include "NSString.h"
#include "NSURL.h"
#include "PlatformManager.h"
#include "RootViewController.h"
#include "UIApplication.h"
#include "UIDevice.h"
#include "UIScreen.h"
#include "UIWindow.h"
#include "base/CCDirector.h"
#include "platform/CCApplication.h"
#include "platform/CCGLView.h"

// The one engine application. Its constructor makes it the application
// singleton before main runs; it is destroyed at normal process exit.
static AppDelegate sharedAppDelegate;

// The run loop creates the delegate from its class name.
static UIApplicationDelegateClass<AppController> appControllerClass("AppController");

namespace {
constexpr float kRootViewControllerSystemVersion = 6.0f;
}

AppController::~AppController() = default;

bool AppController::application_didFinishLaunchingWithOptions(UIApplication*, NSDictionary*)
{
    // Read before the window exists, since the root controller's orientation answers consult this
    // configuration.
    LaunchConfig::getInstance()->readConfig();

    _window = new UIWindow();
    _window->initWithFrame(UIScreen::mainScreen()->bounds());

    CCEAGLView* eaglView = CCEAGLView::viewWithFrame(_window->bounds(), kEAGLColorFormatRGBA8, GL_DEPTH24_STENCIL8_OES,
                                                     false, nullptr, false, 0);
    if (eaglView == nullptr) {
        // Without a GL context there is nothing to run the game in: end the app
        // rather than hand the engine a view that does not exist.
        NSLog("AppController: no OpenGL ES view could be created; the app ends");
        UIApplication::sharedApplication()->terminate();
        return true;
    }
    eaglView->setMultipleTouchEnabled(true);

    _viewController = new RootViewController();
    _viewController->initWithNibName(nullptr, nullptr);
    _viewController->setWantsFullScreenLayout(true);
    _viewController->setView(eaglView);

    // The version string is read as a float: "5.1.1" gives 5.1, which is below 6.0, so the view is
    // only added as a subview. "6.0" or "10.3" instead make the controller the window's root.
    if (NSStringFloatValue(UIDevice::currentDevice()->systemVersion()) < kRootViewControllerSystemVersion)
        _window->addSubview(_viewController->view());
    else
        _window->setRootViewController(_viewController);

    _window->makeKeyAndVisible();
    UIApplication::sharedApplication()->setStatusBarHidden(true);

    // The director must hold the engine view before the platform starts and the application runs.
    cocos2d::GLView* glview = cocos2d::GLView::createWithEAGLView(eaglView);
    cocos2d::Director::getInstance()->setOpenGLView(glview);

    platform_startPlatform();

    cocos2d::Application::getInstance()->run();
    return true;
}

bool AppController::application_handleOpenURL(UIApplication*, NSURL* url)
{
    NSLog("url:%s", url->debugDescription().c_str());
    return true;
}

void AppController::applicationWillResignActive(UIApplication*)
{
    // Losing focus pauses the director; becoming active again resumes it.
    cocos2d::Director::getInstance()->pause();
}

void AppController::applicationDidBecomeActive(UIApplication*)
{
    cocos2d::Director::getInstance()->resume();
}

void AppController::applicationDidEnterBackground(UIApplication*)
{
    cocos2d::Application::getInstance()->applicationDidEnterBackground();
}

void AppController::applicationWillEnterForeground(UIApplication*)
{
    cocos2d::Application::getInstance()->applicationWillEnterForeground();
}

void AppController::applicationWillTerminate(UIApplication*) {}

void AppController::applicationDidReceiveMemoryWarning(UIApplication*)
{
    // The only response to a low-memory warning is purging the director's cached data.
    cocos2d::Director::getInstance()->purgeCachedData();
}
