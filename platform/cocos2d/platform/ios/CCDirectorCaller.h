// The frame driver: a display link on the main run loop that calls the
// director's main loop every (int)(interval * 60) screen refreshes.
#pragma once

#include <vector>

class CADisplayLink;

class CCDirectorCaller {
public:
    static CCDirectorCaller* sharedDirectorCaller();
    static void destroy();

    // Creates and schedules the display link at the current interval (a new one replaces the old).
    void startMainLoop();
    void stopMainLoop();  // invalidates the display link
    void setAnimationInterval(double interval);
    int getFrameInterval() const { return _frameInterval; }
    bool isRunning() const { return _displayLink != nullptr; }

private:
    CCDirectorCaller() = default;
    void doCaller();
    void deleteRetiredLinks();

    CADisplayLink* _displayLink = nullptr;
    int _frameInterval = 1;
    // Invalidated links, deleted later: a link may be stopped from inside its own callback.
    std::vector<CADisplayLink*> _retiredLinks;
};
