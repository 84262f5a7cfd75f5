/*
 * Controllers enter the view they hold in a process-wide view-to-controller table, which setView
 * keeps current and controllerForView reads. The orientation, status-bar and lifecycle answers are
 * fixed defaults that subclasses may override.
 */
#include "UIViewController.h"

#include <unordered_map>

#include "NSLog.h"

namespace {
std::unordered_map<const UIView*, UIViewController*>& controllers()
{
    // A function-local static, so the table exists on first use and is shared by every controller.
    static std::unordered_map<const UIView*, UIViewController*> map;
    return map;
}
}  // namespace

UIViewController::~UIViewController()
{
    // Drops this controller's table entry so lookups do not return a destroyed controller.
    setView(nullptr);
}

UIViewController* UIViewController::initWithNibName(const char* nibName, void* bundle)
{
    if (nibName != nullptr || bundle != nullptr)
        NSLog("UIViewController: nib files are not supported; the view must be set in code");
    return this;
}

void UIViewController::setView(UIView* view)
{
    if (_view != nullptr) {
        auto it = controllers().find(_view);
        // The entry is erased only if it still names this controller, since another controller may
        // have been given the same view afterwards.
        if (it != controllers().end() && it->second == this)
            controllers().erase(it);
    }
    _view = view;
    if (view != nullptr)
        controllers()[view] = this;
}

UIViewController* UIViewController::controllerForView(const UIView* view)
{
    auto it = controllers().find(view);
    return it == controllers().end() ? nullptr : it->second;
}

bool UIViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation)
{
    return orientation == UIInterfaceOrientationPortrait;
}

NSUInteger UIViewController::supportedInterfaceOrientations()
{
    return UIInterfaceOrientationMaskAllButUpsideDown;
}

bool UIViewController::shouldAutorotate()
{
    return true;
}

bool UIViewController::prefersStatusBarHidden()
{
    return false;
}

void UIViewController::didRotateFromInterfaceOrientation(UIInterfaceOrientation) {}

void UIViewController::didReceiveMemoryWarning() {}

void UIViewController::viewDidUnload() {}
