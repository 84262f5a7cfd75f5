// A rectangular area of the window; views nest.
#pragma once

#include <vector>

#include "CGGeometry.h"

class UIView {
public:
    UIView() = default;
    // Bounds start at the origin with the frame's size: frame {{10, 20}, {320, 480}} gives bounds
    // {{0, 0}, {320, 480}}.
    explicit UIView(CGRect frame) : _frame(frame), _bounds{{0, 0}, frame.size} {}
    virtual ~UIView() = default;

    CGRect frame() const { return _frame; }
    CGRect bounds() const { return _bounds; }
    void setFrame(CGRect frame)
    {
        _frame = frame;
        // Only the size follows the frame; whatever origin the bounds had is kept.
        _bounds.size = frame.size;
    }
    void addSubview(UIView* view);
    const std::vector<UIView*>& subviews() const { return _subviews; }
    UIView* superview() const { return _superview; }

protected:
    CGRect _frame;
    CGRect _bounds;
    std::vector<UIView*> _subviews;
    UIView* _superview = nullptr;
};
