#include "NSRunLoop.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <mutex>

#include "CADisplayLink.h"

namespace {

struct PendingTasks {
    std::mutex mutex;
    std::vector<std::function<void()>> tasks;
};

PendingTasks& pending()
{
    static PendingTasks p;
    return p;
}

struct DelayedTask {
    uint64_t dueRefresh;
    std::function<void()> fn;
};

std::vector<DelayedTask>& delayed()
{
    static std::vector<DelayedTask> d;
    return d;
}

constexpr int64_t kNanosecondsPerSecond = 1000000000;

int64_t monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

}  // namespace

NSRunLoop* NSRunLoop::mainRunLoop()
{
    static NSRunLoop loop;
    return &loop;
}

void NSRunLoop::performOnMainThread(std::function<void()> fn)
{
    std::lock_guard<std::mutex> lock(pending().mutex);
    pending().tasks.push_back(std::move(fn));
}

void NSRunLoop::performAfterRefreshes(uint64_t refreshes, std::function<void()> fn)
{
    delayed().push_back({_refreshCount + refreshes, std::move(fn)});
}

void NSRunLoop::addDisplayLink(CADisplayLink* link)
{
    if (std::find(_displayLinks.begin(), _displayLinks.end(), link) == _displayLinks.end())
        _displayLinks.push_back(link);
}

void NSRunLoop::removeDisplayLink(CADisplayLink* link)
{
    // Null out rather than erase: a link may be removed while the links are being ticked.
    std::replace(_displayLinks.begin(), _displayLinks.end(), link, static_cast<CADisplayLink*>(nullptr));
}

void NSRunLoop::runOnce()
{
    // A stop asked for during this iteration ends it before its frame.
    _stopRequested = false;
    if (_poller)
        _poller();
    if (_stopRequested)
        return;

    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(pending().mutex);
        tasks.swap(pending().tasks);
    }
    for (auto& task : tasks)
        task();

    auto& due = delayed();
    for (size_t i = 0; i < due.size();) {
        if (due[i].dueRefresh <= _refreshCount) {
            auto fn = std::move(due[i].fn);
            due.erase(due.begin() + static_cast<std::ptrdiff_t>(i));
            fn();
        } else {
            ++i;
        }
    }

    if (_stopRequested)
        return;

    // Links added during this tick fire from the next refresh on.
    _lastLinkFire = monotonicNow();
    _linksFired = true;
    const size_t count = _displayLinks.size();
    for (size_t i = 0; i < count; ++i) {
        if (_displayLinks[i])
            _displayLinks[i]->tick();
    }
    _displayLinks.erase(std::remove(_displayLinks.begin(), _displayLinks.end(), nullptr), _displayLinks.end());

    ++_refreshCount;
    for (auto& observer : _observers)
        observer();
}

void NSRunLoop::run()
{
    _running = true;
    _stopRequested = false;
    _gridOrigin = monotonicNow();
    _gridIndex = 0;
    while (!_stopRequested) {
        runOnce();
        if (_paced && !_stopRequested)
            waitForNextRefresh();
    }
    _running = false;
}

void NSRunLoop::waitForNextRefresh()
{
    // Refresh n is due at origin + n/60 s, computed from n each time so that no rounding adds up.
    auto refreshTime = [this](uint64_t n) {
        return _gridOrigin + static_cast<int64_t>(n * kNanosecondsPerSecond / kRefreshRate);
    };
    const int64_t now = monotonicNow();
    uint64_t next = _gridIndex + 1;
    if (refreshTime(next) < now) {
        // The iteration overran that refresh: it is gone, as on a display; wait for the next one.
        next = static_cast<uint64_t>(((now - _gridOrigin) * kRefreshRate + kNanosecondsPerSecond - 1) /
                                     kNanosecondsPerSecond);
    }
    _gridIndex = next;
    int64_t deadline = refreshTime(next);
    // A late wake-up last time must not shorten the frame step that follows it.
    if (_linksFired)
        deadline = std::max(deadline, _lastLinkFire + kMinimumRefreshGapNs);

    timespec until{};
    until.tv_sec = static_cast<time_t>(deadline / kNanosecondsPerSecond);
    until.tv_nsec = static_cast<long>(deadline % kNanosecondsPerSecond);
    for (;;) {
        const int result = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
        if (result != EINTR)
            return;
        // A signal came in: let the poller see it now, so that a request to end needs no refresh to wait for.
        if (_poller)
            _poller();
        if (_stopRequested)
            return;
    }
}
