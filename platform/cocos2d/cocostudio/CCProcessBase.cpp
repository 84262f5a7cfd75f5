/*
 * Tracks the play state of a movement and advances its progress in frames. Every change of
 * position goes through setProgressFrame, which clamps the frame to 0 .. duration - 1 and
 * recomputes the percentage. update moves forward by dt seconds at FRAME_RATE times the process
 * scale, wrapping when looping and stopping at the last frame otherwise.
 */
#include "cocostudio/CCProcessBase.h"

#include <cmath>

namespace cocostudio {

void ProcessBase::setProgressFrame(float frame)
{
    // For 30 frames the last frame is 29 and the percentage tops out at 29 / 30, about 0.967; with
    // no frames both stay 0.
    const float last = _rawDuration > 0 ? static_cast<float>(_rawDuration - 1) : 0.0f;
    // Written as !(frame > 0) so that a NaN frame also becomes 0.
    if (!(frame > 0.0f))
        frame = 0.0f;
    if (frame > last)
        frame = last;
    _currentFrame = frame;
    _currentPercent = _rawDuration > 0 ? _currentFrame / static_cast<float>(_rawDuration) : 0.0f;
}

void ProcessBase::play(int, int, int loop, int)
{
    // Only a positive loop count repeats; 0 and negatives play once.
    _loop = loop > 0;
    _isPlaying = true;
    _isPause = false;
    _isComplete = false;
    setProgressFrame(0.0f);
}

void ProcessBase::pause()
{
    _isPause = true;
    _isPlaying = false;
}

void ProcessBase::resume()
{
    if (_isComplete)
        return;
    _isPause = false;
    _isPlaying = true;
}

void ProcessBase::stop()
{
    _isComplete = true;
    _isPlaying = false;
    setProgressFrame(0.0f);
}

void ProcessBase::gotoAndPlay(int frameIndex)
{
    _isComplete = false;
    _isPause = false;
    _isPlaying = true;
    setProgressFrame(static_cast<float>(frameIndex));
}

void ProcessBase::gotoAndPause(int frameIndex)
{
    setProgressFrame(static_cast<float>(frameIndex));
    pause();
}

void ProcessBase::update(float dt)
{
    if (!_isPlaying || _isPause || _isComplete || _rawDuration <= 0)
        return;
    // At 60 frames per second and scale 1, a frame time of 1/60 s advances exactly one frame.
    float frame = _currentFrame + dt * FRAME_RATE * _processScale;
    const float duration = static_cast<float>(_rawDuration);
    if (frame >= duration) {
        if (_loop) {
            // For example, 30 frames with the frame at 29.5 advancing by 1 gives 30.5, which wraps
            // to 0.5.
            frame = std::fmod(frame, duration);
        } else {
            // The frame then passes to setProgressFrame, which clamps it to the last frame, 29 of
            // 30.
            _isComplete = true;
            _isPlaying = false;
        }
    }
    setProgressFrame(frame);
}

int ProcessBase::getCurrentFrameIndex()
{
    // The progress is kept within 0 .. duration - 1, so truncation stays in range.
    _curFrameIndex = static_cast<int>(_currentFrame);
    return _curFrameIndex;
}

}  // namespace cocostudio
