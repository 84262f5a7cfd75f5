/*
 * Runs the app's lifecycle. UIApplicationMain finds a registered delegate factory by name,
 * installs the termination handlers, launches the app and runs the main run loop. The signal
 * handlers only set sig_atomic_t flags. pollEvents, which launch installs as the run loop's
 * poller, turns those flags into a memory warning or terminate between frames. connectViews wires
 * each GL view's listener to the focus, iconify, resize, close and memory-warning handlers; these
 * move _state between Active, Inactive and Background and call the delegate. refreshEnded, an
 * iteration observer, ends the app after a refresh limit counted from launch.
 */
#include "UIApplication.h"

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <map>

#include "CCEAGLView.h"
#include "NSLog.h"
#include "NSRunLoop.h"
#include "NSString.h"
#include "NSURL.h"
#include "UIDevice.h"
#include "UIViewController.h"
#include "UIWindow.h"

namespace {

// Set by the SIGUSR1 handler and cleared by pollEvents, which then sends the warning from the main
// loop rather than from inside the handler.
volatile std::sig_atomic_t g_memoryWarningSignalled = 0;

void onMemoryWarningSignal(int)
{
    g_memoryWarningSignalled = 1;
}

// The signals that handleTerminationSignals installs onTerminationSignal for; it also blocks all
// of them while that handler runs.
constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A termination signal not yet acted on, and whether the app has begun to end.
volatile std::sig_atomic_t g_terminationSignal = 0;
// Set by the first termination signal or by terminate(), so any termination signal that comes
// after either one exits at once.
volatile std::sig_atomic_t g_ending = 0;

// Example: a first SIGINT (2) sets g_ending and notes 2 for pollEvents; a second SIGINT before the
// process ends calls _exit(130).
void onTerminationSignal(int signal)
{
    if (g_ending) {
        // Asked again while the app ends: leave at once, with the status a shell gives
        // a process that signal ended.
        _exit(128 + signal);
    }
    g_ending = 1;
    g_terminationSignal = signal;
}

// A function-local static is built on first use, so static UIApplicationDelegateClass objects in
// other files can register whatever their initialisation order.
std::map<std::string, std::function<UIApplicationDelegate*()>>& delegateClasses()
{
    static std::map<std::string, std::function<UIApplicationDelegate*()>> classes;
    return classes;
}

UIInterfaceOrientation orientationForSize(float width, float height)
{
    // Anything not strictly wider than tall, a square included, counts as portrait.
    return width > height ? UIInterfaceOrientationLandscapeRight : UIInterfaceOrientationPortrait;
}

// A square window has no shape to go by: the app starts in the first orientation its
// controller supports, as the phone launches an app in one of its supported orientations.
UIInterfaceOrientation launchOrientation(UIViewController* controller, float width, float height)
{
    // Only a square window with a controller goes on to ask the controller.
    if (width != height || controller == nullptr)
        return orientationForSize(width, height);
    // Example: "5.1" reads as 5.1, which is below 6, so the controller's
    // shouldAutorotateToInterfaceOrientation decides; "7.1" uses the mask instead, and
    // shouldAutorotate is not asked here.
    const bool legacy = NSStringFloatValue(UIDevice::currentDevice()->systemVersion()) < 6.0f;
    for (UIInterfaceOrientation orientation :
         {UIInterfaceOrientationPortrait, UIInterfaceOrientationPortraitUpsideDown,
          UIInterfaceOrientationLandscapeRight, UIInterfaceOrientationLandscapeLeft}) {
        // The mask bit is 1 shifted by the orientation value: LandscapeRight (3) tests bit 8,
        // which is UIInterfaceOrientationMaskLandscapeRight.
        if (legacy ? controller->shouldAutorotateToInterfaceOrientation(orientation)
                   : (controller->supportedInterfaceOrientations() & (NSUInteger{1} << orientation)) != 0)
            return orientation;
    }
    // The controller allows none of the four, so a square falls back to portrait.
    return orientationForSize(width, height);
}

}  // namespace

void UIApplicationRegisterDelegateClass(const std::string& name, std::function<UIApplicationDelegate*()> factory)
{
    // A second registration under the same name replaces the earlier factory.
    delegateClasses()[name] = std::move(factory);
}

UIApplication* UIApplication::sharedApplication()
{
    static UIApplication app;
    return &app;
}

void UIApplication::handleTerminationSignals()
{
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    action.sa_flags = SA_RESTART;
    // One handler at a time: a second signal always finds the first one noted.
    sigemptyset(&action.sa_mask);
    for (int signal : kTerminationSignals)
        sigaddset(&action.sa_mask, signal);
    for (int signal : kTerminationSignals) {
        // A signal that the program was started with ignored (nohup, say) stays ignored.
        struct sigaction current {};
        // If the query fails, the handler is installed anyway.
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
}

void UIApplication::launch()
{
    // A second call does nothing, so didFinishLaunchingWithOptions runs only once.
    if (_launched)
        return;
    _launched = true;
    _state = UIApplicationState::Inactive;
    // refreshEnded counts the limit from here, so refreshes run before launch do not count.
    _launchRefresh = NSRunLoop::mainRunLoop()->getRefreshCount();

    // SIGUSR1 stands in for the system's memory pressure; the warning follows at the next poll.
    struct sigaction action {};
    action.sa_handler = onMemoryWarningSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
    NSRunLoop::mainRunLoop()->setEventPoller([this] { pollEvents(); });

    if (_delegate)
        _delegate->application_didFinishLaunchingWithOptions(this, nullptr);
    // The delegate may terminate during launch. Then no orientation, pacing, URL or activation
    // follows, and UIApplicationMain skips the loop.
    if (_terminated)
        return;

    if (_keyWindow) {
        const CGRect bounds = _keyWindow->bounds();
        UIViewController* controller = _keyWindow->rotatingViewController();
        _orientation = launchOrientation(controller, bounds.size.width, bounds.size.height);
        if (controller)
            controller->setInterfaceOrientation(_orientation);
    }
    const bool windowed = connectViews();
    // Example: a window with a limit of 100 is paced; headless with a limit of 100, refreshes run
    // back to back; headless with no limit, the loop is paced and the line below is logged.
    const bool untilStopped = _terminateAfterRefreshes == 0;
    NSRunLoop::mainRunLoop()->setPaced(windowed || untilStopped);
    if (!windowed && untilStopped)
        NSLog(
            "UIApplication: running headless at %d frames a second until stopped; end it with Ctrl-C, SIGTERM "
            "or SIGHUP",
            NSRunLoop::kRefreshRate);

    // The launch URL is handed over while the state is still Inactive, before
    // applicationDidBecomeActive.
    if (!_launchURL.empty())
        openURL(_launchURL);
    _state = UIApplicationState::Active;
    if (_delegate)
        _delegate->applicationDidBecomeActive(this);
}

bool UIApplication::connectViews()
{
    if (_keyWindow == nullptr)
        return false;
    bool windowed = false;
    // A depth-first walk over every descendant of the key window, kept on an explicit stack; the
    // window itself is not tested.
    std::vector<UIView*> pending(_keyWindow->subviews().begin(), _keyWindow->subviews().end());
    while (!pending.empty()) {
        UIView* view = pending.back();
        pending.pop_back();
        if (auto* glView = dynamic_cast<CCEAGLView*>(view)) {
            connectView(glView);
            // A single non-headless view makes the result true.
            windowed = windowed || !glView->isHeadless();
            NSLog("UIApplication: %s view of %dx%d pixels", glView->isHeadless() ? "headless" : "window",
                  glView->getWidth(), glView->getHeight());
        }
        // The children of every view are queued, whether or not it is a GL view.
        pending.insert(pending.end(), view->subviews().begin(), view->subviews().end());
    }
    return windowed;
}

void UIApplication::connectView(CCEAGLView* view)
{
    CCEAGLView::Listener listener;
    listener.focusChanged = [this](bool focused) { windowFocusChanged(focused); };
    listener.iconifyChanged = [this](bool iconified) { windowIconifyChanged(iconified); };
    // A close goes through terminate, so applicationWillTerminate runs and the loop stops between
    // frames.
    listener.closeRequested = [this] { terminate(); };
    listener.resized = [this](int width, int height) { windowResized(width, height); };
    listener.memoryWarningRequested = [this] { receiveMemoryWarning(); };
    view->setListener(std::move(listener));
}

void UIApplication::windowFocusChanged(bool focused)
{
    // Without a delegate the state does not change either.
    if (_terminated || !_delegate)
        return;
    // Example: a second focus loss finds Inactive and does nothing. Focus gained while in
    // Background also does nothing; only restoring the window leaves Background.
    if (!focused && _state == UIApplicationState::Active) {
        _state = UIApplicationState::Inactive;
        _delegate->applicationWillResignActive(this);
    } else if (focused && _state == UIApplicationState::Inactive) {
        _state = UIApplicationState::Active;
        _delegate->applicationDidBecomeActive(this);
    }
}

void UIApplication::windowIconifyChanged(bool iconified)
{
    if (_terminated || !_delegate)
        return;
    // From Inactive, where focus was already lost, the app goes to the background without a second
    // resign.
    if (iconified && _state != UIApplicationState::Background) {
        // The phone resigns active before it moves an app to the background.
        if (_state == UIApplicationState::Active)
            _delegate->applicationWillResignActive(this);
        _state = UIApplicationState::Background;
        _delegate->applicationDidEnterBackground(this);
    } else if (!iconified && _state == UIApplicationState::Background) {
        // The state passes through Inactive, so the delegate sees Inactive during
        // applicationWillEnterForeground.
        _state = UIApplicationState::Inactive;
        _delegate->applicationWillEnterForeground(this);
        _state = UIApplicationState::Active;
        _delegate->applicationDidBecomeActive(this);
    }
}

bool UIApplication::controllerAllowsOrientation(UIViewController* controller, UIInterfaceOrientation orientation)
{
    if (controller == nullptr)
        return false;
    // This is the same version split as launchOrientation, but on newer systems shouldAutorotate
    // must also be true.
    if (NSStringFloatValue(UIDevice::currentDevice()->systemVersion()) < 6.0f)
        return controller->shouldAutorotateToInterfaceOrientation(orientation);
    if (!controller->shouldAutorotate())
        return false;
    return (controller->supportedInterfaceOrientations() & (NSUInteger{1} << orientation)) != 0;
}

void UIApplication::windowResized(int width, int height)
{
    // Empty and square sizes never rotate; a square keeps the current orientation.
    if (_terminated || _keyWindow == nullptr || width <= 0 || height <= 0 || width == height)
        return;
    const bool landscape = width > height;
    // Example: Portrait with a new size of 800x600 gives landscape true, which differs, so it goes
    // on; 600x800 returns here. Unknown always goes on.
    if (_orientation != UIInterfaceOrientationUnknown && UIInterfaceOrientationIsLandscape(_orientation) == landscape)
        return;  // same aspect: not a rotation

    UIViewController* controller = _keyWindow->rotatingViewController();
    // Right is tried before Left, and Portrait before UpsideDown; the first one allowed wins.
    const UIInterfaceOrientation candidates[2] = {
        landscape ? UIInterfaceOrientationLandscapeRight : UIInterfaceOrientationPortrait,
        landscape ? UIInterfaceOrientationLandscapeLeft : UIInterfaceOrientationPortraitUpsideDown,
    };
    UIInterfaceOrientation chosen = UIInterfaceOrientationUnknown;
    for (UIInterfaceOrientation candidate : candidates) {
        if (controllerAllowsOrientation(controller, candidate)) {
            chosen = candidate;
            break;
        }
    }
    // This also covers a null controller, since controllerAllowsOrientation returns false for it,
    // so controller is non-null below.
    if (chosen == UIInterfaceOrientationUnknown)
        return;  // the interface keeps its orientation

    const UIInterfaceOrientation previous = _orientation;
    _orientation = chosen;
    controller->setInterfaceOrientation(chosen);
    // The window and the controller's view take the new size, and a GL view also gets its pixel
    // size, before the controller hears of the rotation.
    const CGRect frame = CGRectMake(0, 0, static_cast<float>(width), static_cast<float>(height));
    _keyWindow->setFrame(frame);
    if (UIView* view = controller->view()) {
        view->setFrame(frame);
        if (auto* glView = dynamic_cast<CCEAGLView*>(view))
            glView->setFrameSize(width, height);
    }
    controller->didRotateFromInterfaceOrientation(previous);
}

void UIApplication::receiveMemoryWarning()
{
    if (_terminated)
        return;
    // The delegate hears of the warning first, then the rotating view controller.
    if (_delegate)
        _delegate->applicationDidReceiveMemoryWarning(this);
    if (_keyWindow != nullptr) {
        if (UIViewController* controller = _keyWindow->rotatingViewController())
            controller->didReceiveMemoryWarning();
    }
}

bool UIApplication::openURL(const std::string& text)
{
    std::unique_ptr<NSURL> url = NSURL::URLWithString(text);
    // Empty text gives a null URL and returns false without asking the delegate.
    if (!url || !_delegate || _terminated)
        return false;
    return _delegate->application_handleOpenURL(this, url.get());
}

void UIApplication::terminate()
{
    if (_terminated)
        return;
    _terminated = true;
    // Set so that a termination signal after a close or a reached limit exits at once instead of
    // being noted.
    g_ending = 1;
    if (_delegate)
        _delegate->applicationWillTerminate(this);
    // Called from the poller, this ends the iteration before its frame; called from refreshEnded,
    // after the frame, it ends the loop after that iteration.
    NSRunLoop::mainRunLoop()->stop();
}

void UIApplication::refreshEnded()
{
    // A limit of 0 means no limit.
    if (_terminateAfterRefreshes == 0 || !_launched)
        return;
    // Example: launched at refresh 0 with a limit of 3; after the third iteration the count is 3,
    // and 3 - 0 >= 3 terminates, so exactly three frames run.
    if (NSRunLoop::mainRunLoop()->getRefreshCount() - _launchRefresh >= _terminateAfterRefreshes)
        terminate();
}

void UIApplication::pollEvents()
{
    CCEAGLView::pollEvents();
    // The flag is cleared before acting, so a SIGUSR1 that arrives during the warning is delivered
    // at a later poll.
    if (g_memoryWarningSignalled) {
        g_memoryWarningSignalled = 0;
        receiveMemoryWarning();
    }
    if (g_terminationSignal != 0) {
        const int signal = g_terminationSignal;
        g_terminationSignal = 0;
        // sigabbrev_np gives the name without its prefix, for example "TERM", hence the "SIG%s".
        NSLog("UIApplication: SIG%s received; the app terminates (another signal ends it at once)",
              sigabbrev_np(signal));
        terminate();
    }
}

int UIApplicationMain(int, char*[], const char* principalClassName, const char* delegateClassName)
{
    // A null principal class counts as UIApplication.
    if (principalClassName != nullptr && std::string(principalClassName) != "UIApplication") {
        NSLog("UIApplicationMain: unknown application class %s", principalClassName);
        return 1;
    }
    // A null delegate name looks up the empty name.
    const std::string name = delegateClassName ? delegateClassName : "";
    auto it = delegateClasses().find(name);
    if (it == delegateClasses().end()) {
        NSLog("UIApplicationMain: unknown delegate class %s", name.c_str());
        return 1;
    }

    UIApplication* app = UIApplication::sharedApplication();
    // The delegate lives as long as the process, as the phone's does.
    app->setDelegate(it->second());

    NSRunLoop* loop = NSRunLoop::mainRunLoop();
    loop->addIterationObserver([app] { app->refreshEnded(); });

    // The handlers go in before launch, so a signal during didFinishLaunchingWithOptions is noted
    // and acted on at the first poll.
    UIApplication::handleTerminationSignals();
    app->launch();
    if (!app->isTerminated())
        loop->run();
    // The failure check is asked however the app ended.
    return app->hasFailed() ? 1 : 0;
}
