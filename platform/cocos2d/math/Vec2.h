// A two-component single-precision vector (points, sizes, directions).
#pragma once

#include "base/ccMacros.h"

NS_CC_BEGIN

class Vec2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    // x1 * x2 + y1 * y2 in single precision.
    float dot(const Vec2& v) const { return x * v.x + y * v.y; }
    float lengthSquared() const { return x * x + y * y; }
    float length() const;
    float distance(const Vec2& v) const;
    // Unchanged when the squared length is exactly 1 or the length is below 2e-37;
    // otherwise both components times 1/length (one reciprocal, single precision).
    void normalize();
    Vec2 getNormalized() const
    {
        Vec2 v(*this);
        v.normalize();
        return v;
    }
    Vec2 getPerp() const { return Vec2(-y, x); }

    Vec2 operator+(const Vec2& v) const { return Vec2(x + v.x, y + v.y); }
    Vec2 operator-(const Vec2& v) const { return Vec2(x - v.x, y - v.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2& operator+=(const Vec2& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vec2& v) const { return !(*this == v); }

    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
};

typedef Vec2 Point;

NS_CC_END
