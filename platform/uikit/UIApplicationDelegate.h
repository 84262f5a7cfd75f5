// The application delegate: the object through which the UI kit tells the app
// about its launch and each change in its lifecycle. Every callback runs on the
// main thread. The defaults do nothing.
#pragma once

class UIApplication;
class NSDictionary;  // launch options; none exist on this platform (always null)
class NSURL;

class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;

    // application:didFinishLaunchingWithOptions:
    virtual bool application_didFinishLaunchingWithOptions(UIApplication*, NSDictionary*) { return true; }
    // application:handleOpenURL: — whether the app took the URL.
    virtual bool application_handleOpenURL(UIApplication*, NSURL*) { return false; }
    virtual void applicationWillResignActive(UIApplication*) {}
    virtual void applicationDidBecomeActive(UIApplication*) {}
    virtual void applicationDidEnterBackground(UIApplication*) {}
    virtual void applicationWillEnterForeground(UIApplication*) {}
    virtual void applicationWillTerminate(UIApplication*) {}
    virtual void applicationDidReceiveMemoryWarning(UIApplication*) {}
};
