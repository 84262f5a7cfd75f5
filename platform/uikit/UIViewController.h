// A view controller: owns one view and answers the UI kit's orientation
// questions. Subclasses override the answers; the defaults are the phone's.
#pragma once

#include "UIInterfaceOrientation.h"

class UIView;

class UIViewController {
public:
    UIViewController() = default;
    virtual ~UIViewController();

    // No nib files exist here: both arguments must be null. Returns this.
    UIViewController* initWithNibName(const char* nibName, void* bundle);

    void setWantsFullScreenLayout(bool wants) { _wantsFullScreenLayout = wants; }
    bool wantsFullScreenLayout() const { return _wantsFullScreenLayout; }
    // Not owned; the view lives as long as the controller.
    void setView(UIView* view);
    UIView* view() const { return _view; }
    // The controller whose view is `view`, or null.
    static UIViewController* controllerForView(const UIView* view);

    UIInterfaceOrientation interfaceOrientation() const { return _interfaceOrientation; }
    void setInterfaceOrientation(UIInterfaceOrientation orientation) { _interfaceOrientation = orientation; }

    // Asked before a rotation on systems below 6.0. Default: portrait only.
    virtual bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation);
    // Asked before a rotation from 6.0 on. Defaults: every orientation but upside down; YES.
    virtual NSUInteger supportedInterfaceOrientations();
    virtual bool shouldAutorotate();
    // Asked from 7.0 on. Default: NO.
    virtual bool prefersStatusBarHidden();

    // After the interface has rotated away from `fromInterfaceOrientation`.
    virtual void didRotateFromInterfaceOrientation(UIInterfaceOrientation fromInterfaceOrientation);
    virtual void didReceiveMemoryWarning();
    virtual void viewDidUnload();

private:
    UIView* _view = nullptr;
    UIInterfaceOrientation _interfaceOrientation = UIInterfaceOrientationPortrait;
    bool _wantsFullScreenLayout = false;
};
