// The application delegate: at launch it reads the start-up configuration,
// builds the window, the engine's GL view and the root view controller, hands
// the view to the engine, starts the channel platform and runs the engine
// application; afterwards it forwards the lifecycle events to the director and
// to the engine application.
#pragma once

#include "UIApplicationDelegate.h"

class RootViewController;
class UIWindow;

class AppController : public UIApplicationDelegate {
public:
    AppController() = default;
    // Window and view controller live until the process ends; they are not released here.
    ~AppController() override;

    // Always YES, also when the engine application's start-up failed.
    bool application_didFinishLaunchingWithOptions(UIApplication* application, NSDictionary* launchOptions) override;
    // Logs the URL and accepts it.
    bool application_handleOpenURL(UIApplication* application, NSURL* url) override;
    void applicationWillResignActive(UIApplication* application) override;
    void applicationDidBecomeActive(UIApplication* application) override;
    void applicationDidEnterBackground(UIApplication* application) override;
    void applicationWillEnterForeground(UIApplication* application) override;
    void applicationWillTerminate(UIApplication* application) override;
    void applicationDidReceiveMemoryWarning(UIApplication* application) override;

    UIWindow* window() const { return _window; }
    RootViewController* viewController() const { return _viewController; }

private:
    UIWindow* _window = nullptr;
    RootViewController* _viewController = nullptr;
};
