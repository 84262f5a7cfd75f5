/*
 * The window fits its root controller's view in as a subview sized to its bounds, becomes the
 * application's key window, and clears that role when destroyed. It also finds the controller that
 * handles rotation.
 */
#include "UIWindow.h"

#include "UIApplication.h"
#include "UIViewController.h"

UIWindow::~UIWindow()
{
    UIApplication* app = UIApplication::sharedApplication();
    if (app->keyWindow() == this)
        app->setKeyWindow(nullptr);
}

UIWindow* UIWindow::initWithFrame(CGRect frame)
{
    setFrame(frame);
    return this;
}

void UIWindow::setRootViewController(UIViewController* controller)
{
    _rootViewController = controller;
    if (controller == nullptr || controller->view() == nullptr)
        return;
    UIView* view = controller->view();
    // Setting the same controller again does not add its view a second time.
    if (view->superview() != this)
        addSubview(view);
    view->setFrame(bounds());
}

void UIWindow::makeKeyAndVisible()
{
    _hidden = false;
    UIApplication::sharedApplication()->setKeyWindow(this);
}

bool UIWindow::isKeyWindow() const
{
    return UIApplication::sharedApplication()->keyWindow() == this;
}

UIViewController* UIWindow::rotatingViewController() const
{
    if (_rootViewController != nullptr)
        return _rootViewController;
    if (_subviews.empty())
        return nullptr;
    // Without a root controller, the first subview's controller is looked up in the controllers'
    // view table; the result is null if that view has none.
    return UIViewController::controllerForView(_subviews.front());
}
