// Fuzz target: the tapered strip builder on arbitrary points and widths (not a
// number, infinities, huge and tiny values) and arbitrary offsets and counts.
// Both arrays are sized exactly from offset + count, so a read or write past
// them is caught. Pairs before the offset must come out bit for bit as they
// went in, fewer than two points in all must write nothing, and when every value
// is finite each pair built must lie symmetrically about its point.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "CCVertexLineToPolygon.h"
#include "FuzzInput.h"
#include "FuzzSupport.h"
#include "math/Vec2.h"

namespace {

const char* const kTarget = "strip_builder";
// Enough points for every branch and long runs of each; more only slows the search.
const unsigned int kMaxPoints = 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::FuzzInput input(data, size);
    const unsigned int offset = input.byte() % 8;
    const unsigned int count = (input.byte() | (input.byte() << 8)) % (kMaxPoints + 1);
    const float endHalfWidth = input.mixedFloat(50.0f);
    const float stroke = input.mixedFloat(100.0f);
    const unsigned int total = offset + count;

    std::unique_ptr<cocos2d::Vec2[]> points(new cocos2d::Vec2[total]);
    for (unsigned int i = 0; i < total; ++i) {
        // Repeat an earlier point now and then: coincident neighbours are their own branch.
        const uint8_t shape = input.byte();
        if (i > 0 && shape % 5 == 0)
            points[i] = points[i - 1];
        else if (i > 1 && shape % 5 == 1)
            points[i] = points[i - 2];
        else
            points[i] = cocos2d::Vec2(input.mixedFloat(2000.0f), input.mixedFloat(2000.0f));
    }
    std::unique_ptr<cocos2d::Vec2[]> vertices(new cocos2d::Vec2[2 * total]);
    for (unsigned int i = 0; i < 2 * total; ++i)
        vertices[i] = cocos2d::Vec2(input.rawFloat(), input.rawFloat());
    std::unique_ptr<cocos2d::Vec2[]> before(new cocos2d::Vec2[2 * total]);
    std::memcpy(before.get(), vertices.get(), sizeof(cocos2d::Vec2) * 2 * total);

    cocos2d::ccVertexLineToPolygon(points.get(), endHalfWidth, stroke, vertices.get(), offset, count);

    const unsigned int untouched = total < 2 ? 2 * total : 2 * offset;
    if (std::memcmp(before.get(), vertices.get(), sizeof(cocos2d::Vec2) * untouched) != 0)
        fuzzing::fail(kTarget, total < 2 ? "fewer than two points in all, yet vertices were written"
                                         : "a pair before the offset was changed");
    if (total < 2)
        return 0;

    // Each pair is (p + v, p - v), in either order: its midpoint is the point.
    if (!std::isfinite(endHalfWidth) || !std::isfinite(stroke))
        return 0;
    for (unsigned int i = 0; i < total; ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || std::fabs(points[i].x) > 1e6f ||
            std::fabs(points[i].y) > 1e6f)
            return 0;
    }
    if (std::fabs(endHalfWidth) > 1e6f || std::fabs(stroke) > 1e6f)
        return 0;
    for (unsigned int i = offset; i < total; ++i) {
        const cocos2d::Vec2& a = vertices[2 * i];
        const cocos2d::Vec2& b = vertices[2 * i + 1];
        const double slack = 1e-3 * (1.0 + std::fabs(points[i].x) + std::fabs(points[i].y) + std::fabs(stroke) +
                                     std::fabs(endHalfWidth));
        const double mx = (static_cast<double>(a.x) + b.x) * 0.5 - points[i].x;
        const double my = (static_cast<double>(a.y) + b.y) * 0.5 - points[i].y;
        if (!(std::fabs(mx) <= slack && std::fabs(my) <= slack))
            fuzzing::fail(kTarget, "pair " + std::to_string(i) + " does not lie symmetrically about its point");
    }
    return 0;
}
