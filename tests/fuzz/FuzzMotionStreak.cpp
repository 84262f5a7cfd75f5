// Fuzz target: a motion streak created with arbitrary fade, minimum segment and
// stroke (not a number, infinities, negative and huge values included), then
// driven by a script of head moves, bend-mode picks, stand-flag changes, tints,
// resets and many updates. The trail must never hold more points than its
// capacity, an update that starts must clear fast mode and leave the head as
// the newest point with texture coordinates built for the count, and the node
// must never touch memory outside its arrays.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "CCMotionStreak.h"
#include "FuzzInput.h"
#include "FuzzSupport.h"
#include "base/CCAutoreleasePool.h"

namespace {

const char* const kTarget = "motion_streak";
// Point-steps one input may cost: keeps a huge trail from making one run take seconds.
const uint64_t kWorkBudget = 1u << 21;
// The node sizes its trail from any fade, 48 bytes per point at 60 points per second, up
// to gigabytes. Fades beyond ten minutes whose point count fits an int are folded back
// below it, so one input allocates at most a few megabytes; those the node refuses
// without allocating (a count beyond an int, a fade that is not a number) pass as they are.
const float kLongestFade = 600.0f;

float boundedFade(float fade)
{
    if (fade > kLongestFade && fade * 60.0f < 2147483648.0f)
        return std::fmod(fade, kLongestFade);
    return fade;
}

void checkTrail(const cocos2d::MotionStreak* streak)
{
    if (streak->getNuPoints() > streak->getMaxPoints())
        fuzzing::fail(kTarget, "the trail holds more points than its capacity");
    if (streak->getNuPoints() > 0 && streak->getPreviousNuPoints() == 0)
        fuzzing::fail(kTarget, "points exist but no texture coordinates were ever built");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::FuzzInput input(data, size);
    const float fade = boundedFade(input.mixedFloat(4.0f));
    const float minSeg = input.mixedFloat(20.0f);
    const float stroke = input.mixedFloat(60.0f);
    const cocos2d::Color3B color(input.byte(), input.byte(), input.byte());

    cocos2d::MotionStreak* streak =
        cocos2d::MotionStreak::create(fade, minSeg, stroke, color, static_cast<cocos2d::Texture2D*>(nullptr));
    streak->retain();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();

    const uint64_t perUpdate = std::max<uint64_t>(streak->getMaxPoints(), 1);
    uint64_t work = 0;
    while (!input.empty() && work < kWorkBudget) {
        const uint8_t op = input.byte();
        switch (op % 10) {
            case 0:
            case 1:
                streak->setPosition(cocos2d::Vec2(input.mixedFloat(1500.0f), input.mixedFloat(1500.0f)));
                break;
            case 2:
                streak->setPosition(input.mixedFloat(1500.0f), input.mixedFloat(1500.0f));
                break;
            case 3: {
                // Exactly 1 or 2 picks a bend mode; anything else moves the head.
                const uint8_t pick = input.byte() % 3;
                streak->setPositionX(pick == 0 ? 1.0f : pick == 1 ? 2.0f : input.mixedFloat(1500.0f));
                break;
            }
            case 4:
                streak->setPositionY(input.mixedFloat(1500.0f));
                break;
            case 5:
                streak->setStreakStand((input.byte() & 1) != 0);
                break;
            case 6:
                if (input.byte() % 4 == 0)
                    streak->reset();
                else
                    streak->tintWithColor(cocos2d::Color3B(input.byte(), input.byte(), input.byte()));
                break;
            case 7:
                streak->setStartingPositionInitialized((input.byte() & 1) != 0);
                break;
            default: {
                // A run of frames: the trail grows, fills and bends.
                const unsigned int frames = 1 + input.byte() % 64;
                for (unsigned int f = 0; f < frames && work < kWorkBudget; ++f) {
                    const bool started = streak->isStartingPositionInitialized();
                    streak->setFastMode(true);
                    streak->update(input.mixedFloat(1.0f));
                    if (started && streak->isFastMode())
                        fuzzing::fail(kTarget, "an update past the start test left fast mode on");
                    if (!started && !streak->isFastMode())
                        fuzzing::fail(kTarget, "an update before any head position changed the node");
                    checkTrail(streak);
                    const unsigned int count = streak->getNuPoints();
                    if (started && count > 0) {
                        // Copied bit for bit, so a head that is not a number compares too.
                        const cocos2d::Vec2& head = streak->getPosition();
                        if (std::memcmp(&streak->getPoints()[count - 1], &head, sizeof head) != 0)
                            fuzzing::fail(kTarget, "after an update the newest point is not the head");
                        if (streak->getPreviousNuPoints() != count)
                            fuzzing::fail(kTarget, "texture coordinates were not rebuilt for a new point count");
                    }
                    work += perUpdate;
                }
                break;
            }
        }
    }
    checkTrail(streak);
    streak->release();
    return 0;
}
