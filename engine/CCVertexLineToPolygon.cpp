// The streak's tapered strip. Single-precision steps stay in float; the half
// width's taper is evaluated in double and rounded once per point. Nothing may be
// fused into a multiply-add: the build compiles with -ffp-contract=off.
#include "CCVertexLineToPolygon.h"

#include <cmath>
#include <utility>

#include "math/CCVertex.h"

NS_CC_BEGIN

namespace {

// The floats nearest 70 and 170 degrees in radians.
const float BEND_LIMIT = 1.2217305f;
const float STRAIGHT_LIMIT = 2.9670596f;

}  // namespace

void ccVertexLineToPolygon(Vec2* points, float endHalfWidth, float stroke, Vec2* vertices, unsigned int offset,
                           unsigned int nuPoints)
{
    const unsigned int total = offset + nuPoints;
    if (total < 2) {
        return;
    }

    const float halfStroke = stroke * 0.5f;
    const float widthSpan = halfStroke - endHalfWidth;

    for (unsigned int i = offset; i < total; ++i) {
        const Vec2 p = points[i];
        Vec2 direction;
        if (i == 0) {
            direction = (points[0] - points[1]).getNormalized().getPerp();
        } else if (i == total - 1) {
            direction = (points[i - 1] - p).getNormalized().getPerp();
        } else {
            const Vec2 toNext = (points[i + 1] - p).getNormalized();
            const Vec2 toPrevious = (points[i - 1] - p).getNormalized();
            const float angle = acosf(toNext.dot(toPrevious));
            const Vec2 middle((toNext.x + toPrevious.x) * 0.5f, (toNext.y + toPrevious.y) * 0.5f);
            if (angle < BEND_LIMIT) {
                direction = middle.getNormalized().getPerp();
            } else if (angle < STRAIGHT_LIMIT) {
                direction = middle.getNormalized();
            } else {
                // Nearly straight, or an angle that is not a number: across the chord.
                direction = (points[i + 1] - points[i - 1]).getNormalized().getPerp();
            }
        }

        // Divides by total, not total - 1: the last point stops one step short of endHalfWidth.
        const double along = 1.0 - static_cast<double>(i) / static_cast<double>(total);
        const float halfWidth =
            static_cast<float>(static_cast<double>(endHalfWidth) + static_cast<double>(widthSpan) * along);
        const Vec2 side(direction.x * halfWidth, direction.y * halfWidth);
        vertices[2 * i] = Vec2(p.x + side.x, p.y + side.y);
        vertices[2 * i + 1] = Vec2(p.x - side.x, p.y - side.y);
    }

    // Each pair takes the side order of the pair before it: when the quad between them is
    // in the same order, its diagonals Q1-Q4 and Q2-Q3 cross within Q1-Q4.
    for (unsigned int j = (offset == 0 ? 0 : offset - 1); j < total - 1; ++j) {
        const Vec2& q1 = vertices[2 * j];
        const Vec2& q2 = vertices[2 * j + 1];
        const Vec2& q3 = vertices[2 * j + 2];
        const Vec2& q4 = vertices[2 * j + 3];
        float t = 0.0f;
        const bool crosses = ccVertexLineIntersect(q1.x, q1.y, q4.x, q4.y, q2.x, q2.y, q3.x, q3.y, &t);
        if (!crosses || t < 0.0f || t > 1.0f) {
            std::swap(vertices[2 * j + 2], vertices[2 * j + 3]);
        }
    }
}

NS_CC_END
