// Fuzz target: the tapered strip builder on arbitrary points and widths (not a
// number, infinities, huge and tiny values) and arbitrary offsets and counts.
// Both arrays are sized exactly from offset + count, so a read or write past
// them is caught. Pairs before the offset must come out bit for bit as they
// went in, and fewer than two points in all must write nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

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
    return 0;
}
