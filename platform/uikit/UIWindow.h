// The app's window: a view over the screen that holds the app's views, either
// as subviews or through a root view controller, and becomes the key window
// that receives the window system's events.
#pragma once

#include "UIView.h"

class UIViewController;

class UIWindow : public UIView {
public:
    UIWindow() = default;
    ~UIWindow() override;

    // Returns this.
    UIWindow* initWithFrame(CGRect frame);

    // Makes the controller's view the window's content (added as a subview, sized to the window).
    void setRootViewController(UIViewController* controller);
    UIViewController* rootViewController() const { return _rootViewController; }

    // Makes this the application's key window and shows it.
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    bool isHidden() const { return _hidden; }

    // The controller that receives rotations: the root view controller, or
    // else the controller of the first subview (how older systems found it).
    UIViewController* rotatingViewController() const;

private:
    UIViewController* _rootViewController = nullptr;
    bool _hidden = true;
};
