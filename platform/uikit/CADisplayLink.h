// A timer tied to the screen refresh: fires its callback every frameInterval refreshes.
#pragma once

#include <functional>

class CADisplayLink {
public:
    explicit CADisplayLink(std::function<void()> callback) : _callback(std::move(callback)) {}
    ~CADisplayLink();

    // Below 1 counts as 1.
    void setFrameInterval(int frameInterval) { _frameInterval = frameInterval < 1 ? 1 : frameInterval; }
    int getFrameInterval() const { return _frameInterval; }
    void addToMainRunLoop();
    // Removes it from the run loop; it never fires again.
    void invalidate();

    // Called by the run loop once per refresh.
    void tick();

private:
    std::function<void()> _callback;
    int _frameInterval = 1;
    int _counter = 0;
    bool _scheduled = false;
};
