/*
 * Links a child view to this parent; null and self are ignored.
 */
#include "UIView.h"

void UIView::addSubview(UIView* view)
{
    if (view == nullptr || view == this)
        return;
    view->_superview = this;
    _subviews.push_back(view);
}
