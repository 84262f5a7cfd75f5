// Vectors, matrices and the line-crossing helper the strip builders rely on.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "math/CCVertex.h"
#include "math/Mat4.h"
#include "math/Vec2.h"

USING_NS_CC;

namespace {

struct NormalizeCase {
    const char* what;
    Vec2 in;
    Vec2 expected;
};

TEST(Vec2Test, GetNormalizedKeepsUnitAndTinyVectorsAndScalesOthersByOneReciprocal)
{
    // tiny's length is about 1.4e-38, under the 2e-37 tolerance the case names, so the vector must
    // come back unchanged.
    const float tiny = 1e-38f;
    const float three = 3.0f;
    // inv5 is the single reciprocal 1/5, so the expected values are 3*inv5 and 4*inv5 and exact
    // equality can be asked for.
    const float inv5 = 1.0f / std::sqrt(three * three + 4.0f * 4.0f);
    const NormalizeCase cases[] = {
        {"zero vector stays zero", Vec2(0, 0), Vec2(0, 0)},
        {"exact unit x stays", Vec2(1, 0), Vec2(1, 0)},
        {"exact unit -y stays", Vec2(0, -1), Vec2(0, -1)},
        {"length below 2e-37 stays", Vec2(tiny, tiny), Vec2(tiny, tiny)},
        {"3,4 is scaled by 1/5 computed once", Vec2(3, 4), Vec2(3 * inv5, 4 * inv5)},
        {"long vector on an axis", Vec2(0, 250), Vec2(0, 1)},
    };
    for (const auto& c : cases) {
        const Vec2 out = c.in.getNormalized();
        EXPECT_EQ(out.x, c.expected.x) << c.what;
        EXPECT_EQ(out.y, c.expected.y) << c.what;
    }
}

TEST(Vec2Test, SquaredLengthOfExactlyOneIsNotRescaled)
{
    // 0.6^2 + 0.8^2 rounds to exactly 1.0f: the vector must come back bit for bit.
    Vec2 v(0.6f, 0.8f);
    // volatile forces each value to be read and multiplied as a float at run time, so the
    // precondition sees the same rounding as getNormalized rather than a folded constant.
    volatile float x = v.x;  // computed at run time in single steps, as normalize does
    volatile float y = v.y;
    const float xx = x * x;
    const float yy = y * y;
    ASSERT_EQ(xx + yy, 1.0f) << "precondition of the case";
    const Vec2 n = v.getNormalized();
    EXPECT_EQ(n.x, 0.6f) << "a vector whose squared length is exactly 1 was rescaled";
    EXPECT_EQ(n.y, 0.8f) << "a vector whose squared length is exactly 1 was rescaled";
}

TEST(Vec2Test, SmallVectorsAboveTheToleranceAreNormalized)
{
    // Length 1e-18 is far below 1 but above 2e-37: it must still come back as a unit vector.
    const Vec2 n = Vec2(0.0f, 1e-18f).getNormalized();
    // 1e-18 squared is 1e-36, above the tolerance, so the vector is scaled up to length 1.
    EXPECT_NEAR(n.y, 1.0f, 1e-6f) << "a small vector above the zero tolerance was left unnormalized";
    EXPECT_EQ(n.x, 0.0f);
    // Whose square underflows to 0 counts as zero and is returned unchanged.
    const Vec2 u = Vec2(3e-37f, 0.0f).getNormalized();
    EXPECT_EQ(u.x, 3e-37f) << "a vector whose squared length underflows must be left unchanged";
}

struct IntersectCase {
    const char* what;
    // The eight values are x, y of the first line's two points, then x, y of the second line's two
    // points.
    float a[8];
    bool crosses;
    float t;
};

TEST(LineIntersectTest, ReportsCrossingFractionOrRefusesDegenerateAndParallelLines)
{
    // t is the fraction along the first line. A 0..10 line crossed at x=5 gives 0.5, and x=20
    // still crosses, giving 2, since the lines are treated as unbounded.
    const IntersectCase cases[] = {
        {"crossing at the middle", {0, 0, 10, 0, 5, -5, 5, 5}, true, 0.5f},
        {"crossing at the start", {0, 0, 10, 0, 0, -1, 0, 1}, true, 0.0f},
        {"crossing at the end", {0, 0, 10, 0, 10, -3, 10, 7}, true, 1.0f},
        {"crossing beyond the end", {0, 0, 10, 0, 20, -1, 20, 1}, true, 2.0f},
        {"crossing before the start", {0, 0, 10, 0, -5, -1, -5, 1}, true, -0.5f},
        {"diagonal first line", {0, 0, 4, 4, 0, 4, 4, 0}, true, 0.5f},
        {"first line's points equal", {3, 3, 3, 3, 0, 0, 1, 1}, false, 0},
        {"second line's points equal", {0, 0, 1, 1, 2, 2, 2, 2}, false, 0},
        {"parallel lines", {0, 0, 10, 0, 0, 5, 10, 5}, false, 0},
        {"collinear lines", {0, 0, 10, 0, 2, 0, 8, 0}, false, 0},
    };
    for (const auto& c : cases) {
        // T starts at a sentinel, so a refused case can be checked for leaving it untouched.
        float t = -1234.0f;
        const bool crosses = ccVertexLineIntersect(c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5], c.a[6], c.a[7], &t);
        EXPECT_EQ(crosses, c.crosses) << c.what;
        if (c.crosses)
            EXPECT_NEAR(t, c.t, 1e-6f) << c.what;
        else
            EXPECT_EQ(t, -1234.0f) << c.what << ": T was written although no crossing was reported";
    }
}

TEST(Mat4Test, ComposesTranslationRotationAndScaleAndBuildsAnOrthographicProjection)
{
    Mat4 t, r, s;
    Mat4::createTranslation(10, 20, 0, &t);
    Mat4::createRotationZ(static_cast<float>(M_PI / 2), &r);
    Mat4::createScale(2, 3, 1, &s);
    const Vec2 p = (t * r * s).transformPoint(Vec2(1, 1));
    // scale -> (2,3); quarter turn counter-clockwise -> (-3,2); translate -> (7,22)
    EXPECT_NEAR(p.x, 7.0f, 1e-5f) << "matrix product applies the right-most matrix first";
    EXPECT_NEAR(p.y, 22.0f, 1e-5f) << "matrix product applies the right-most matrix first";

    Mat4 ortho;
    // The view spans 0..1136 by 0..640, so each edge must map to -1 or 1 in clip space.
    Mat4::createOrthographicOffCenter(0, 1136, 0, 640, -1024, 1024, &ortho);
    const Vec2 corner = ortho.transformPoint(Vec2(1136, 640));
    const Vec2 origin = ortho.transformPoint(Vec2(0, 0));
    EXPECT_NEAR(corner.x, 1.0f, 1e-6f) << "design top-right must map to clip (1,1)";
    EXPECT_NEAR(corner.y, 1.0f, 1e-6f) << "design top-right must map to clip (1,1)";
    EXPECT_NEAR(origin.x, -1.0f, 1e-6f) << "design origin must map to clip (-1,-1)";
    EXPECT_NEAR(origin.y, -1.0f, 1e-6f) << "design origin must map to clip (-1,-1)";
    EXPECT_TRUE(Mat4().isIdentity());
}

}  // namespace
