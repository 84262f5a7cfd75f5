// The director: owns the running scene, the scheduler, the renderer and the
// texture cache, and runs one frame per call of mainLoop (driven by the
// platform's frame driver at the animation interval).
#pragma once

#include <chrono>
#include <cstdint>

#include "base/CCRef.h"
#include "math/CCGeometry.h"
#include "math/Mat4.h"

NS_CC_BEGIN

class GLView;
class Scene;
class Scheduler;
class Renderer;
class TextureCache;

class Director : public Ref {
public:
    static Director* getInstance();
    static void destroyInstance();

    GLView* getOpenGLView() const { return _openGLView; }
    // Installs and retains the view; sets up the projection for its design size.
    void setOpenGLView(GLView* openGLView);

    double getAnimationInterval() const { return _animationInterval; }
    // Stores the interval; when the animation is not stopped, stops and restarts
    // the frame driver with it.
    void setAnimationInterval(double interval);
    void stopAnimation();
    void startAnimation();
    bool isAnimationStopped() const { return _invalid; }

    // Pause: unless already paused, keeps the interval and sets 0.25 s; the scheduler stops.
    // Resume: if paused, restores the kept interval and makes the next delta time zero.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }

    void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
    bool isDisplayStats() const { return _displayStats; }

    // Drops cached fonts, unused sprite frames and textures, and the file-path cache.
    void purgeCachedData();

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }

    // One frame: draw the scene (when the animation runs), then drain the autorelease pool.
    void mainLoop();
    void drawScene();
    void setNextDeltaTimeZero(bool nextDeltaTimeZero) { _nextDeltaTimeZero = nextDeltaTimeZero; }
    float getDeltaTime() const { return _deltaTime; }
    unsigned int getTotalFrames() const { return _totalFrames; }

    Scheduler* getScheduler() const { return _scheduler; }
    Renderer* getRenderer() const { return _renderer; }
    TextureCache* getTextureCache() const { return _textureCache; }

    // The design size (what scripts lay out against); the frame size before a view has one.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    const Mat4& getProjectionMatrix() const { return _projection; }
    void setProjectionFromView();

    // Releases the scene, view and caches (process end, tests).
    void end();

private:
    Director();
    ~Director() override;
    void calculateDeltaTime();
    void setNextScene();

    GLView* _openGLView = nullptr;
    Scheduler* _scheduler = nullptr;
    Renderer* _renderer = nullptr;
    TextureCache* _textureCache = nullptr;
    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    Mat4 _projection;

    double _animationInterval = 1.0 / 60.0;
    double _oldAnimationInterval = 1.0 / 60.0;
    // Animation stopped. A new director's animation is not stopped, so the first
    // setAnimationInterval already starts the frame driver.
    bool _invalid = false;
    bool _paused = false;
    bool _displayStats = false;
    bool _nextDeltaTimeZero = false;
    float _deltaTime = 0.0f;
    unsigned int _totalFrames = 0;
    std::chrono::steady_clock::time_point _lastUpdate;
    bool _hasLastUpdate = false;
};

NS_CC_END
