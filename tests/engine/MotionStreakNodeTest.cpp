// The streak node around its trail rule: creation and capacity, the head and
// mode setters, texture, blend, opacity, tint, reset and draw queueing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

#include <sys/resource.h>

#include "LogCapture.h"
#include "StreakTestSupport.h"

#include "base/CCDirector.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"

using namespace cocos2d;
using streaktest::StreakFixture;

namespace {

const Color3B ORANGE(255, 128, 64);

// The address space this process has mapped, in bytes (0 when it cannot be read).
unsigned long long mappedBytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmSize:") {
            unsigned long long kib = 0;
            status >> kib;
            return kib * 1024;
        }
    }
    return 0;
}

// Runs in a child process: caps the address space a little above what is mapped, so
// the trail's arrays cannot be had on any machine, creates a streak for `fade`, drives
// it, and prints what it saw on one line of standard error. Exits 0.
[[noreturn]] void createUnderMemoryCap(float fade)
{
    LogCapture log;
    auto* texture = new Texture2D();
    const unsigned long long mapped = mappedBytes();
    if (mapped == 0) {
        std::fprintf(stderr, "cannot read the mapped size\n");
        std::exit(1);
    }
    // Room for small allocations and for the first array of a modest trail, not for all four.
    const rlimit cap{mapped + (256ull << 20), RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &cap) != 0) {
        std::fprintf(stderr, "cannot cap the address space\n");
        std::exit(1);
    }
    MotionStreak* s = MotionStreak::create(fade, 3.0f, 20.0f, ORANGE, texture);
    const bool created = s != nullptr;
    unsigned int capacity = 0, points = 0;
    size_t queued = 0;
    if (created) {
        capacity = s->getMaxPoints();
        s->setPosition(10, 20);
        for (int i = 0; i < 5; ++i)
            s->update(0.0f);
        s->tintWithColor(Color3B(1, 2, 3));
        s->reset();
        s->update(0.0f);
        s->update(0.0f);
        points = s->getNuPoints();
        Renderer renderer;
        s->draw(&renderer, Mat4::IDENTITY, 0);
        queued = renderer.getQueuedCommandCount();
    }
    std::string logged;
    for (const std::string& line : log.lines()) {
        if (line.find("MotionStreak") != std::string::npos)
            logged = line;
    }
    std::fprintf(stderr, "created %d, capacity %u, %u points, %zu queued; logged: %s\n", created ? 1 : 0, capacity,
                 points, queued, logged.c_str());
    std::fflush(stderr);
    std::exit(0);
}

}  // namespace

using StreakCreation = StreakFixture;

TEST_F(StreakCreation, CapacityIsSixtyPointsPerSecondPlusTwo)
{
    // (int)(fade * 60.0f) + 2, the product rounded to single precision and truncated.
    struct Case {
        float fade;
        unsigned int capacity;
    };
    const Case cases[] = {
        {0.5f, 32},
        {1.0f, 62},
        {0.1f, 8},
        {0.0f, 2},
        {0.016f, 2},
        // Just below zero the count is still 0 or 1 (an empty trail, never drawn).
        {-0.02f, 1},
        {-0.04f, 0},
        // No upper bound short of an int: 600.01 s is 36000.6015625 points in single precision.
        {600.0f, 36002},
        {600.01f, 36002},
        {1000.0f, 60002},
        {1234.567f, 74076},
        {3600.0f, 216002},
        // A negative count, a product beyond an int, and a fade that is not a number all give
        // an empty trail. 35791396 * 60 rounds to 2^31 in single precision.
        {-0.05f, 0},
        {-1.0f, 0},
        {-std::numeric_limits<float>::infinity(), 0},
        {-1.0e9f, 0},
        {35791396.0f, 0},
        {1.0e9f, 0},
        {std::numeric_limits<float>::infinity(), 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    auto* texture = new Texture2D();
    for (const Case& c : cases) {
        MotionStreak* s = make(c.fade, -1.0f, 10.0f, ORANGE, texture);
        ASSERT_NE(s, nullptr) << "create must never return null (fade " << c.fade << ")";
        EXPECT_EQ(s->getMaxPoints(), c.capacity) << "capacity for fade " << c.fade;
        EXPECT_EQ(s->getNuPoints(), 0u) << "a new trail is empty (fade " << c.fade << ")";
        // Every fade gives a node that runs; one without room for two points never draws.
        s->setPosition(3, 4);
        steps(s, 40);
        const unsigned int grown = std::min(c.capacity, 40u);
        EXPECT_EQ(s->getNuPoints(), grown) << "one point per update up to the capacity (fade " << c.fade << ")";
        Renderer renderer;
        s->draw(&renderer, Mat4::IDENTITY, 0);
        EXPECT_EQ(renderer.getQueuedCommandCount(), grown >= 2 ? 1u : 0u) << "draw with fade " << c.fade;
    }
    texture->release();
}

TEST_F(StreakCreation, TrailTheMemoryCannotHoldLeavesAnEmptyNodeAndSaysSo)
{
    // Each case runs in a child process with its address space capped. The sanitizer's
    // allocator would abort on a failed allocation; told so, it returns null as the
    // ordinary one does. The child is a fresh process, so it reads these options.
    const char* const previous = std::getenv("ASAN_OPTIONS");
    const std::string saved = previous ? previous : "";
    if (saved.find("allocator_may_return_null=1") == std::string::npos)
        setenv("ASAN_OPTIONS", (saved.empty() ? "" : saved + ":").append("allocator_may_return_null=1").c_str(), 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");

    struct Case {
        float fade;
        const char* points;  // the count the node asks room for
    };
    const Case cases[] = {
        {35791392.0f, "2147483522"},  // the largest fade whose count fits an int: the first array fails
        {200000.0f, "12000002"},      // its 96 MB point array fits under the cap, the strip's does not
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(createUnderMemoryCap(c.fade), ::testing::ExitedWithCode(0),
                    std::string("created 1, capacity 0, 0 points, 0 queued; logged: .*no memory for a trail of ") +
                        c.points + " points")
            << "fade " << c.fade;
    }

    if (previous)
        setenv("ASAN_OPTIONS", saved.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
}

TEST_F(StreakCreation, MinimumSegmentIsStoredSquaredAndMinusOneMeansAFifthOfTheStroke)
{
    struct Case {
        float minSeg, stroke, squared;
    };
    const Case cases[] = {{-1.0f, 10.0f, 4.0f}, {3.0f, 10.0f, 9.0f}, {-1.5f, 10.0f, 2.25f}, {-1.0f, 7.0f, 1.96f}};
    for (const Case& c : cases) {
        MotionStreak* s = make(0.5f, c.minSeg, c.stroke, ORANGE);
        const float seg = c.minSeg == -1.0f ? c.stroke / 5.0f : c.minSeg;
        EXPECT_EQ(s->getMinSeg(), seg * seg) << "minSeg " << c.minSeg << ", stroke " << c.stroke;
        EXPECT_FLOAT_EQ(s->getMinSeg(), c.squared) << "minSeg " << c.minSeg << ", stroke " << c.stroke;
        EXPECT_EQ(s->getStroke(), c.stroke);
    }
}

TEST_F(StreakCreation, NewStreakIsInactiveWithItsBaseColourAndDefaults)
{
    MotionStreak* s = make(0.5f, 3.0f, 20.0f, ORANGE);
    EXPECT_TRUE(PoolManager::getInstance()->getCurrentPool()->contains(s)) << "create must autorelease";
    EXPECT_TRUE(s->isFastMode()) << "initialisation sets fast mode";
    EXPECT_FALSE(s->isStartingPositionInitialized()) << "no head has been given yet";
    EXPECT_TRUE(s->isStreakStand()) << "the stand flag starts set";
    EXPECT_EQ(s->getStreakMode(), 0);
    EXPECT_EQ(s->getStreakColor(), ORANGE) << "creation colour is the base colour";
    EXPECT_EQ(s->getColor(), ORANGE) << "creation colour is the node colour";
    EXPECT_EQ(s->getPreviousNuPoints(), 0u);
    EXPECT_EQ(s->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(s->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(s->getPosition(), Vec2::ZERO);
    EXPECT_EQ(s->getAnchorPoint(), Vec2::ZERO);
    EXPECT_TRUE(s->isIgnoreAnchorPointForPosition());
    for (unsigned int k = 0; k < 8 * s->getMaxPoints(); ++k)
        ASSERT_EQ(s->getColors()[k], 0) << "unwritten colour byte " << k << " must start as zero";

    // The trail does not advance before a head is given.
    steps(s, 3);
    EXPECT_EQ(s->getNuPoints(), 0u) << "update ran before any position setter";
    EXPECT_TRUE(s->isFastMode()) << "update before any position setter cleared fast mode";
}

TEST_F(StreakCreation, UnloadableImagePathGivesAnInitialisedNodeWithoutTexture)
{
    auto* s = MotionStreak::create(0.5f, 3.0f, 20.0f, ORANGE, std::string("no/such/streak.png"));
    ASSERT_NE(s, nullptr);
    s->retain();
    _held.push_back(s);
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_EQ(s->getMaxPoints(), 32u);
    EXPECT_EQ(s->getStreakColor(), ORANGE);

    // Without a texture there is nothing to draw with: nothing is queued.
    s->setPosition(10, 10);
    steps(s, 5);
    Renderer renderer;
    s->draw(&renderer, Mat4::IDENTITY, 0);
    EXPECT_EQ(renderer.getQueuedCommandCount(), 0u) << "a streak without texture queued a draw";
}

TEST_F(StreakCreation, StandFlagSurvivesReinitialisation)
{
    MotionStreak* s = make(0.5f, 3.0f, 20.0f, ORANGE);
    s->setStreakStand(false);
    EXPECT_FALSE(s->isStreakStand());
    EXPECT_FALSE(s->isStartingPositionInitialized()) << "setStreakStand must change nothing else";
    EXPECT_EQ(s->getStreakMode(), 0) << "setStreakStand must change nothing else";
    s->initWithFade(1.0f, 3.0f, 20.0f, ORANGE, static_cast<Texture2D*>(nullptr));
    EXPECT_FALSE(s->isStreakStand()) << "initWithFade reset the stand flag";
    EXPECT_EQ(s->getMaxPoints(), 62u);
}

using StreakHead = StreakFixture;

TEST_F(StreakHead, PositionSettersMoveTheHeadNotTheNode)
{
    MotionStreak* s = make(0.5f, 3.0f, 20.0f, ORANGE);
    s->setPosition(Vec2(40, 50));
    EXPECT_TRUE(s->isStartingPositionInitialized());
    EXPECT_EQ(s->getPosition(), Vec2(40, 50)) << "getPosition must return the head";
    EXPECT_EQ(s->Node::getPosition(), Vec2::ZERO) << "the node itself must stay at the origin";
    float x = 0, y = 0;
    s->getPosition(&x, &y);
    EXPECT_EQ(x, 40.0f);
    EXPECT_EQ(y, 50.0f);

    s->setPosition(7.0f, 8.0f);
    EXPECT_EQ(s->getPosition(), Vec2(7, 8));
    s->setPositionY(9.0f);
    EXPECT_EQ(s->getPositionY(), 9.0f);
    s->setPositionX(3.0f);
    EXPECT_EQ(s->getPositionX(), 3.0f);
    EXPECT_EQ(s->Node::getPosition(), Vec2::ZERO);
}

TEST_F(StreakHead, TheBaseSetterMovesTheNodeAndNotTheHead)
{
    // Initialisation puts the node itself at the origin through the base class's setter;
    // that setter must neither start the trail nor move the head.
    MotionStreak* s = make(0.5f, 3.0f, 20.0f, ORANGE);
    s->Node::setPosition(Vec2(5, 6));
    EXPECT_FALSE(s->isStartingPositionInitialized()) << "the base setter started the trail";
    EXPECT_EQ(s->getPosition(), Vec2::ZERO) << "the base setter moved the head";
    EXPECT_EQ(s->Node::getPosition(), Vec2(5, 6)) << "the base setter did not move the node";
}

TEST_F(StreakHead, SetPositionXWithOneOrTwoChoosesTheBendMode)
{
    MotionStreak* s = make(0.5f, 3.0f, 20.0f, ORANGE);
    s->setPosition(Vec2(40, 50));
    s->setPositionX(1.0f);
    EXPECT_EQ(s->getStreakMode(), 1);
    EXPECT_EQ(s->getPosition(), Vec2(40, 50)) << "selecting a mode must not move the head";
    EXPECT_EQ(s->getPositionX(), 40.0f);
    s->setPositionX(2.0f);
    EXPECT_EQ(s->getStreakMode(), 2);
    s->setPositionX(1.5f);
    EXPECT_EQ(s->getStreakMode(), 2) << "other values must leave the mode";
    EXPECT_EQ(s->getPosition(), Vec2(1.5f, 50));
    s->setPositionX(std::nextafter(1.0f, 2.0f));
    EXPECT_EQ(s->getStreakMode(), 2) << "only exactly 1.0 selects mode 1";
}

TEST_F(StreakHead, ModeSelectionAloneStartsTheTrailAtTheOrigin)
{
    MotionStreak* s = make(0.5f, 3.0f, 20.0f, ORANGE);
    s->setPositionX(1.0f);
    EXPECT_TRUE(s->isStartingPositionInitialized()) << "setPositionX(1) must mark the start";
    s->update(0.0f);
    EXPECT_EQ(s->getNuPoints(), 1u);
    EXPECT_EQ(s->getPoints()[0], Vec2::ZERO) << "the first point is the head at the origin";

    s->setStartingPositionInitialized(false);
    s->update(0.0f);
    EXPECT_EQ(s->getNuPoints(), 1u) << "a cleared start flag must hold the update back";
}

using StreakNodeOps = StreakFixture;

TEST_F(StreakNodeOps, OpacityIsFixed)
{
    MotionStreak* s = make(0.5f, 3.0f, 20.0f, ORANGE);
    s->setOpacity(128);
    EXPECT_EQ(s->getOpacity(), 0) << "setOpacity must do nothing";
    s->setOpacityModifyRGB(true);
    EXPECT_FALSE(s->isOpacityModifyRGB()) << "setOpacityModifyRGB must do nothing";
}

TEST_F(StreakNodeOps, TextureIsHeldByOneReference)
{
    auto* first = new Texture2D();
    auto* second = new Texture2D();
    {
        MotionStreak* s = make(0.5f, 3.0f, 20.0f, ORANGE, first);
        EXPECT_EQ(s->getTexture(), first);
        EXPECT_EQ(first->getReferenceCount(), 2u) << "creation must retain the texture";
        s->setTexture(first);
        EXPECT_EQ(first->getReferenceCount(), 2u) << "setting the same texture changed its count";
        s->setTexture(second);
        EXPECT_EQ(second->getReferenceCount(), 2u) << "the new texture must be retained";
        EXPECT_EQ(first->getReferenceCount(), 1u) << "the old texture must be released";

        // Through the interface base the same node acts.
        TextureProtocol* asTexture = s;
        asTexture->setTexture(first);
        EXPECT_EQ(s->getTexture(), first);
        EXPECT_EQ(second->getReferenceCount(), 1u);
        asTexture->setBlendFunc(BlendFunc::ADDITIVE);
        EXPECT_EQ(s->getBlendFunc(), BlendFunc::ADDITIVE);
    }
    TearDown();
    _held.clear();
    EXPECT_EQ(first->getReferenceCount(), 1u) << "destroying the streak must release its texture";
    first->release();
    second->release();
}

TEST_F(StreakNodeOps, TintRewritesVertexColoursButNotAlpha)
{
    MotionStreak* s = make(0.1f, 3.0f, 20.0f, ORANGE);  // 8 points
    s->tintWithColor(Color3B(1, 2, 3));
    EXPECT_EQ(s->getColor(), Color3B(1, 2, 3)) << "tint without points sets the node colour";
    for (unsigned int k = 0; k < 8 * s->getMaxPoints(); ++k)
        ASSERT_EQ(s->getColors()[k], 0) << "tint without points wrote colour byte " << k;

    s->setPosition(10, 10);
    steps(s, 5);  // 5 points, 4 of them coloured
    const unsigned int n = s->getNuPoints();
    ASSERT_EQ(n, 5u);
    std::vector<GLubyte> before(s->getColors(), s->getColors() + 8 * s->getMaxPoints());
    s->tintWithColor(Color3B(9, 8, 7));
    const GLubyte* c = s->getColors();
    for (unsigned int v = 0; v < 2 * n; ++v) {
        EXPECT_EQ(c[4 * v], 9) << "red of vertex " << v;
        EXPECT_EQ(c[4 * v + 1], 8) << "green of vertex " << v;
        EXPECT_EQ(c[4 * v + 2], 7) << "blue of vertex " << v;
        EXPECT_EQ(c[4 * v + 3], before[4 * v + 3]) << "tint changed the alpha of vertex " << v;
    }
    for (unsigned int k = 8 * n; k < 8 * s->getMaxPoints(); ++k)
        EXPECT_EQ(c[k], before[k]) << "tint wrote past the points in use, byte " << k;
    EXPECT_EQ(s->getStreakColor(), ORANGE) << "tint must leave the base colour";

    s->update(0.0f);
    EXPECT_EQ(c[0], 255) << "the next update recolours the trail from the base colour";
    EXPECT_EQ(s->getColor(), Color3B(255 - 6 * 4, 128, 64)) << "the next update resets the node colour";
}

TEST_F(StreakNodeOps, ResetEmptiesTheTrailAndKeepsTheTextureCoordinateCount)
{
    auto* texture = new Texture2D();
    MotionStreak* s = make(0.1f, 3.0f, 20.0f, ORANGE, texture);
    texture->release();
    s->setPosition(10, 10);
    steps(s, 8);
    ASSERT_EQ(s->getNuPoints(), 8u);
    s->reset();
    EXPECT_EQ(s->getNuPoints(), 0u);
    EXPECT_EQ(s->getPreviousNuPoints(), 8u) << "reset must keep the count the coordinates were built for";

    Renderer renderer;
    s->draw(&renderer, Mat4::IDENTITY, 0);
    EXPECT_EQ(renderer.getQueuedCommandCount(), 0u) << "an emptied trail queued a draw";

    s->setPosition(30, 40);
    s->update(0.0f);
    EXPECT_EQ(s->getNuPoints(), 1u) << "the trail grows again from one point";
    EXPECT_EQ(s->getPoints()[0], Vec2(30, 40));
    EXPECT_EQ(s->getPreviousNuPoints(), 1u);
    EXPECT_EQ(s->getTexCoords()[1].u, 1.0f);
    EXPECT_EQ(s->getTexCoords()[1].v, 0.0f);
}

TEST_F(StreakNodeOps, DrawQueuesOneCommandFromTwoPointsOn)
{
    auto* texture = new Texture2D();
    MotionStreak* s = make(0.5f, 3.0f, 20.0f, ORANGE, texture);
    texture->release();
    Renderer renderer;
    s->setPosition(10, 10);
    for (unsigned int points = 0; points <= 4; ++points) {
        s->draw(&renderer, Mat4::IDENTITY, 0);
        EXPECT_EQ(renderer.getQueuedCommandCount(), points >= 2 ? 1u : 0u)
            << "commands queued for a trail of " << points << " points";
        renderer.discardQueue();
        s->update(0.0f);
    }
}
