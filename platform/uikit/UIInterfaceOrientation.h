// Interface orientations and orientation masks, with the values the phone's UI kit publishes.
#pragma once

using NSUInteger = unsigned long;

// The values are the bit positions that the masks below and supportedInterfaceOrientations use;
// Unknown (0) has no mask.
enum UIInterfaceOrientation : int {
    UIInterfaceOrientationUnknown = 0,
    UIInterfaceOrientationPortrait = 1,
    UIInterfaceOrientationPortraitUpsideDown = 2,
    UIInterfaceOrientationLandscapeRight = 3,
    UIInterfaceOrientationLandscapeLeft = 4,
};

enum UIInterfaceOrientationMask : NSUInteger {
    // Each mask is 1 shifted by its orientation: Portrait (1) gives 2, UpsideDown 4,
    // LandscapeRight 8, LandscapeLeft 16.
    UIInterfaceOrientationMaskPortrait = 1u << UIInterfaceOrientationPortrait,
    UIInterfaceOrientationMaskPortraitUpsideDown = 1u << UIInterfaceOrientationPortraitUpsideDown,
    UIInterfaceOrientationMaskLandscapeRight = 1u << UIInterfaceOrientationLandscapeRight,
    UIInterfaceOrientationMaskLandscapeLeft = 1u << UIInterfaceOrientationLandscapeLeft,
    UIInterfaceOrientationMaskLandscape =
        UIInterfaceOrientationMaskLandscapeLeft | UIInterfaceOrientationMaskLandscapeRight,
    // All is 2|4|8|16 = 30, and AllButUpsideDown is 2|8|16 = 26.
    UIInterfaceOrientationMaskAll = UIInterfaceOrientationMaskPortrait | UIInterfaceOrientationMaskPortraitUpsideDown |
                                    UIInterfaceOrientationMaskLandscape,
    UIInterfaceOrientationMaskAllButUpsideDown =
        UIInterfaceOrientationMaskPortrait | UIInterfaceOrientationMaskLandscape,
};

// Unknown and both portrait orientations give false.
inline bool UIInterfaceOrientationIsLandscape(UIInterfaceOrientation orientation)
{
    return orientation == UIInterfaceOrientationLandscapeLeft || orientation == UIInterfaceOrientationLandscapeRight;
}
