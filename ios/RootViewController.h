// The view controller whose view is the engine's GL view. It answers the UI
// kit's orientation questions from the configured orientation, keeps the
// status bar hidden, and after a rotation passes the view's new size to the
// engine application. It holds no state: every answer asks the configuration anew.
#pragma once

#include "UIViewController.h"

class RootViewController : public UIViewController {
public:
    RootViewController() = default;
    ~RootViewController() override;

    // Below system 6.0: the two landscape orientations when the game is landscape,
    // the two portrait ones otherwise.
    bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation interfaceOrientation) override;
    // From system 6.0: the landscape mask (24) or portrait with upside down (6).
    NSUInteger supportedInterfaceOrientations() override;
    // From system 6.0: only a landscape game autorotates.
    bool shouldAutorotate() override;
    // From system 7.0.
    bool prefersStatusBarHidden() override;

    void didRotateFromInterfaceOrientation(UIInterfaceOrientation fromInterfaceOrientation) override;
    void didReceiveMemoryWarning() override;
    void viewDidUnload() override;
};
