#include "math/Vec2.h"

#include <cmath>

// Every step here is a single-precision operation of its own; the build turns off
// fused multiply-add (-ffp-contract=off), which the results depend on.

NS_CC_BEGIN

namespace {
// Below this length a vector counts as zero and is left as it is.
constexpr float kNormalizeTolerance = 2e-37f;
}  // namespace

const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);

float Vec2::length() const
{
    return std::sqrt(x * x + y * y);
}

float Vec2::distance(const Vec2& v) const
{
    const float dx = v.x - x;
    const float dy = v.y - y;
    return std::sqrt(dx * dx + dy * dy);
}

void Vec2::normalize()
{
    float n = x * x + y * y;
    if (n == 1.0f)
        return;
    n = std::sqrt(n);
    if (n < kNormalizeTolerance)
        return;
    n = 1.0f / n;
    x *= n;
    y *= n;
}

NS_CC_END
