/*
 * Tracks audio state without producing sound: one background track moves between Stopped, Playing
 * and Paused, and each effect waits in a map under its id until stopAllEffects drops them all.
 * Music calls that change nothing return without logging.
 */
#include "audio/SimpleAudioEngine.h"

#include "base/CCConsole.h"

namespace CocosDenshion {

namespace {
SimpleAudioEngine* s_instance = nullptr;
}

SimpleAudioEngine* SimpleAudioEngine::getInstance()
{
    if (s_instance == nullptr)
        s_instance = new SimpleAudioEngine();
    return s_instance;
}

void SimpleAudioEngine::end()
{
    delete s_instance;
    s_instance = nullptr;
}

void SimpleAudioEngine::playBackgroundMusic(const char* filePath, bool loop)
{
    // A null or empty path leaves the current track and its state untouched.
    if (filePath == nullptr || *filePath == '\0')
        return;
    _musicPath = filePath;
    _musicLoop = loop;
    _musicState = State::Playing;
    cocos2d::log("audio: background music %s playing%s", filePath, loop ? " (looped)" : "");
}

// releaseData is ignored, and the path stays stored after stopping.
void SimpleAudioEngine::stopBackgroundMusic(bool)
{
    if (_musicState == State::Stopped)
        return;
    _musicState = State::Stopped;
    cocos2d::log("audio: background music stopped");
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    if (_musicState != State::Playing)
        return;
    _musicState = State::Paused;
    cocos2d::log("audio: background music paused");
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    if (_musicState != State::Paused)
        return;
    _musicState = State::Playing;
    cocos2d::log("audio: background music resumed");
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() const
{
    return _musicState == State::Playing;
}

unsigned int SimpleAudioEngine::playEffect(const char* filePath, bool loop)
{
    const unsigned int id = _nextEffectId++;
    // Wrapping past the largest value skips 0, so ids restart at 1 and may overwrite a
    // still-stored effect.
    if (_nextEffectId == 0)
        _nextEffectId = 1;
    // Without a device nothing ever finishes: an effect counts as playing until stopped.
    Effect effect;
    // A null path becomes an empty string rather than being refused.
    effect.path = filePath ? filePath : "";
    effect.loop = loop;
    _effects[id] = effect;
    cocos2d::log("audio: effect %u %s playing%s", id, effect.path.c_str(), loop ? " (looped)" : "");
    return id;
}

void SimpleAudioEngine::pauseAllEffects()
{
    for (auto& entry : _effects) {
        // Only playing effects pause, so resumeAllEffects revives just those.
        if (entry.second.state == State::Playing)
            entry.second.state = State::Paused;
    }
    cocos2d::log("audio: effects paused");
}

void SimpleAudioEngine::resumeAllEffects()
{
    for (auto& entry : _effects) {
        if (entry.second.state == State::Paused)
            entry.second.state = State::Playing;
    }
    cocos2d::log("audio: effects resumed");
}

void SimpleAudioEngine::stopAllEffects()
{
    // Dropping every entry makes isEffectPlaying false for all old ids.
    _effects.clear();
    cocos2d::log("audio: effects stopped");
}

bool SimpleAudioEngine::isEffectPlaying(unsigned int soundId) const
{
    auto it = _effects.find(soundId);
    // Unknown ids count as not playing.
    return it != _effects.end() && it->second.state == State::Playing;
}

}  // namespace CocosDenshion
