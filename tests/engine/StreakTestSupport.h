// Shared helpers of the streak tests: a fixture that owns the streaks it makes,
// and the float/double rounding steps the trail rule stores its values with.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "CCMotionStreak.h"
#include "base/CCAutoreleasePool.h"

namespace streaktest {

// A streak whose point count a test can force past its capacity.
class StreakProbe : public cocos2d::MotionStreak {
public:
    void forcePointCount(unsigned int count) { _nuPoints = count; }
};

// One stored step of the trail rule: widened to double, the step taken, rounded to single.
inline float minusStep(float x, double k)
{
    return static_cast<float>(static_cast<double>(x) - k);
}
inline float plusStep(float x, double k)
{
    return static_cast<float>(static_cast<double>(x) + k);
}

// The segment unit S for a minimum segment: its square m, or with the stand flag
// (m + m) / 3 in double, rounded to single.
inline double segmentUnit(float minSeg, bool stand)
{
    const float m = minSeg * minSeg;
    return stand ? static_cast<float>((static_cast<double>(m) + static_cast<double>(m)) / 3.0) : m;
}

// minSeg 3 with the stand flag: _minSeg 9, S = 18 / 3 = 6.
constexpr double UNIT = 6.0;
constexpr double K1 = UNIT * 1.96;
constexpr double K2 = UNIT * 3.77;
constexpr double KY = UNIT * 1.6974097914175;

class StreakFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (cocos2d::Ref* r : _held)
            r->release();
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    cocos2d::MotionStreak* make(float fade, float minSeg, float stroke, const cocos2d::Color3B& color,
                                cocos2d::Texture2D* texture = nullptr)
    {
        cocos2d::MotionStreak* s = cocos2d::MotionStreak::create(fade, minSeg, stroke, color, texture);
        s->retain();
        _held.push_back(s);
        return s;
    }

    StreakProbe* makeProbe(float fade, float minSeg, float stroke, const cocos2d::Color3B& color)
    {
        auto* s = new StreakProbe();
        s->initWithFade(fade, minSeg, stroke, color, static_cast<cocos2d::Texture2D*>(nullptr));
        _held.push_back(s);
        return s;
    }

    static void steps(cocos2d::MotionStreak* s, int count, float delta = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i)
            s->update(delta);
    }

    std::vector<cocos2d::Ref*> _held;
};

}  // namespace streaktest
