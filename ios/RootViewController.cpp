/*
 * Each orientation answer turns on the launch configuration's landscape flag, read at the moment
 * of the question. A finished rotation sends the GL view's pixel size, found through the
 * director's view, to the engine application.
 */
#include "RootViewController.h"

#include "CCEAGLView.h"
#include "LaunchConfig.h"
#include "base/CCDirector.h"
#include "platform/CCApplication.h"
#include "platform/CCGLView.h"

RootViewController::~RootViewController() = default;

bool RootViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation interfaceOrientation)
{
    if (LaunchConfig::getInstance()->isLandscape())
        return UIInterfaceOrientationIsLandscape(interfaceOrientation);
    return interfaceOrientation == UIInterfaceOrientationPortrait ||
           interfaceOrientation == UIInterfaceOrientationPortraitUpsideDown;
}

NSUInteger RootViewController::supportedInterfaceOrientations()
{
    if (LaunchConfig::getInstance()->isLandscape())
        return UIInterfaceOrientationMaskLandscape;
    return UIInterfaceOrientationMaskPortrait | UIInterfaceOrientationMaskPortraitUpsideDown;
}

bool RootViewController::shouldAutorotate()
{
    return LaunchConfig::getInstance()->isLandscape();
}

bool RootViewController::prefersStatusBarHidden()
{
    return true;
}

void RootViewController::didRotateFromInterfaceOrientation(UIInterfaceOrientation fromInterfaceOrientation)
{
    UIViewController::didRotateFromInterfaceOrientation(fromInterfaceOrientation);

    // A rotation before the director has a GL view, or with one that wraps no EAGL view, changes
    // nothing.
    cocos2d::GLView* glview = cocos2d::Director::getInstance()->getOpenGLView();
    if (glview == nullptr)
        return;
    CCEAGLView* eaglview = glview->getEAGLView();
    if (eaglview == nullptr)
        return;

    // The view reports whole pixels; the size travels as floats on its way to the engine.
    const float width = static_cast<float>(eaglview->getWidth());
    const float height = static_cast<float>(eaglview->getHeight());
    // Whole pixel sizes such as 1136 by 640 survive the float round trip unchanged, as floats hold
    // every integer up to 2^24 exactly.
    cocos2d::Application::getInstance()->applicationScreenSizeChanged(static_cast<int>(width),
                                                                      static_cast<int>(height));
}

void RootViewController::didReceiveMemoryWarning()
{
    // Only passes the warning on to the base class; the engine's caches are purged by the
    // application delegate's own callback.
    UIViewController::didReceiveMemoryWarning();
}

void RootViewController::viewDidUnload()
{
    UIViewController::viewDidUnload();
}
