// Soak run of the host: the real app shell (AppController through
// UIApplicationMain), headless, on the fixture game for many frames, while a
// run-loop observer drives a storm of lifecycle events, memory warnings,
// rotations, channel log-offs and opened URLs. After the warm-up it samples,
// at the same point of the event cycle, the live engine objects, the Lua heap
// after a full collection, the C++ heap in use and the process's memory, and
// fails when any of them grows past its stated tolerance or the Lua stack is
// ever left non-empty.
//
// usage: soak_driver [--frames N] [--warmup W] [--sample-every S] [FIXTURE_DIR]
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

extern "C" {
#include "lua.h"
}

#include "ArgumentParsing.h"
#include "CCEAGLView.h"
#include "CCLuaEngine.h"
#include "ChannelSdk.h"
#include "NSRunLoop.h"
#include "UIApplication.h"
#include "UIScreen.h"
#include "UIViewController.h"
#include "UIWindow.h"
#include "base/CCDirector.h"
#include "base/CCRef.h"
#include "platform/CCFileUtils.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ASAN 1
#endif
#endif

namespace {

// Refreshes in one round of the event storm; samples are taken at its start,
// so every sample sees the app in the same state.
constexpr uint64_t kCycle = 250;

// Tolerances for growth after the warm-up. A leak of one streak (about 2 KiB
// with its arrays) or one Lua table per frame breaks each of them many times over.
constexpr long kRefTolerance = 16;         // engine objects
constexpr double kLuaToleranceKiB = 64.0;  // or 5 %, whichever is larger
constexpr double kLuaToleranceShare = 0.05;
constexpr long kMemoryToleranceKiB = 8 * 1024;  // heap in use, VmRSS and VmHWM

struct Options {
    uint64_t frames = 100000;
    uint64_t warmup = 10000;
    uint64_t sampleEvery = 1000;
    std::string fixture = SOAK_FIXTURE_DIR;
};

struct Sample {
    uint64_t refresh = 0;
    unsigned int directorFrames = 0;
    long liveRefs = 0;
    double luaKiB = 0.0;
    long heapKiB = 0;  // malloc's bytes in use
    long rssKiB = 0;
    long hwmKiB = 0;
    size_t sdkRecord = 0;  // requests the development SDK keeps (it drops the older half at its limit)
};

struct Soak {
    Options options;
    std::vector<Sample> samples;
    uint64_t stackFaults = 0;
    int worstStackTop = 0;
    uint64_t lastRefresh = 0;
    bool luaSeen = false;
};

Soak g_soak;

long statusKiB(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line)) {
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::strtol(line.c_str() + n + 1, nullptr, 10);
    }
    return -1;
}

lua_State* luaState()
{
    cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->getLuaStack();
    return stack ? stack->getLuaState() : nullptr;
}

double luaCounter(lua_State* L, const char* name)
{
    lua_getglobal(L, "soak");
    double value = -1.0;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, name);
        if (lua_isnumber(L, -1))
            value = lua_tonumber(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return value;
}

Sample takeSample(lua_State* L, uint64_t refresh)
{
    // Two full collections: the first runs finalizers (which release engine
    // objects), the second frees what they left.
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    Sample s;
    s.refresh = refresh;
    s.directorFrames = cocos2d::Director::getInstance()->getTotalFrames();
    s.liveRefs = static_cast<long>(cocos2d::Ref::getLiveCount());
    s.luaKiB = lua_gc(L, LUA_GCCOUNT, 0) + lua_gc(L, LUA_GCCOUNTB, 0) / 1024.0;
    s.heapKiB = static_cast<long>(mallinfo2().uordblks / 1024);
    s.sdkRecord = ChannelSdk::sharedInstance()->getRecord().size();
    s.rssKiB = statusKiB("VmRSS");
    s.hwmKiB = statusKiB("VmHWM");
    return s;
}

// One round of the storm, by the refresh's place in the cycle. The phone's own
// order is kept: resign active before background, foreground before become active.
void stormStep(UIApplication* app, uint64_t refresh)
{
    const uint64_t phase = refresh % kCycle;
    switch (phase) {
        case 10:
            app->windowFocusChanged(false);
            break;
        case 14:
            app->windowFocusChanged(true);
            break;
        case 40:
            app->windowIconifyChanged(true);
            break;
        case 47:
            app->windowIconifyChanged(false);
            break;
        case 70:
            app->receiveMemoryWarning();
            break;
        case 100:
            // Across the aspect: the landscape game's controller refuses portrait.
            app->windowResized(640, 960);
            break;
        case 104:
            app->windowResized(960, 640);
            break;
        case 120:
            // A turn between the two landscape orientations, as the system delivers it.
            if (UIWindow* window = app->keyWindow()) {
                UIViewController* controller = window->rotatingViewController();
                const UIInterfaceOrientation to =
                    (refresh / kCycle) % 2 ? UIInterfaceOrientationLandscapeLeft : UIInterfaceOrientationLandscapeRight;
                const UIInterfaceOrientation from = to == UIInterfaceOrientationLandscapeLeft
                                                        ? UIInterfaceOrientationLandscapeRight
                                                        : UIInterfaceOrientationLandscapeLeft;
                if (UIApplication::controllerAllowsOrientation(controller, to)) {
                    controller->setInterfaceOrientation(to);
                    controller->didRotateFromInterfaceOrientation(from);
                }
            }
            break;
        case 150:
            ChannelSdk::sharedInstance()->simulateLogoff();
            break;
        case 160:
            ChannelSdk::sharedInstance()->simulateWebViewClosed(1);
            ChannelSdk::sharedInstance()->simulatePageViewClosed(2);
            break;
        case 180:
            app->openURL("lanternfall://soak/round/" + std::to_string(refresh / kCycle));
            break;
        case 200:
            // Focus lost while in the background and found again out of order: ignored.
            app->windowFocusChanged(true);
            app->windowIconifyChanged(false);
            break;
        default:
            break;
    }
}

void afterRefresh()
{
    UIApplication* app = UIApplication::sharedApplication();
    if (app->isTerminated())
        return;
    const uint64_t refresh = NSRunLoop::mainRunLoop()->getRefreshCount();
    g_soak.lastRefresh = refresh;
    lua_State* L = luaState();
    if (L == nullptr)
        return;
    g_soak.luaSeen = true;

    // Between frames nothing of ours may be left on the Lua stack.
    const int top = lua_gettop(L);
    if (top != 0) {
        ++g_soak.stackFaults;
        g_soak.worstStackTop = std::max(g_soak.worstStackTop, top);
        lua_settop(L, 0);
    }

    const Options& o = g_soak.options;
    if (refresh >= o.warmup && (refresh - o.warmup) % o.sampleEvery == 0)
        g_soak.samples.push_back(takeSample(L, refresh));
    stormStep(app, refresh);
}

const char kProgram[] = "soak_driver";

enum OptionCode { kFrames = kFirstLongOptionCode, kWarmup, kSampleEvery };

const option kOptions[] = {
    {"frames", required_argument, nullptr, kFrames},
    {"warmup", required_argument, nullptr, kWarmup},
    {"sample-every", required_argument, nullptr, kSampleEvery},
    {nullptr, 0, nullptr, 0},
};

// False, with a line on stderr for a mistaken option or operand, when the command line cannot be used.
bool parseArguments(int argc, char* argv[], Options& o)
{
    const bool taken = parseOptions(kProgram, argc, argv, "", kOptions, [&o](int code, const char* value) {
        switch (code) {
            case kFrames:
                return parseCountOption(kProgram, "--frames", value, o.frames);
            case kWarmup:
                return parseCountOption(kProgram, "--warmup", value, o.warmup);
            case kSampleEvery:
                return parseCountOption(kProgram, "--sample-every", value, o.sampleEvery);
            default:
                return false;  // getopt_long answers only with the codes above
        }
    });
    if (!taken)
        return false;
    if (optind < argc)
        o.fixture = argv[optind++];
    if (optind < argc) {
        std::fprintf(stderr, "soak_driver: one fixture folder only (got %s and %s)\n", o.fixture.c_str(), argv[optind]);
        return false;
    }
    if (o.fixture.empty()) {
        std::fputs("soak_driver: FIXTURE_DIR is empty\n", stderr);
        return false;
    }
    // Samples fall on the cycle's start, and at least two come after the warm-up.
    return o.sampleEvery % kCycle == 0 && o.warmup % kCycle == 0 && o.warmup + o.sampleEvery <= o.frames;
}

void printSample(const char* label, const Sample& s)
{
    std::printf("soak: %-8s refresh %7" PRIu64
                "  director frames %7u  live objects %5ld  Lua %7.1f KiB  "
                "heap %7ld KiB  VmRSS %7ld KiB  VmHWM %7ld KiB  SDK record %4zu\n",
                label, s.refresh, s.directorFrames, s.liveRefs, s.luaKiB, s.heapKiB, s.rssKiB, s.hwmKiB, s.sdkRecord);
}

// Each check prints what grew; returns the number of broken rules.
int judge(lua_State* L)
{
    int failures = 0;
    auto fail = [&](const std::string& what) {
        std::printf("soak: FAIL %s\n", what.c_str());
        ++failures;
    };
    const auto& samples = g_soak.samples;
    if (samples.size() < 2) {
        fail("fewer than two samples after the warm-up; the run ended early at refresh " +
             std::to_string(g_soak.lastRefresh));
        return failures;
    }
    const Sample& warm = samples.front();
    printSample("warm-up", warm);
    for (size_t i = 1; i + 1 < samples.size(); ++i) {
        if (i % 10 == 0)
            printSample("sample", samples[i]);
    }
    printSample("end", samples.back());

    const double luaLimit = warm.luaKiB + std::max(kLuaToleranceKiB, warm.luaKiB * kLuaToleranceShare);
    bool memoryChecked = true;
#ifdef SOAK_UNDER_ASAN
    // AddressSanitizer's quarantine holds freed memory back and its allocator is not
    // malloc's, so neither figure says anything about leaks here; LeakSanitizer
    // checks them at exit instead.
    memoryChecked = false;
    std::printf("soak: process memory is reported, not judged, under AddressSanitizer\n");
#endif
    for (const Sample& s : samples) {
        const std::string at = " at refresh " + std::to_string(s.refresh);
        if (s.liveRefs > warm.liveRefs + kRefTolerance)
            fail("live engine objects grew from " + std::to_string(warm.liveRefs) + " to " +
                 std::to_string(s.liveRefs) + at);
        if (s.luaKiB > luaLimit)
            fail("the Lua heap grew from " + std::to_string(warm.luaKiB) + " KiB to " + std::to_string(s.luaKiB) +
                 " KiB" + at);
        if (memoryChecked && s.heapKiB > warm.heapKiB + kMemoryToleranceKiB)
            fail("the heap in use grew from " + std::to_string(warm.heapKiB) + " KiB to " + std::to_string(s.heapKiB) +
                 " KiB" + at);
        if (memoryChecked && s.rssKiB > warm.rssKiB + kMemoryToleranceKiB)
            fail("VmRSS grew from " + std::to_string(warm.rssKiB) + " KiB to " + std::to_string(s.rssKiB) + " KiB" +
                 at);
        if (memoryChecked && s.hwmKiB > warm.hwmKiB + kMemoryToleranceKiB)
            fail("VmHWM grew from " + std::to_string(warm.hwmKiB) + " KiB to " + std::to_string(s.hwmKiB) + " KiB" +
                 at);
    }
    if (g_soak.stackFaults != 0)
        fail("the Lua stack was left holding values after " + std::to_string(g_soak.stackFaults) + " frames (at most " +
             std::to_string(g_soak.worstStackTop) + ")");

    // The storm must have reached the game, or the run proves nothing.
    const double frames = luaCounter(L, "frames");
    const double made = luaCounter(L, "made");
    const double removed = luaCounter(L, "removed");
    const double logins = luaCounter(L, "logins");
    const double logouts = luaCounter(L, "logouts");
    const double failedLogins = luaCounter(L, "failedLogins");
    std::printf(
        "soak: the game saw %.0f frames, made %.0f streaks and removed %.0f; %.0f logins (%.0f refused by "
        "the script), %.0f log-offs\n",
        frames, made, removed, logins, failedLogins, logouts);
    const double expectedFrames = static_cast<double>(g_soak.options.frames) * 0.5;
    if (frames < expectedFrames)
        fail("the game ran only " + std::to_string(frames) + " frames");
    if (logins < 1 || failedLogins < 1 || logouts < 1)
        fail("logins, failing logins and log-offs did not all reach the script");
    if (made - removed > 4 * 30 + 4)
        fail("the game kept more streaks than its window allows");
    return failures;
}

}  // namespace

int main(int argc, char* argv[])
{
    Options& o = g_soak.options;
    if (!parseArguments(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: soak_driver [--frames N] [--warmup W] [--sample-every S] [FIXTURE_DIR]\n"
                     "W and S are multiples of %" PRIu64 ", and W + S <= N\n",
                     kCycle);
        return 2;
    }
    std::printf("soak: %" PRIu64 " refreshes of %s, warm-up %" PRIu64 ", a sample every %" PRIu64 "\n", o.frames,
                o.fixture.c_str(), o.warmup, o.sampleEvery);
    std::fflush(stdout);

    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(o.fixture);
    CCEAGLView::setPreferredBackend(CCEAGLView::Backend::Headless);
    // The fixture's configured landscape size, as the host program sizes its window.
    UIScreen::mainScreen()->setBounds(CGRectMake(0, 0, 960, 640));
    UIApplication* app = UIApplication::sharedApplication();
    // One more than the last sample, so that the last sample is taken.
    app->setTerminateAfterRefreshes(o.frames + 1);
    NSRunLoop::mainRunLoop()->addIterationObserver(afterRefresh);

    const int result = UIApplicationMain(argc, argv, nullptr, "AppController");
    if (result != 0 || !g_soak.luaSeen) {
        std::printf("soak: FAIL the app did not launch with a Lua state (UIApplicationMain returned %d)\n", result);
        return 1;
    }
    const int failures = judge(luaState());
    std::printf("soak: %s\n", failures == 0 ? "passed" : "FAILED");
    return failures == 0 ? 0 : 1;
}
