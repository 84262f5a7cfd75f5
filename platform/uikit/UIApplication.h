// The application object and its loop. UIApplicationMain creates the delegate
// by class name, launches it, and runs the main run loop until the app
// terminates. Desktop window events stand in for the phone's lifecycle:
//   focus lost / gained        -> resign active / become active
//   iconified / restored       -> (resign active,) background / foreground (, become active)
//   close                      -> terminate
//   resize across the aspect   -> a rotation, where the rotating view controller allows it
//   a view's memory-warning request (a window's key M), or SIGUSR1 -> memory warning
//   SIGTERM, SIGINT or SIGHUP  -> terminate, between frames; another of them
//                                 while the app ends kills the process at once
// Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "UIApplicationDelegate.h"
#include "UIInterfaceOrientation.h"

class NSURL;
class UIWindow;
class UIViewController;
class CCEAGLView;

enum class UIApplicationState { Active, Inactive, Background };

class UIApplication {
public:
    static UIApplication* sharedApplication();

    UIApplicationDelegate* delegate() const { return _delegate; }
    // Not owned. UIApplicationMain sets the delegate it created; tests may set their own.
    void setDelegate(UIApplicationDelegate* delegate) { _delegate = delegate; }

    void setStatusBarHidden(bool hidden) { _statusBarHidden = hidden; }
    bool isStatusBarHidden() const { return _statusBarHidden; }

    UIWindow* keyWindow() const { return _keyWindow; }
    void setKeyWindow(UIWindow* window) { _keyWindow = window; }

    UIApplicationState applicationState() const { return _state; }
    UIInterfaceOrientation statusBarOrientation() const { return _orientation; }

    // Launch settings, given before UIApplicationMain.
    // A URL handed to the delegate right after launch; empty for none.
    void setLaunchURL(const std::string& url) { _launchURL = url; }
    // Terminate after this many screen refreshes, as fast as they can be drawn
    // (0: run until closed or signalled, at the screen's refresh rate).
    void setTerminateAfterRefreshes(uint64_t refreshes) { _terminateAfterRefreshes = refreshes; }
    // Asked once the app has ended: true when it failed (its game could not
    // start, say), and UIApplicationMain then returns 1.
    void setFailureCheck(std::function<bool()> check) { _failureCheck = std::move(check); }
    bool hasFailed() const { return _failureCheck && _failureCheck(); }

    // The launch as UIApplicationMain runs it: didFinishLaunchingWithOptions, the
    // launch URL if any, then become active. Connects the key window's GL views
    // and SIGUSR1 to the event mapping above, and paces the run loop: a window
    // follows the screen's refresh; headless, so does an app without a refresh
    // limit, while one with a limit runs its refreshes back to back.
    void launch();
    // Routes SIGTERM, SIGINT and SIGHUP to terminate (see above), except one the
    // process was started with ignored. UIApplicationMain calls it; the handlers
    // only note the signal.
    static void handleTerminationSignals();

    // Lifecycle events; each takes effect only from a state where it makes sense
    // (a second focus loss does not resign twice).
    void windowFocusChanged(bool focused);
    void windowIconifyChanged(bool iconified);
    // A new size of the key window's content; a change between landscape and
    // portrait aspect asks the rotating view controller, and on its yes resizes
    // the views and reports didRotateFromInterfaceOrientation.
    void windowResized(int width, int height);
    void receiveMemoryWarning();
    // Hands the URL to the delegate; returns its answer (false for an empty URL).
    bool openURL(const std::string& url);
    // applicationWillTerminate, then the run loop stops before it fires another frame.
    void terminate();
    bool isTerminated() const { return _terminated; }

    // Called at the start of every run-loop iteration: window events, a pending
    // SIGUSR1 or termination signal. launch() installs it as the run loop's poller.
    void pollEvents();
    // Called after every run-loop iteration: terminates once the refresh limit is reached.
    void refreshEnded();

    // The answer a controller gives for a rotation to `orientation` on this system version.
    static bool controllerAllowsOrientation(UIViewController* controller, UIInterfaceOrientation orientation);

private:
    UIApplication() = default;
    // True when one of the views is a window.
    bool connectViews();
    void connectView(CCEAGLView* view);

    UIApplicationDelegate* _delegate = nullptr;
    UIWindow* _keyWindow = nullptr;
    UIApplicationState _state = UIApplicationState::Inactive;
    UIInterfaceOrientation _orientation = UIInterfaceOrientationUnknown;
    std::string _launchURL;
    std::function<bool()> _failureCheck;
    uint64_t _terminateAfterRefreshes = 0;
    uint64_t _launchRefresh = 0;
    bool _statusBarHidden = false;
    bool _launched = false;
    bool _terminated = false;
};

// Registers a delegate class under its name, so that UIApplicationMain can
// create it from the name as the phone's runtime does. Use one static
// UIApplicationDelegateClass<T> object per class.
void UIApplicationRegisterDelegateClass(const std::string& name, std::function<UIApplicationDelegate*()> factory);

template <class T>
struct UIApplicationDelegateClass {
    explicit UIApplicationDelegateClass(const char* name)
    {
        UIApplicationRegisterDelegateClass(name, [] { return new T(); });
    }
};

// Creates the application object (principalClassName: null or "UIApplication")
// and one delegate of the named class, handles the termination signals, launches
// the app and runs the main run loop until the app terminates. Returns 0 then, or
// 1 when the failure check says the app failed; 1 when a class is unknown.
// argc and argv are the process's; the app does not read them here.
int UIApplicationMain(int argc, char* argv[], const char* principalClassName, const char* delegateClassName);
