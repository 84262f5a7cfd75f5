// Sizes and rectangles in points.
#pragma once

#include "math/Vec2.h"

NS_CC_BEGIN

class Size {
public:
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    // Exact float comparison; sizes that differ only by rounding are unequal.
    bool equals(const Size& s) const { return width == s.width && height == s.height; }
    bool operator==(const Size& s) const { return equals(s); }

    static const Size ZERO;
};

// An axis-aligned rectangle: origin is its minimum corner, and the maximum corner is origin plus
// size.
class Rect {
public:
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float getMinX() const { return origin.x; }
    float getMinY() const { return origin.y; }
    // For Rect(2, 3, 10, 5) this gives 12, and getMaxY gives 8.
    float getMaxX() const { return origin.x + size.width; }
    float getMaxY() const { return origin.y + size.height; }
    bool containsPoint(const Vec2& p) const;
    // Equal only when origin and size both match exactly.
    bool equals(const Rect& r) const { return origin == r.origin && size.equals(r.size); }

    static const Rect ZERO;
};

NS_CC_END
