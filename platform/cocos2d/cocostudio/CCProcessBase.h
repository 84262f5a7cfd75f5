// The playing state of an armature process: playing, paused or complete, and
// its progress through the current movement in frames.
#pragma once

#include "base/CCRef.h"

namespace cocostudio {

class ProcessBase : public cocos2d::Ref {
public:
    // Frames per second of armature movements.
    static constexpr float FRAME_RATE = 60.0f;

    ProcessBase() = default;
    ~ProcessBase() override = default;

    // Starts the current movement from its first frame; loop > 0 repeats it. The
    // blending arguments are kept for the engine's signature and not used here.
    virtual void play(int durationTo, int durationTween, int loop, int tweenEasing);
    virtual void pause();
    virtual void resume();
    virtual void stop();
    // Moves to a frame (clamped to the movement); playing goes on from there, or not.
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);
    // Advances by dt seconds while playing.
    virtual void update(float dt);

    virtual bool isPause() const { return _isPause; }
    virtual bool isComplete() const { return _isComplete; }
    virtual bool isPlaying() const { return _isPlaying; }
    // The whole frames of progress through the current movement, 0 .. duration - 1.
    virtual int getCurrentFrameIndex();

    float getCurrentPercent() const { return _currentPercent; }
    int getRawDuration() const { return _rawDuration; }
    void setProcessScale(float processScale) { _processScale = processScale; }
    float getProcessScale() const { return _processScale; }

protected:
    void setProgressFrame(float frame);

    float _processScale = 1.0f;
    bool _isComplete = true;
    bool _isPause = true;
    bool _isPlaying = false;
    bool _loop = false;
    float _currentFrame = 0.0f;    // progress in frames
    float _currentPercent = 0.0f;  // progress as a fraction of the movement
    int _rawDuration = 0;          // frames in the current movement
    int _curFrameIndex = 0;
};

}  // namespace cocostudio
