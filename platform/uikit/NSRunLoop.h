// The main run loop: one iteration per screen refresh. Each iteration polls
// window events, runs tasks queued for the main thread, fires due display
// links, and then, when paced, waits for the next refresh as a display would
// show it. Unpaced, it runs refreshes back to back.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CADisplayLink;

class NSRunLoop {
public:
    static NSRunLoop* mainRunLoop();

    // Runs until stop(); returns then.
    void run();
    // Ends run() between frames: an iteration that has not fired its display
    // links yet fires none.
    void stop() { _stopRequested = true; }
    bool isRunning() const { return _running; }
    // One iteration; run() calls it in a loop, tests may call it directly.
    void runOnce();

    // Runs fn on the main thread at the start of a later iteration, between frames.
    // Safe to call from any thread.
    void performOnMainThread(std::function<void()> fn);
    // Runs fn at the first iteration at or after `refreshes` refreshes from now.
    void performAfterRefreshes(uint64_t refreshes, std::function<void()> fn);

    // Called at the start of every iteration (the shell polls window events here),
    // and again whenever a signal interrupts the wait for a refresh, so that a
    // request to end is seen at once.
    void setEventPoller(std::function<void()> poller) { _poller = std::move(poller); }
    // Called after every iteration (the host counts frames here).
    void addIterationObserver(std::function<void()> observer) { _observers.push_back(std::move(observer)); }

    // Paced: refreshes come kRefreshRate times a second, on a fixed grid of
    // refresh times measured on the monotonic clock (no drift). A refresh the
    // loop overran is skipped, as a display drops it, and display links never
    // fire sooner than kMinimumRefreshGap after they last fired, however late
    // the wake-up before. Unpaced: refreshes run back to back.
    void setPaced(bool paced) { _paced = paced; }
    bool isPaced() const { return _paced; }
    static constexpr int kRefreshRate = 60;
    static constexpr int64_t kRefreshPeriodNs = 1000000000 / kRefreshRate;
    static constexpr int64_t kMinimumRefreshGapNs = kRefreshPeriodNs * 19 / 20;
    uint64_t getRefreshCount() const { return _refreshCount; }

    void addDisplayLink(CADisplayLink* link);
    void removeDisplayLink(CADisplayLink* link);

private:
    NSRunLoop() = default;
    // Sleeps until the next refresh on the grid; returns early when a signal
    // leads the poller to stop the loop.
    void waitForNextRefresh();

    std::vector<CADisplayLink*> _displayLinks;
    std::function<void()> _poller;
    std::vector<std::function<void()>> _observers;
    bool _stopRequested = false;
    bool _running = false;
    bool _paced = false;
    uint64_t _refreshCount = 0;
    // The refresh grid of the current run(), in monotonic nanoseconds.
    int64_t _gridOrigin = 0;
    uint64_t _gridIndex = 0;
    int64_t _lastLinkFire = 0;
    bool _linksFired = false;
};
