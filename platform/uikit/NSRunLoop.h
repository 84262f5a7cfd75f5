// The main run loop: one iteration per screen refresh. Each iteration polls
// window events, runs tasks queued for the main thread, fires due display
// links, and (with a window) waits for the next refresh. Headless, it runs
// refreshes back to back.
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
    // Ends run() after the current iteration.
    void stop() { _stopRequested = true; }
    bool isRunning() const { return _running; }
    // One iteration; run() calls it in a loop, tests may call it directly.
    void runOnce();

    // Runs fn on the main thread at the start of a later iteration, between frames.
    // Safe to call from any thread.
    void performOnMainThread(std::function<void()> fn);
    // Runs fn at the first iteration at or after `refreshes` refreshes from now.
    void performAfterRefreshes(uint64_t refreshes, std::function<void()> fn);

    // Called at the start of every iteration (the shell polls window events here).
    void setEventPoller(std::function<void()> poller) { _poller = std::move(poller); }
    // Called after every iteration (the host counts frames here).
    void addIterationObserver(std::function<void()> observer) { _observers.push_back(std::move(observer)); }

    // Real-time pacing at the refresh rate (windowed) or none (headless).
    void setPaced(bool paced) { _paced = paced; }
    static constexpr double kRefreshRate = 60.0;
    uint64_t getRefreshCount() const { return _refreshCount; }

    void addDisplayLink(CADisplayLink* link);
    void removeDisplayLink(CADisplayLink* link);

private:
    NSRunLoop() = default;

    std::vector<CADisplayLink*> _displayLinks;
    std::function<void()> _poller;
    std::vector<std::function<void()>> _observers;
    bool _stopRequested = false;
    bool _running = false;
    bool _paced = false;
    uint64_t _refreshCount = 0;
};
