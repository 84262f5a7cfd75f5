// The per-frame trail rule: growth, the full-phase layout in each bend mode,
// alpha ramps, colours, vertical bends, the count clamp and texture coordinates.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "StreakTestSupport.h"

using namespace cocos2d;
using namespace streaktest;

namespace {

const Color3B ORANGE(255, 128, 64);
const float HEAD_X = 100.0f;
const float HEAD_Y = 50.0f;

// fade 0.07 -> (int)4.2 + 2 = 6 points; minSeg 3 -> _minSeg 9, S = 6 with the stand flag.
const float FADE_SIX = 0.07f;
// fade 0.17 -> (int)10.2 + 2 = 12 points.
const float FADE_TWELVE = 0.17f;

std::vector<float> xs(const MotionStreak* s)
{
    std::vector<float> out;
    for (unsigned int i = 0; i < s->getNuPoints(); ++i)
        out.push_back(s->getPoints()[i].x);
    return out;
}

void expectXs(const MotionStreak* s, const std::vector<float>& expected, const std::string& what)
{
    ASSERT_EQ(s->getNuPoints(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(s->getPoints()[i].x, expected[i]) << what << ": x of point " << i;
        EXPECT_EQ(s->getPoints()[i].y, HEAD_Y) << what << ": y of point " << i << " must stay at the head's height";
    }
}

void expectNear(const std::vector<float>& actual, const std::vector<double>& offsets, const std::string& what)
{
    ASSERT_EQ(actual.size(), offsets.size()) << what;
    for (size_t i = 0; i < offsets.size(); ++i)
        EXPECT_NEAR(actual[i], HEAD_X + offsets[i], 1e-4) << what << ": point " << i;
}

}  // namespace

class StreakLayout : public StreakFixture, public ::testing::WithParamInterface<int> {};

TEST_P(StreakLayout, HeadAtRestGrowsThenSettlesByMode)
{
    const int mode = GetParam();
    MotionStreak* s = make(FADE_SIX, 3.0f, 20.0f, ORANGE);
    ASSERT_EQ(s->getMaxPoints(), 6u);
    if (mode != 0)
        s->setPositionX(static_cast<float>(mode));
    s->setPosition(HEAD_X, HEAD_Y);
    ASSERT_EQ(s->getStreakMode(), mode);

    // Growing: every call drifts each older point K1 to the left and appends the head.
    std::vector<float> expected;
    for (int call = 1; call <= 6; ++call) {
        for (float& x : expected)
            x = minusStep(x, K1);
        expected.push_back(HEAD_X);
        s->update(1.0f / 60.0f);
        expectXs(s, expected, "growing call " + std::to_string(call) + ", mode " + std::to_string(mode));
    }
    expectNear(xs(s), {-58.8, -47.04, -35.28, -23.52, -11.76, 0}, "full trail, mode " + std::to_string(mode));

    if (mode != 1) {
        // Modes 0 and 2 lay each point K1 left of its successor: the grown layout already is that.
        for (int call = 1; call <= 6; ++call) {
            s->update(1.0f / 60.0f);
            expectXs(s, expected, "full call " + std::to_string(call) + ", mode " + std::to_string(mode));
        }
        return;
    }

    // Mode 1 lays each point K2 - K1 right of its successor's previous place; one more point
    // settles per call, from the newest end.
    std::vector<std::vector<float>> layouts;
    for (int call = 1; call <= 6; ++call) {
        std::vector<float> next(6);
        for (size_t i = 0; i + 1 < 6; ++i)
            next[i] = plusStep(minusStep(expected[i + 1], K1), K2);
        next[5] = HEAD_X;
        expected = next;
        s->update(1.0f / 60.0f);
        expectXs(s, expected, "mode 1 full call " + std::to_string(call));
        layouts.push_back(xs(s));
    }
    expectNear(layouts[0], {-36.18, -24.42, -12.66, -0.9, 10.86, 0}, "mode 1 first full call");
    expectNear(layouts[4], {54.3, 43.44, 32.58, 21.72, 10.86, 0}, "mode 1 fifth full call");
    EXPECT_NE(layouts[3][0], layouts[4][0]) << "the mode 1 layout completed before the fifth call";
    EXPECT_EQ(layouts[4], layouts[5]) << "the completed mode 1 layout must stay put";
}

INSTANTIATE_TEST_SUITE_P(Modes, StreakLayout, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "Mode" + std::to_string(info.param); });

using StreakRule = StreakFixture;

TEST_F(StreakRule, FirstCallOnANewTrailOnlyAppendsTheHead)
{
    MotionStreak* s = make(0.5f, 3.0f, 20.0f, ORANGE);
    s->setColor(Color3B(1, 2, 3));
    s->setPosition(HEAD_X, HEAD_Y);
    s->update(1.0f / 60.0f);
    EXPECT_FALSE(s->isFastMode()) << "an update past its start test clears fast mode";
    EXPECT_EQ(s->getNuPoints(), 1u);
    EXPECT_EQ(s->getPoints()[0], Vec2(HEAD_X, HEAD_Y));
    EXPECT_EQ(s->getColor(), Color3B(1, 2, 3)) << "the first call must not colour the node";
    for (unsigned int k = 0; k < 8 * s->getMaxPoints(); ++k)
        ASSERT_EQ(s->getColors()[k], 0) << "the first call wrote colour byte " << k;
    EXPECT_EQ(s->getTexCoords()[0].u, 0.0f);
    EXPECT_EQ(s->getTexCoords()[0].v, 0.0f);
    EXPECT_EQ(s->getTexCoords()[1].u, 1.0f);
    EXPECT_EQ(s->getTexCoords()[1].v, 0.0f);
    EXPECT_EQ(s->getPreviousNuPoints(), 1u);
}

TEST_F(StreakRule, GrowingPassesHeightsOnePointTowardTheOldest)
{
    MotionStreak* s = make(FADE_SIX, 3.0f, 20.0f, ORANGE);
    std::vector<float> expected;
    for (int call = 0; call < 6; ++call) {
        const float height = 10.0f * static_cast<float>(call * call);
        s->setPosition(HEAD_X, height);
        s->update(0.0f);
        expected.push_back(height);
        for (size_t i = 0; i + 1 < expected.size(); ++i)
            expected[i] = expected[i + 1];
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(s->getPoints()[i].y, expected[i]) << "height of point " << i << " after growing call " << call;
    }
}

TEST_F(StreakRule, TimeStepPlaysNoPart)
{
    const float deltas[] = {1.0f / 60.0f, 0.0f, -1.0f, 1.0e9f};
    std::vector<MotionStreak*> streaks;
    for (float delta : deltas) {
        (void)delta;
        streaks.push_back(make(FADE_TWELVE, 3.0f, 20.0f, ORANGE));
    }
    for (int call = 0; call < 30; ++call) {
        for (size_t k = 0; k < streaks.size(); ++k) {
            streaks[k]->setPosition(HEAD_X + 3.0f * static_cast<float>(call % 7),
                                    HEAD_Y + ((call % 5 == 0) ? 90.0f : 0.0f));
            streaks[k]->update(deltas[k]);
        }
    }
    const MotionStreak* ref = streaks[0];
    const unsigned int m = ref->getMaxPoints();
    for (size_t k = 1; k < streaks.size(); ++k) {
        const MotionStreak* s = streaks[k];
        EXPECT_EQ(std::memcmp(s->getPoints(), ref->getPoints(), m * sizeof(Vec2)), 0)
            << "points differ with time step " << deltas[k];
        EXPECT_EQ(std::memcmp(s->getVertices(), ref->getVertices(), 2 * m * sizeof(Vec2)), 0)
            << "strip differs with time step " << deltas[k];
        EXPECT_EQ(std::memcmp(s->getColors(), ref->getColors(), 8 * m), 0)
            << "colours differ with time step " << deltas[k];
    }
}

TEST_F(StreakRule, AlphaRisesToTheMiddleIndexThenStaysOpaque)
{
    // Alpha by index for capacity M: 2i / M rounded to single, times 255 truncated, up to the
    // middle index, 255 beyond it (worked out apart from this code). It depends on M, not on
    // how many points the trail holds yet, so a short trail is faint. Index M - 1 never gets
    // one and keeps its initial 0.
    struct Case {
        float fade;
        std::vector<int> alphas;  // indices 0 .. M - 2
    };
    const Case cases[] = {
        {FADE_SIX, {0, 85, 170, 255, 255}},
        {0.09f, {0, 72, 145, 218, 255, 255}},  // M = 7: index 3 is below the middle, 3.5
        {1.0f, {0,   8,   16,  24,  32,  41,  49,  57,  65,  74,  82,  90,  98,  106, 115, 123, 131, 139, 148, 156, 164,
                172, 180, 189, 197, 205, 213, 222, 230, 238, 246, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        MotionStreak* s = make(c.fade, 3.0f, 20.0f, ORANGE);
        const unsigned int m = s->getMaxPoints();
        ASSERT_EQ(c.alphas.size() + 1, m) << "test premise: one alpha per index below M - 1";
        s->setPosition(HEAD_X, HEAD_Y);
        for (unsigned int call = 1; call <= m + 3; ++call) {
            s->update(0.0f);
            // Call k colours the k - 1 points it found; a full call writes no alpha.
            const unsigned int coloured = std::min(call - 1, m - 1);
            for (unsigned int i = 0; i < m; ++i) {
                const int alpha = i < coloured ? c.alphas[i] : 0;
                ASSERT_EQ(s->getColors()[8 * i + 3], alpha)
                    << "alpha of the first vertex of point " << i << " after call " << call << ", M = " << m;
                ASSERT_EQ(s->getColors()[8 * i + 7], alpha)
                    << "alpha of the second vertex of point " << i << " after call " << call << ", M = " << m;
            }
        }
    }
}

TEST_F(StreakRule, RedFallsBySixPerIndexAndWraps)
{
    MotionStreak* s = make(FADE_SIX, 3.0f, 20.0f, Color3B(10, 20, 30));
    s->setPosition(HEAD_X, HEAD_Y);
    steps(s, 8);
    const GLubyte expectedRed[] = {10, 4, 254, 248, 242, 236};
    for (unsigned int i = 0; i < 6; ++i) {
        for (unsigned int v = 0; v < 2; ++v) {
            const GLubyte* rgb = s->getColors() + 8 * i + 4 * v;
            EXPECT_EQ(rgb[0], expectedRed[i]) << "red of point " << i << ", vertex " << v;
            EXPECT_EQ(rgb[1], 20) << "green of point " << i << ", vertex " << v;
            EXPECT_EQ(rgb[2], 30) << "blue of point " << i << ", vertex " << v;
        }
    }
}

TEST_F(StreakRule, NodeColourIsTheLastColouredPoints)
{
    MotionStreak* s = make(FADE_SIX, 3.0f, 20.0f, ORANGE);
    s->setPosition(HEAD_X, HEAD_Y);
    steps(s, 6);
    EXPECT_EQ(s->getColor(), Color3B(231, 128, 64)) << "after the sixth call (five points coloured)";
    s->update(0.0f);
    EXPECT_EQ(s->getColor(), Color3B(225, 128, 64)) << "after a full call (six points coloured)";
    s->setColor(Color3B(0, 0, 0));
    s->update(0.0f);
    EXPECT_EQ(s->getColor(), Color3B(225, 128, 64)) << "a script's node colour must last only to the next update";
}

TEST_F(StreakRule, FastVerticalJumpBendsAFlatTrailBothWays)
{
    // m = 9: a jump beyond 7.54 * 9 = 67.86 bends; Ky = 6 * 1.6974097914175 in double, each
    // step taken in double and rounded to single. The two newest points stand at the head's
    // height, the ones behind step back toward the flat height by Ky per point, the rest stay
    // flat. Heights worked out apart from this code. Near zero a step taken with Ky rounded to
    // single first lands on other floats (points 6, 7 and 9 of the last two rows).
    struct Case {
        float flat;
        float jump;
        std::vector<float> heights;
    };
    const Case cases[] = {
        {50.0f,
         80.0f,
         {50.0f, 50.0f, 50.0f, 58.7088051f, 68.8932648f, 79.0777206f, 89.2621765f, 99.4466324f, 109.631088f,
          119.815544f, 130.0f, 130.0f}},
        {50.0f,
         -80.0f,
         {50.0f, 50.0f, 50.0f, 41.291214f, 31.1067543f, 20.9222946f, 10.7378359f, 0.553377151f, -9.63108158f,
          -19.8155403f, -30.0f, -30.0f}},
        {-70.0f,
         80.0f,
         {-70.0f, -70.0f, -70.0f, -61.291214f, -51.1067543f, -40.9222946f, -30.7378368f, -20.5533772f, -10.3689175f,
          -0.184458748f, 10.0f, 10.0f}},
        {70.0f,
         -80.0f,
         {70.0f, 70.0f, 70.0f, 61.291214f, 51.1067543f, 40.9222946f, 30.7378368f, 20.5533772f, 10.3689175f,
          0.184458748f, -10.0f, -10.0f}},
    };
    for (const Case& c : cases) {
        MotionStreak* s = make(FADE_TWELVE, 3.0f, 20.0f, ORANGE);
        s->setPosition(HEAD_X, c.flat);
        steps(s, 13);  // full and flat
        const std::vector<float> flatXs = xs(s);
        ASSERT_EQ(s->getNuPoints(), 12u);

        s->setPosition(HEAD_X, c.flat + c.jump);
        s->update(0.0f);
        for (unsigned int i = 0; i < 12; ++i) {
            EXPECT_EQ(s->getPoints()[i].y, c.heights[i])
                << "height of point " << i << " after a jump by " << c.jump << " from " << c.flat;
            EXPECT_EQ(s->getPoints()[i].x, flatXs[i]) << "mode 0 must not bend sideways (point " << i << ")";
        }
    }
}

TEST_F(StreakRule, SlowVerticalMoveDoesNotBend)
{
    // 60 is above the head-move threshold (3.77 * 9) but below the bend threshold (7.54 * 9).
    MotionStreak* s = make(FADE_TWELVE, 3.0f, 20.0f, ORANGE);
    s->setPosition(HEAD_X, HEAD_Y);
    steps(s, 13);
    s->setPosition(HEAD_X, HEAD_Y + 60.0f);
    s->update(0.0f);
    const unsigned int n = s->getNuPoints();
    EXPECT_EQ(s->getPoints()[n - 1].y, HEAD_Y + 60.0f);
    EXPECT_EQ(s->getPoints()[n - 2].y, HEAD_Y + 60.0f) << "the newest point's height moves one back";
    for (unsigned int i = 0; i + 2 < n; ++i)
        EXPECT_EQ(s->getPoints()[i].y, HEAD_Y) << "point " << i << " bent on a slow move";
}

TEST_F(StreakRule, CountAboveCapacityIsClampedAndTheFullPhaseRuns)
{
    StreakProbe* forced = makeProbe(FADE_SIX, 3.0f, 20.0f, ORANGE);
    StreakProbe* normal = makeProbe(FADE_SIX, 3.0f, 20.0f, ORANGE);
    for (StreakProbe* s : {forced, normal}) {
        s->setPositionX(1.0f);
        s->setPosition(HEAD_X, HEAD_Y);
        steps(s, 6);
    }
    forced->forcePointCount(9);
    forced->update(0.0f);
    normal->update(0.0f);
    EXPECT_EQ(forced->getNuPoints(), 6u) << "the count must be clamped to the capacity";
    EXPECT_EQ(std::memcmp(forced->getPoints(), normal->getPoints(), 6 * sizeof(Vec2)), 0)
        << "a clamped call must run the full phase like any full call";
    EXPECT_EQ(std::memcmp(forced->getColors(), normal->getColors(), 48), 0);
    EXPECT_EQ(forced->getColor(), normal->getColor());
}

TEST_F(StreakRule, TextureCoordinatesRunDownTheTrailInSixths)
{
    MotionStreak* s = make(FADE_SIX, 3.0f, 20.0f, ORANGE);
    s->setPosition(HEAD_X, HEAD_Y);
    steps(s, 9);
    ASSERT_EQ(s->getPreviousNuPoints(), 6u);
    const float step = 1.0f / 6.0f;
    for (unsigned int i = 0; i < 6; ++i) {
        const Tex2F& left = s->getTexCoords()[2 * i];
        const Tex2F& right = s->getTexCoords()[2 * i + 1];
        EXPECT_EQ(left.u, 0.0f) << "u of the first vertex of point " << i;
        EXPECT_EQ(right.u, 1.0f) << "u of the second vertex of point " << i;
        EXPECT_EQ(left.v, step * static_cast<float>(i)) << "v of point " << i;
        EXPECT_EQ(right.v, step * static_cast<float>(i)) << "v of point " << i;
    }
}

TEST_F(StreakRule, StripIsRebuiltFromTheTrailEveryCall)
{
    MotionStreak* s = make(FADE_SIX, 3.0f, 20.0f, ORANGE);
    s->setPosition(HEAD_X, HEAD_Y);
    steps(s, 7);
    // A flat trail: each pair straddles its point vertically, oldest at half the stroke
    // (10) and the head at 3 + (10 - 3) / 6.
    const Vec2* v = s->getVertices();
    const Vec2* p = s->getPoints();
    EXPECT_EQ(std::fabs(v[0].y - p[0].y), 10.0f) << "half width at the oldest point";
    const float headHalf = static_cast<float>(3.0 + 7.0 * (1.0 - 5.0 / 6.0));
    EXPECT_NEAR(std::fabs(v[10].y - p[5].y), headHalf, 1e-5) << "half width at the head";
    for (unsigned int i = 0; i < 6; ++i) {
        EXPECT_EQ(v[2 * i].x, p[i].x) << "pair " << i << " must straddle its point";
        EXPECT_NEAR(v[2 * i].y + v[2 * i + 1].y, 2.0f * p[i].y, 1e-4)
            << "pair " << i << " must be centred on its point";
    }
}

TEST_F(StreakRule, MoveThresholdsCompareInDoubleAndStrictly)
{
    // m = 9: the thresholds are 3.77 * 9 and 7.54 * 9 in double. The float nearest each lies
    // just above it, so it passes a double comparison but not a single one; the float below
    // it passes neither.
    const float headMove = static_cast<float>(3.77 * 9.0);
    const float bend = static_cast<float>(7.54 * 9.0);
    ASSERT_GT(static_cast<double>(headMove), 3.77 * 9.0) << "test premise";
    ASSERT_GT(static_cast<double>(bend), 7.54 * 9.0) << "test premise";
    // m = 100: the thresholds are exactly 377 and 754 in double, so a move of exactly that
    // much is a tie, and both comparisons are strict: it neither moves nor bends.
    ASSERT_EQ(3.77 * 100.0, 377.0) << "test premise: the threshold is an exact float";
    ASSERT_EQ(7.54 * 100.0, 754.0) << "test premise: the threshold is an exact float";
    const float above377 = std::nextafter(377.0f, 1000.0f);
    const float above754 = std::nextafter(754.0f, 1000.0f);

    struct Case {
        float minSeg;
        float dy;
        bool moves;  // the newest point follows the head, so the oldest point is laid out
        bool bends;  // the points behind the head follow within Ky
    };
    const Case cases[] = {
        {3.0f, headMove, true, false},  {3.0f, std::nextafter(headMove, 0.0f), false, false},
        {3.0f, bend, true, true},       {3.0f, std::nextafter(bend, 0.0f), true, false},
        {3.0f, -headMove, true, false}, {3.0f, -std::nextafter(headMove, 0.0f), false, false},
        {3.0f, -bend, true, true},      {3.0f, -std::nextafter(bend, 0.0f), true, false},
        {10.0f, 377.0f, false, false},  {10.0f, -377.0f, false, false},
        {10.0f, above377, true, false}, {10.0f, -above377, true, false},
        {10.0f, 754.0f, true, false},   {10.0f, -754.0f, true, false},
        {10.0f, above754, true, true},  {10.0f, -above754, true, true},
    };
    for (const Case& c : cases) {
        const double unit = segmentUnit(c.minSeg, true);
        const double k1 = unit * 1.96;
        const double ky = unit * 1.6974097914175;
        // A head running left by one drift step per call piles every point onto it, at height 0.
        MotionStreak* s = make(FADE_TWELVE, c.minSeg, 20.0f, ORANGE);
        float x = HEAD_X;
        for (int call = 0; call < 12; ++call) {
            s->setPosition(x, 0.0f);
            s->update(0.0f);
            x = minusStep(x, k1);
        }
        const float pile = s->getPoints()[11].x;
        ASSERT_EQ(s->getPoints()[0].x, pile) << "test premise: the points coincide";

        s->setPosition(pile, c.dy);
        s->update(0.0f);
        const Vec2* p = s->getPoints();
        // Unless the newest point took the head's height, the head lies too far from it and
        // the oldest point keeps its place.
        EXPECT_EQ(p[0].x, c.moves ? minusStep(pile, k1) : pile) << "head move of " << c.dy << ", minSeg " << c.minSeg;
        const float behind = c.dy > 0 ? minusStep(c.dy, ky) : plusStep(c.dy, ky);
        EXPECT_EQ(p[9].y, c.bends ? behind : 0.0f) << "bend for a head move of " << c.dy << ", minSeg " << c.minSeg;
    }
}

TEST_F(StreakRule, FastJumpSetsOlderPointsAsideByMode)
{
    // Modes 1 and 2 put each older point Kx right (1) or left (2) of its successor; the
    // layout then steps K1 left of that (and K2 right again in mode 1).
    const double kx = UNIT * 0.9799999999999999;
    for (int mode : {1, 2}) {
        MotionStreak* s = make(FADE_SIX, 3.0f, 20.0f, ORANGE);
        s->setPositionX(static_cast<float>(mode));
        s->setPosition(HEAD_X, HEAD_Y);
        steps(s, 12);
        s->setPosition(HEAD_X, HEAD_Y + 100.0f);
        s->update(0.0f);

        std::vector<float> aside(6);
        aside[5] = HEAD_X;
        for (int j = 5; j >= 1; --j)
            aside[j - 1] = mode == 1 ? plusStep(aside[j], kx) : minusStep(aside[j], kx);
        for (int i = 0; i < 5; ++i) {
            float expected = minusStep(aside[i + 1], K1);
            if (mode == 1)
                expected = plusStep(expected, K2);
            EXPECT_EQ(s->getPoints()[i].x, expected) << "x of point " << i << " after a fast jump in mode " << mode;
        }
        EXPECT_EQ(s->getPoints()[5], Vec2(HEAD_X, HEAD_Y + 100.0f)) << "the newest point is the head";
    }
}

TEST_F(StreakRule, StandFlagLaysOutTheOldestPointWhenTheSecondNewestIsNearTheHead)
{
    // A head that runs left by exactly one drift step per call piles every point onto it.
    // A head then (dx, dy) from the pile is dx^2 + dy^2 from the newest point and, once the
    // older points have followed dx, dy^2 from the second newest. The oldest point is laid
    // out when the first is below K1, or, with the stand flag, the second below K3 = 2 K1.
    // Stand flag: S = 6, K1 = 11.76, K3 = 23.52; without it S = 9, K1 = 17.64.
    struct Case {
        bool stand;
        float dx, dy;
        bool laidOut;
    };
    const Case cases[] = {
        {true, -5.0f, 0.0f, true},    // 25 from the newest, 0 from the second newest
        {false, -5.0f, 0.0f, false},  // 25 is not below 17.64
        {true, 0.0f, 3.0f, true},     // 9 from the newest: below K1
        {true, 0.0f, 4.0f, true},     // 16: not below K1, below K3
        {true, 0.0f, 4.5f, true},     // 20.25: not below K1, below K3
        {true, 0.0f, 5.0f, false},    // 25: below neither
        {false, 0.0f, 4.0f, true},    // 16 is below 17.64
        {false, 0.0f, 4.5f, false},   // 20.25 is not, and there is no stand test
    };
    for (const Case& c : cases) {
        MotionStreak* s = make(FADE_SIX, 3.0f, 20.0f, ORANGE);
        s->setStreakStand(c.stand);
        const double k1 = segmentUnit(3.0f, c.stand) * 1.96;
        float x = HEAD_X;
        for (int call = 0; call < 6; ++call) {
            s->setPosition(x, HEAD_Y);
            s->update(0.0f);
            x = minusStep(x, k1);
        }
        const float pile = s->getPoints()[5].x;
        ASSERT_EQ(s->getPoints()[0].x, pile) << "test premise: the points coincide";
        const float moved = pile + c.dx;
        s->setPosition(moved, HEAD_Y + c.dy);
        s->update(0.0f);
        const std::string what = std::string(c.stand ? "stand" : "no stand") + ", head moved by (" +
                                 std::to_string(c.dx) + ", " + std::to_string(c.dy) + ")";
        EXPECT_EQ(s->getPoints()[0].x, c.laidOut ? minusStep(moved, k1) : moved)
            << what << (c.laidOut ? ": the oldest point must be laid out" : ": the oldest point must stay");
        for (int i = 1; i < 5; ++i)
            EXPECT_EQ(s->getPoints()[i].x, minusStep(moved, k1))
                << what << ": point " << i << " must be laid out against the head";
    }
}

TEST_F(StreakRule, ZeroSegmentLaysNothingOut)
{
    // minSeg 0 makes S, K1, K2 and K3 all 0. The layout tests (distance below K1, below K3)
    // are strict, so they never pass: the trail keeps the places the head gave it and only
    // follows the head's horizontal move, in every mode.
    struct Case {
        std::vector<float> heads;  // x of the head at the six growing calls
        float probe;               // x of the head at the first full call
        std::vector<float> after;
    };
    const Case cases[] = {
        // The head at rest on the newest point: 0 from it.
        {{0, 10, 20, 30, 40, 50}, 50, {0, 10, 20, 30, 40, 50}},
        // The two newest points coincide and the head moves 20 on: 400 from the newest, and
        // 0 from the second newest once the older points have followed.
        {{0, 10, 20, 30, 40, 40}, 60, {20, 30, 40, 50, 60, 60}},
    };
    for (int mode : {0, 1, 2}) {
        for (const Case& c : cases) {
            MotionStreak* s = make(FADE_SIX, 0.0f, 20.0f, ORANGE);
            if (mode != 0)
                s->setPositionX(static_cast<float>(mode));
            for (float head : c.heads) {
                s->setPosition(head, HEAD_Y);
                s->update(0.0f);
            }
            ASSERT_EQ(xs(s), c.heads) << "a zero step drifts nothing while growing (mode " << mode << ")";
            s->setPosition(c.probe, HEAD_Y);
            s->update(0.0f);
            EXPECT_EQ(xs(s), c.after) << "first full call, mode " << mode << ", head to " << c.probe;
            s->update(0.0f);
            EXPECT_EQ(xs(s), c.after) << "head at rest, mode " << mode;
        }
    }
}
