// Cost of the streak's per-frame rule on full trails (62 points, a thousand
// streaks), beside a floor: the same points through only the arithmetic the
// strip cannot avoid (three normalisations and one arc cosine per interior point).
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "CCMotionStreak.h"
#include "base/CCAutoreleasePool.h"

using namespace cocos2d;

namespace {

constexpr int STREAKS = 1000;
constexpr float FADE = 1.0f;  // 62 points

// The head of streak k at frame f: steady drift to the right with a slow wave, and
// a fast vertical jump every 40 frames so the bend chain also runs.
Vec2 headAt(int k, int frame)
{
    const float t = static_cast<float>(frame) * 0.05f + static_cast<float>(k) * 0.37f;
    const float jump = (frame + k) % 40 == 0 ? 120.0f : 0.0f;
    return Vec2(200.0f + 3.0f * std::sin(t * 0.5f) + static_cast<float>(frame % 400),
                300.0f + 40.0f * std::sin(t) + jump);
}

struct Trails {
    std::vector<MotionStreak*> streaks;
    int frame = 0;

    Trails()
    {
        for (int k = 0; k < STREAKS; ++k) {
            MotionStreak* s =
                MotionStreak::create(FADE, -1.0f, 20.0f, Color3B(255, 200, 120), static_cast<Texture2D*>(nullptr));
            s->retain();
            streaks.push_back(s);
        }
        PoolManager::getInstance()->getCurrentPool()->clear();
        // Fill every trail, then run a while in the full phase.
        for (; frame < 200; ++frame)
            step();
    }
    ~Trails()
    {
        for (MotionStreak* s : streaks)
            s->release();
    }
    void step()
    {
        for (int k = 0; k < STREAKS; ++k) {
            streaks[k]->setPosition(headAt(k, frame));
            streaks[k]->update(1.0f / 60.0f);
        }
    }
};

Trails& trails()
{
    static Trails t;
    return t;
}

void setPointRate(benchmark::State& state, double pointsPerIteration)
{
    // Time per point (the inverted rate), printed with its unit prefix, e.g. "25ns".
    state.counters["per_point"] = benchmark::Counter(
        pointsPerIteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_StreakFullTrailUpdate(benchmark::State& state)
{
    Trails& t = trails();
    const unsigned int points = t.streaks[0]->getMaxPoints();
    for (auto _ : state) {
        t.step();
        ++t.frame;
        benchmark::ClobberMemory();
    }
    setPointRate(state, static_cast<double>(STREAKS) * points);
}
BENCHMARK(BM_StreakFullTrailUpdate)->Unit(benchmark::kMicrosecond);

void BM_StripArithmeticFloor(benchmark::State& state)
{
    // A snapshot of the same trails' points.
    Trails& t = trails();
    const unsigned int n = t.streaks[0]->getMaxPoints();
    std::vector<Vec2> points;
    for (MotionStreak* s : t.streaks)
        points.insert(points.end(), s->getPoints(), s->getPoints() + n);

    for (auto _ : state) {
        float sink = 0.0f;
        for (int k = 0; k < STREAKS; ++k) {
            const Vec2* p = points.data() + static_cast<size_t>(k) * n;
            for (unsigned int i = 1; i + 1 < n; ++i) {
                const Vec2 a = (p[i + 1] - p[i]).getNormalized();
                const Vec2 b = (p[i - 1] - p[i]).getNormalized();
                const float angle = acosf(a.dot(b));
                const Vec2 d = Vec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f).getNormalized();
                sink += angle + d.x + d.y;
            }
        }
        benchmark::DoNotOptimize(sink);
    }
    setPointRate(state, static_cast<double>(STREAKS) * n);
}
BENCHMARK(BM_StripArithmeticFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
