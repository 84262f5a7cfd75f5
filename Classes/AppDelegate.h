// The host's engine application: the one object through which the engine hands
// control to the host once the platform shell has built the window and the view.
// Its start-up fits the view to the configured design size, sets up the frame
// loop and the Lua engine with the script key, registers the host's Lua
// extensions and runs the game's entry script.
#pragma once

#include "platform/CCApplication.h"

// Only the engine reaches it, through cocos2d::Application::getInstance, so the
// engine base is not part of its public face.
class AppDelegate : private cocos2d::Application {
public:
    AppDelegate();
    // Shuts the audio engine down, then the engine application.
    ~AppDelegate() override;

    // Runs once, from Application::run. False only when there is no Lua state;
    // a missing or failing entry script still gives true.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop's drawing and pauses the background music.
    void applicationDidEnterBackground() override;
    // Restarts the drawing and resumes the background music.
    void applicationWillEnterForeground() override;
};
