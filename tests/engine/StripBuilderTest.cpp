// The tapered strip: pair layout, half-width taper, direction choice at interior
// points, side-order settling, and the calls that must write nothing.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "CCVertexLineToPolygon.h"

using cocos2d::ccVertexLineToPolygon;
using cocos2d::Vec2;

namespace {

const Vec2 SENTINEL(-777.0f, 777.0f);

std::vector<Vec2> build(std::vector<Vec2> points, float endHalfWidth, float stroke)
{
    std::vector<Vec2> vertices(2 * points.size(), SENTINEL);
    ccVertexLineToPolygon(points.data(), endHalfWidth, stroke, vertices.data(), 0,
                          static_cast<unsigned int>(points.size()));
    return vertices;
}

void expectVertices(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(actual[k].x, expected[k].x) << what << ": x of vertex " << k;
        EXPECT_EQ(actual[k].y, expected[k].y) << what << ": y of vertex " << k;
    }
}

// The pair of a point, in either order (pass 2 may exchange it).
void expectPair(const std::vector<Vec2>& v, size_t i, Vec2 a, Vec2 b, const char* what)
{
    const bool inOrder = v[2 * i] == a && v[2 * i + 1] == b;
    const bool exchanged = v[2 * i] == b && v[2 * i + 1] == a;
    EXPECT_TRUE(inOrder || exchanged) << what << ": pair " << i << " is (" << v[2 * i].x << ", " << v[2 * i].y << "), ("
                                      << v[2 * i + 1].x << ", " << v[2 * i + 1].y << "); wanted (" << a.x << ", " << a.y
                                      << "), (" << b.x << ", " << b.y << ")";
}

}  // namespace

TEST(StripBuilder, TwoPointsTaperFromHalfStrokeAndKeepTheirOrder)
{
    const auto v = build({{0, 0}, {10, 0}}, 3.0f, 20.0f);
    expectVertices(v, {{0, -10}, {0, 10}, {10, -6.5f}, {10, 6.5f}}, "two-point strip");
}

TEST(StripBuilder, StraightRunSettlesEveryPairIntoTheFirstPairsOrder)
{
    // Pass 1 gives the interior points the opposite side order; pass 2 exchanges both.
    const auto v = build({{0, 0}, {10, 0}, {20, 0}, {30, 0}}, 3.0f, 20.0f);
    expectVertices(v,
                   {{0, -10}, {0, 10}, {10, -8.25f}, {10, 8.25f}, {20, -6.5f}, {20, 6.5f}, {30, -4.75f}, {30, 4.75f}},
                   "four-point straight strip");
}

TEST(StripBuilder, StrokeOfSixGivesHalfWidthThreeEverywhere)
{
    const auto v = build({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}, 3.0f, 6.0f);
    for (size_t i = 0; i < 5; ++i) {
        const float x = 10.0f * static_cast<float>(i);
        expectPair(v, i, Vec2(x, 3), Vec2(x, -3), "stroke 6 taper");
    }
}

TEST(StripBuilder, HalfWidthDividesByTotalAndUsesDoubleForTheTaper)
{
    // Five points: half widths 3 + 7 * (5 - i) / 5 with the quotient and product in double.
    const auto v = build({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}, 3.0f, 20.0f);
    for (unsigned int i = 0; i < 5; ++i) {
        const float w = static_cast<float>(3.0 + 7.0 * (1.0 - static_cast<double>(i) / 5.0));
        const float x = 10.0f * static_cast<float>(i);
        expectPair(v, i, Vec2(x, w), Vec2(x, -w), "five-point taper");
    }
    // The newest point stops one step short of the end half width.
    EXPECT_GT(std::fabs(v[9].y), 3.0f) << "the last point must not reach endHalfWidth";
}

TEST(StripBuilder, CoincidentNeighboursPutThePairOnTheLine)
{
    const auto v = build({{0, 0}, {10, 0}, {10, 0}, {20, 0}}, 3.0f, 20.0f);
    expectPair(v, 1, Vec2(1.75f, 0), Vec2(18.25f, 0), "next point coincides: pair along the previous segment");
    expectPair(v, 2, Vec2(3.5f, 0), Vec2(16.5f, 0), "previous point coincides: pair along the next segment");

    const auto same = build({{0, 0}, {5, 5}, {5, 5}, {5, 5}, {9, 0}}, 3.0f, 20.0f);
    expectPair(same, 2, Vec2(5, 5), Vec2(5, 5), "three equal points: middle pair on the point");
}

TEST(StripBuilder, TwoEqualPointsCollapseOntoThePoint)
{
    const auto v = build({{5, 5}, {5, 5}}, 3.0f, 20.0f);
    expectVertices(v, {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, "two equal points");
}

TEST(StripBuilder, InteriorDirectionFollowsTheAngleRows)
{
    // (1, 4) normalises to a vector whose squared length is just above 1 in single
    // precision, so its dot with itself or its negation leaves acos's domain.
    const Vec2 u = Vec2(1, 4).getNormalized();
    ASSERT_GT(u.dot(u), 1.0f) << "test premise: a dot just above 1";

    struct Case {
        const char* what;
        std::vector<Vec2> points;
        Vec2 direction;  // of point 1; its half width is 8.25 (index 1 of 4, stroke 20, end 3)
    };
    const Vec2 sharpA = Vec2(-10, 1).getNormalized();
    const Vec2 sharpB = Vec2(-1, 0);
    // Angles of exactly 70 and 170 degrees as the limits hold them: with the next point along
    // (1, 0), the dot is the x of the way back, and these ways back give an arc cosine within
    // a tenth of a unit in the last place of the limit (found apart from this code).
    const Vec2 back70 = Vec2(1, 2.74747729f).getNormalized();
    const Vec2 back170 = Vec2(-1, 0.176326841f).getNormalized();
    ASSERT_EQ(std::acos(Vec2(1, 0).dot(back70)), 1.2217305f) << "test premise: an angle equal to the 70 degree limit";
    ASSERT_EQ(std::acos(Vec2(1, 0).dot(back170)), 2.9670596f) << "test premise: an angle equal to the 170 degree limit";
    const Case cases[] = {
        {"right angle: the bisector, not turned",
         {{0, 0}, {10, 0}, {10, 10}, {10, 20}},
         Vec2(-0.5f, 0.5f).getNormalized()},
        {"sharp angle: the bisector turned a quarter",
         {{0, 0}, {10, 0}, {0, 1}, {0, 5}},
         Vec2((sharpA.x + sharpB.x) * 0.5f, (sharpA.y + sharpB.y) * 0.5f).getNormalized().getPerp()},
        {"straight run, dot -1: across the chord", {{0, 0}, {10, 0}, {20, 0}, {30, 0}}, Vec2(-0.0f, 1)},
        {"straight run, dot below -1 (not a number): across the chord",
         {{-1, -4}, {0, 0}, {1, 4}, {2, 8}},
         Vec2(2, 8).getNormalized().getPerp()},
        {"angle exactly at the 70 degree limit: the bisector, not turned",
         {{1, 2.74747729f}, {0, 0}, {10, 0}, {20, 0}},
         Vec2((1 + back70.x) * 0.5f, back70.y * 0.5f).getNormalized()},
        {"angle exactly at the 170 degree limit: across the chord",
         {{-1, 0.176326841f}, {0, 0}, {10, 0}, {20, 0}},
         Vec2(11, -0.176326841f).getNormalized().getPerp()},
        {"reversal, dot exactly 1: the way back turned a quarter", {{10, 0}, {0, 0}, {10, 0}, {20, 0}}, Vec2(-0.0f, 1)},
        {"reversal, dot above 1 (not a number): chord of zero, pair on the point",
         {{1, 4}, {0, 0}, {1, 4}, {20, 0}},
         Vec2(0, 0)},
    };
    for (const Case& c : cases) {
        const auto v = build(c.points, 3.0f, 20.0f);
        const Vec2 p = c.points[1];
        const Vec2 side(c.direction.x * 8.25f, c.direction.y * 8.25f);
        expectPair(v, 1, Vec2(p.x + side.x, p.y + side.y), Vec2(p.x - side.x, p.y - side.y), c.what);
    }
}

TEST(StripBuilder, LaterCallBuildsFromOffsetAgainstThePairBeforeIt)
{
    const std::vector<Vec2> points{{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    const auto whole = build(points, 3.0f, 20.0f);

    std::vector<Vec2> part(whole.begin(), whole.begin() + 4);
    part.resize(8, SENTINEL);
    ccVertexLineToPolygon(const_cast<Vec2*>(points.data()), 3.0f, 20.0f, part.data(), 2, 2);
    expectVertices(part, whole, "pairs built from offset 2 (half width by index, order settled against pair 1)");
}

TEST(StripBuilder, FewerThanTwoPointsWriteNothing)
{
    struct Case {
        unsigned int offset;
        unsigned int count;
    };
    const Case cases[] = {{0, 0}, {0, 1}, {1, 0}, {2, 0}, {3, 0}};
    std::vector<Vec2> points{{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    for (const Case& c : cases) {
        std::vector<Vec2> vertices(8, SENTINEL);
        ccVertexLineToPolygon(points.data(), 3.0f, 20.0f, vertices.data(), c.offset, c.count);
        for (size_t k = 0; k < vertices.size(); ++k) {
            EXPECT_EQ(vertices[k], SENTINEL)
                << "offset " << c.offset << ", count " << c.count << " touched vertex " << k;
        }
    }
}

TEST(StripBuilder, SecondPassExchangesUnlessTheDiagonalsCrossWithinTheFirst)
{
    // Pair 0 is given (an earlier call's); pair 1 of (0,0),(10,0) becomes (10,-6.5),(10,6.5):
    // Q3 = (10,-6.5), Q4 = (10,6.5). The first line runs Q1 -> Q4, the second Q2 -> Q3.
    struct Case {
        const char* what;
        Vec2 q1, q2;
        bool exchanged;
    };
    const Case cases[] = {
        {"crossing at the middle (T 0.5)", {0, 6.5f}, {0, 19.5f}, false},
        {"crossing at Q1 (T exactly 0)", {0, 6.5f}, {-10, 19.5f}, false},
        {"crossing at Q4 (T exactly 1)", {0, 6.5f}, {10, 20}, false},
        {"crossing before Q1 (T below 0)", {0, 6.5f}, {-12, 19.5f}, true},
        {"crossing beyond Q4 (T above 1)", {0, 6.5f}, {12, 19.5f}, true},
        {"parallel lines", {0, 6.5f}, {0, -6.5f}, true},
        {"Q1 equal to Q4", {10, 6.5f}, {0, 19.5f}, true},
        {"Q2 equal to Q3", {0, 6.5f}, {10, -6.5f}, true},
    };
    std::vector<Vec2> points{{0, 0}, {10, 0}};
    for (const Case& c : cases) {
        std::vector<Vec2> vertices{c.q1, c.q2, SENTINEL, SENTINEL};
        ccVertexLineToPolygon(points.data(), 3.0f, 20.0f, vertices.data(), 1, 1);
        EXPECT_EQ(vertices[0], c.q1) << c.what << ": the first pair read is never exchanged";
        EXPECT_EQ(vertices[1], c.q2) << c.what << ": the first pair read is never exchanged";
        const Vec2 first = c.exchanged ? Vec2(10, 6.5f) : Vec2(10, -6.5f);
        const Vec2 second = c.exchanged ? Vec2(10, -6.5f) : Vec2(10, 6.5f);
        EXPECT_EQ(vertices[2], first) << c.what << (c.exchanged ? ": pair must be exchanged" : ": pair must stay");
        EXPECT_EQ(vertices[3], second) << c.what << (c.exchanged ? ": pair must be exchanged" : ": pair must stay");
    }
}
