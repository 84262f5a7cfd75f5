#include "NSRunLoop.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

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
    if (_poller)
        _poller();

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

    // Links added during this tick fire from the next refresh on.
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
    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / kRefreshRate));
    _running = true;
    _stopRequested = false;
    auto next = clock::now();
    while (!_stopRequested) {
        runOnce();
        if (_paced) {
            next += period;
            const auto now = clock::now();
            if (next > now)
                std::this_thread::sleep_until(next);
            else
                next = now;
        }
    }
    _running = false;
}
