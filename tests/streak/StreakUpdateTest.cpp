// The per-frame trail rule: growth, the full-phase layout in each bend mode,
// alpha ramps, colours, vertical bends, the count clamp and texture coordinates.
#include <cmath>
#include <cstring>
#include <vector>

#include "StreakTestSupport.h"

using namespace cocos2d;
using namespace streaktest;

namespace {

// Red starts at 255 so that its fall of six per coloured point stays in range for six points;
// NodeColourIsTheLastColouredPoints relies on this, expecting 255 - 4 * 6 = 231 and then 255 - 5 *
// 6 = 225.
const Color3B ORANGE(255, 128, 64);
// The rest position of the head. expectXs also checks that every point's y equals HEAD_Y, so a
// test that calls it must keep the head at this height throughout.
const float HEAD_X = 100.0f;
const float HEAD_Y = 50.0f;

// fade 0.07 -> (int)4.2 + 2 = 6 points; minSeg 3 -> _minSeg 9, S = 6 with the stand flag.
const float FADE_SIX = 0.07f;
// fade 0.17 -> (int)10.2 + 2 = 12 points.
const float FADE_TWELVE = 0.17f;

// Copies the x of the live points only (getNuPoints of them, not the whole capacity), so two
// snapshots can be compared with == or passed to expectNear.
std::vector<float> xs(const MotionStreak* s)
{
    std::vector<float> out;
    for (unsigned int i = 0; i < s->getNuPoints(); ++i)
        out.push_back(s->getPoints()[i].x);
    return out;
}

// Uses exact equality because the expected values are built with the same minusStep and plusStep
// arithmetic the trail applies. The size ASSERT ends the check before the loop could index past
// the live points.
void expectXs(const MotionStreak* s, const std::vector<float>& expected, const std::string& what)
{
    ASSERT_EQ(s->getNuPoints(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(s->getPoints()[i].x, expected[i]) << what << ": x of point " << i;
        EXPECT_EQ(s->getPoints()[i].y, HEAD_Y) << what << ": y of point " << i << " must stay at the head's height";
    }
}

// Offsets are relative to HEAD_X and allow 1e-4 of float drift. For example, -58.8 is five gaps of
// 11.76 between neighbouring points in the full trail.
void expectNear(const std::vector<float>& actual, const std::vector<double>& offsets, const std::string& what)
{
    ASSERT_EQ(actual.size(), offsets.size()) << what;
    for (size_t i = 0; i < offsets.size(); ++i)
        EXPECT_NEAR(actual[i], HEAD_X + offsets[i], 1e-4) << what << ": point " << i;
}

}  // namespace

// The parameter is the bend mode. It is chosen by calling setPositionX with the mode's number
// before the real position is set; mode 0 skips that call, and the ASSERT on getStreakMode
// confirms the choice took effect.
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
    // Six calls fill the six-point capacity. After call c there are c points: the newest sits at
    // HEAD_X, and each older point has drifted left by one more step.
    for (int call = 1; call <= 6; ++call) {
        for (float& x : expected)
            x = minusStep(x, K1);
        expected.push_back(HEAD_X);
        s->update(1.0f / 60.0f);
        expectXs(s, expected, "growing call " + std::to_string(call) + ", mode " + std::to_string(mode));
    }
    // Traced: the oldest point drifted on five calls, giving 5 * -11.76 = -58.8; the newest, just
    // appended, sits at 0.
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
    // Each full call sets point i to its successor's previous x, minus K1, plus K2. Traced from
    // -47.04 to -36.18, the net move is 10.86 per point. Point 4 reaches 10.86 on the first call,
    // and the oldest point reaches 5 * 10.86 = 54.3 on the fifth.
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
    // Proves the oldest point still moved on the fifth call, so the layout completes exactly then
    // and not earlier.
    EXPECT_NE(layouts[3][0], layouts[4][0]) << "the mode 1 layout completed before the fifth call";
    // The sixth call must reproduce the fifth layout bit for bit; any later drift would show here.
    EXPECT_EQ(layouts[4], layouts[5]) << "the completed mode 1 layout must stay put";
}

INSTANTIATE_TEST_SUITE_P(Modes, StreakLayout, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "Mode" + std::to_string(info.param); });

using StreakRule = StreakFixture;

// With only one point there is nothing to colour or lay out. The colour buffer must still be all
// zero, eight bytes per point (two RGBA vertices), and the node keeps the colour a script gave it.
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

// Traced over three calls with heights 0, 10 and 40: [0], then [10, 10], then [10, 40, 40]. Every
// older point takes its successor's height, and the newest two share the head's.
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

// Four streaks are fed identical positions but time steps of 1/60, 0, -1 and 1e9. Their points,
// strip and colour bytes must match byte for byte, so update ignores its argument.
TEST_F(StreakRule, TimeStepPlaysNoPart)
{
    const float deltas[] = {1.0f / 60.0f, 0.0f, -1.0f, 1.0e9f};
    std::vector<MotionStreak*> streaks;
    // The loop only makes one streak per time step; delta is unused here.
    for (float delta : deltas) {
        (void)delta;
        streaks.push_back(make(FADE_TWELVE, 3.0f, 20.0f, ORANGE));
    }
    for (int call = 0; call < 30; ++call) {
        for (size_t k = 0; k < streaks.size(); ++k) {
            // x cycles over 0 to 18 in steps of 3. Every fifth call y jumps by 90, beyond the
            // 67.86 bend threshold for this fade, so bent layouts are compared too.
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

// Alpha rises linearly and truncates toward the middle index, n / 2. With six points it steps by
// 255 / 3 = 85, opaque from index 3. With 62 points it steps by 255 / 31, about 8.226: index 5
// gives 41.1, truncated to 41, and index 30 gives 246.8, truncated to 246.
TEST_F(StreakRule, AlphaRisesToTheMiddleIndexThenStaysOpaque)
{
    struct Case {
        float fade;
        std::vector<std::pair<unsigned int, int>> alphas;  // index, alpha byte
    };
    std::vector<std::pair<unsigned int, int>> sixtyTwo{{0, 0}, {1, 8}, {2, 16}, {3, 24}, {4, 32}, {5, 41}, {30, 246}};
    // Indices 31 to 60 lie from the middle of 62 points up to, but not including, the newest
    // index, so all must be opaque.
    for (unsigned int i = 31; i <= 60; ++i)
        sixtyTwo.push_back({i, 255});
    sixtyTwo.push_back({61, 0});  // the newest index never gets an alpha
    const Case cases[] = {
        {FADE_SIX, {{0, 0}, {1, 85}, {2, 170}, {3, 255}, {4, 255}, {5, 0}}},
        {1.0f, sixtyTwo},
    };
    for (const Case& c : cases) {
        MotionStreak* s = make(c.fade, 3.0f, 20.0f, ORANGE);
        s->setPosition(HEAD_X, HEAD_Y);
        // Three calls beyond capacity, so the counts are those of a full trail rather than a
        // growing one.
        steps(s, static_cast<int>(s->getMaxPoints()) + 3);
        for (const auto& [index, alpha] : c.alphas) {
            EXPECT_EQ(s->getColors()[8 * index + 3], alpha)
                << "alpha of the first vertex of point " << index << " with " << s->getMaxPoints() << " points";
            EXPECT_EQ(s->getColors()[8 * index + 7], alpha)
                << "alpha of the second vertex of point " << index << " with " << s->getMaxPoints() << " points";
        }
    }
}

TEST_F(StreakRule, RedFallsBySixPerIndexAndWraps)
{
    MotionStreak* s = make(FADE_SIX, 3.0f, 20.0f, Color3B(10, 20, 30));
    s->setPosition(HEAD_X, HEAD_Y);
    steps(s, 8);
    // Red drops by 6 per index in byte arithmetic: 10, then 4, then 4 - 6 wraps to 254, and so on
    // down by 6. Green and blue are copied unchanged.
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
    // The node colour follows the last coloured point. The sixth call colours five points, so the
    // last red is 255 - 4 * 6 = 231; a full call colours six, giving 225.
    EXPECT_EQ(s->getColor(), Color3B(231, 128, 64)) << "after the sixth call (five points coloured)";
    s->update(0.0f);
    EXPECT_EQ(s->getColor(), Color3B(225, 128, 64)) << "after a full call (six points coloured)";
    s->setColor(Color3B(0, 0, 0));
    s->update(0.0f);
    // setColor is overwritten by the next update, so a script cannot hold a node colour across
    // frames.
    EXPECT_EQ(s->getColor(), Color3B(225, 128, 64)) << "a script's node colour must last only to the next update";
}

TEST_F(StreakRule, FastVerticalJumpBendsAFlatTrailBothWays)
{
    // m = 9: a jump beyond 7.54 * 9 = 67.86 bends; Ky = 6 * 1.6974097914175.
    const float jumps[] = {80.0f, -80.0f};
    for (float jump : jumps) {
        MotionStreak* s = make(FADE_TWELVE, 3.0f, 20.0f, ORANGE);
        s->setPosition(HEAD_X, HEAD_Y);
        steps(s, 13);  // full and flat at HEAD_Y
        const std::vector<float> flatXs = xs(s);
        const unsigned int n = s->getNuPoints();
        ASSERT_EQ(n, 12u);

        const float head = HEAD_Y + jump;
        s->setPosition(HEAD_X, head);
        s->update(0.0f);

        // Newest two at the head's height, then one Ky step per point back toward the flat
        // height, the rest at the flat height.
        std::vector<float> expected(n, HEAD_Y);
        // Working back from the newest point, each point is one KY step nearer the flat height
        // than its successor. Once a step would cross the flat height, that point stays flat, and
        // every older one stays flat too, since stepping from the flat height never passes it.
        expected[n - 1] = expected[n - 2] = head;
        unsigned int stepped = 0;
        for (int i = static_cast<int>(n) - 3; i >= 0; --i) {
            const float step = jump > 0 ? minusStep(expected[i + 1], KY) : plusStep(expected[i + 1], KY);
            if (jump > 0 ? step > HEAD_Y : step < HEAD_Y) {
                expected[i] = step;
                ++stepped;
            }
        }
        // These premises guard the jump size: the bend must reach several points, but not the
        // whole trail.
        ASSERT_GE(stepped, 5u) << "test premise: several points step back";
        ASSERT_LT(stepped, n - 2) << "test premise: some points stay at the flat height";
        for (unsigned int i = 0; i < n; ++i) {
            EXPECT_EQ(s->getPoints()[i].y, expected[i]) << "height of point " << i << " after a jump by " << jump;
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

// Mode 1 (setPositionX(1)) is used because its full calls keep moving points. That lets the
// comparison tell a real full-phase call apart from one that skipped the layout.
TEST_F(StreakRule, CountAboveCapacityIsClampedAndTheFullPhaseRuns)
{
    StreakProbe* forced = makeProbe(FADE_SIX, 3.0f, 20.0f, ORANGE);
    StreakProbe* normal = makeProbe(FADE_SIX, 3.0f, 20.0f, ORANGE);
    for (StreakProbe* s : {forced, normal}) {
        s->setPositionX(1.0f);
        s->setPosition(HEAD_X, HEAD_Y);
        steps(s, 6);
    }
    // 9 exceeds the six-point capacity. update must clamp the count back to 6 before touching any
    // array.
    forced->forcePointCount(9);
    forced->update(0.0f);
    normal->update(0.0f);
    EXPECT_EQ(forced->getNuPoints(), 6u) << "the count must be clamped to the capacity";
    EXPECT_EQ(std::memcmp(forced->getPoints(), normal->getPoints(), 6 * sizeof(Vec2)), 0)
        << "a clamped call must run the full phase like any full call";
    EXPECT_EQ(std::memcmp(forced->getColors(), normal->getColors(), 48), 0);
    EXPECT_EQ(forced->getColor(), normal->getColor());
}

// Nine calls give a full six-point trail. Each pair has u of 0 and 1, and v of i / 6; point 3, for
// example, gets v = 0.5.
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
    // v[10] is the first vertex of pair 5, the head. Traced: 3 + 7 * (1 - 5/6) = 3 + 7/6, about
    // 4.167.
    const float headHalf = static_cast<float>(3.0 + 7.0 * (1.0 - 5.0 / 6.0));
    EXPECT_NEAR(std::fabs(v[10].y - p[5].y), headHalf, 1e-5) << "half width at the head";
    for (unsigned int i = 0; i < 6; ++i) {
        EXPECT_EQ(v[2 * i].x, p[i].x) << "pair " << i << " must straddle its point";
        EXPECT_NEAR(v[2 * i].y + v[2 * i + 1].y, 2.0f * p[i].y, 1e-4) << "pair " << i << " must be centred on its point";
    }
}

TEST_F(StreakRule, MoveThresholdsCompareInDouble)
{
    // m = 9: the thresholds are 3.77 * 9 and 7.54 * 9 in double. The float nearest each lies
    // just above it, so it passes a double comparison but not a single one; the float below
    // it passes neither.
    const float headMove = static_cast<float>(3.77 * 9.0);
    const float bend = static_cast<float>(7.54 * 9.0);
    ASSERT_GT(static_cast<double>(headMove), 3.77 * 9.0) << "test premise";
    ASSERT_GT(static_cast<double>(bend), 7.54 * 9.0) << "test premise";

    struct Case {
        float dy;
        bool moves;  // the newest point follows the head, so the oldest point is laid out
        bool bends;  // the points behind the head follow within Ky
    };
    const Case cases[] = {
        {headMove, true, false},
        {std::nextafter(headMove, 0.0f), false, false},
        {bend, true, true},
        {std::nextafter(bend, 0.0f), true, false},
        {-headMove, true, false},
        {-std::nextafter(headMove, 0.0f), false, false},
        {-bend, true, true},
        {-std::nextafter(bend, 0.0f), true, false},
    };
    // Twelve calls at height 0, each moving the head left by exactly one drift step, leave all
    // twelve points at one x. The only change on the next call is then the vertical move c.dy.
    for (const Case& c : cases) {
        // A head running left by one drift step per call piles every point onto it, at height 0.
        MotionStreak* s = make(FADE_TWELVE, 3.0f, 20.0f, ORANGE);
        float x = HEAD_X;
        for (int call = 0; call < 12; ++call) {
            s->setPosition(x, 0.0f);
            s->update(0.0f);
            x = minusStep(x, K1);
        }
        const float pile = s->getPoints()[11].x;
        ASSERT_EQ(s->getPoints()[0].x, pile) << "test premise: the points coincide";

        s->setPosition(pile, c.dy);
        s->update(0.0f);
        const Vec2* p = s->getPoints();
        // Unless the newest point took the head's height, the head lies too far from it and
        // the oldest point keeps its place.
        EXPECT_EQ(p[0].x, c.moves ? minusStep(pile, K1) : pile) << "head move of " << c.dy;
        // Expected height of point 9, the third newest: one KY step back from the head's height
        // toward 0, on whichever side the head moved.
        const float behind = c.dy > 0 ? minusStep(c.dy, KY) : plusStep(c.dy, KY);
        EXPECT_EQ(p[9].y, c.bends ? behind : 0.0f) << "bend for a head move of " << c.dy;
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

        // Working from the head outward, each older point is set aside by kx from its successor:
        // right in mode 1, left in mode 2. The expected x then applies that call's layout of K1
        // left, and K2 right again in mode 1.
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
    // Then a move of 5 (25 > K1 squared-distance limit) leaves the oldest point unless the
    // stand flag finds the second newest point within K3 of the head.
    for (bool stand : {true, false}) {
        MotionStreak* s = make(FADE_SIX, 3.0f, 20.0f, ORANGE);
        s->setStreakStand(stand);
        // The drift step depends on the stand flag: UNIT * 1.96 with it, 9 * 1.96 = 17.64 without.
        // The head runs left by exactly that step so that the points pile up.
        const double k1 = (stand ? UNIT : 9.0) * 1.96;
        float x = HEAD_X;
        for (int call = 0; call < 6; ++call) {
            s->setPosition(x, HEAD_Y);
            s->update(0.0f);
            x = minusStep(x, k1);
        }
        x = s->getPoints()[5].x;
        ASSERT_EQ(s->getPoints()[4].x, x) << "test premise: the points coincide";
        // A move of 5 squares to 25, beyond the K1 limit. The oldest point is laid out only if the
        // stand flag finds the second newest point within K3 of the head.
        s->setPosition(x - 5.0f, HEAD_Y);
        s->update(0.0f);
        const float moved = x - 5.0f;
        EXPECT_EQ(s->getPoints()[0].x, stand ? minusStep(moved, k1) : moved)
            << (stand ? "stand flag: the oldest point must be laid out" : "without the stand flag it must stay");
        for (int i = 1; i < 5; ++i)
            EXPECT_EQ(s->getPoints()[i].x, minusStep(moved, k1)) << "point " << i << " must be laid out against the head";
    }
}
