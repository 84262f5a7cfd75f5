// The engine's audio engine: background music and sound effects. This platform
// has no sound device, so it plays nothing: it keeps the state a game can ask
// for (what plays, what is paused) and logs each change as a line in the
// engine log, so that a run shows what would be heard.
#pragma once

#include <map>
#include <string>

namespace CocosDenshion {

class SimpleAudioEngine {
public:
    // Created on the first call, until end().
    static SimpleAudioEngine* getInstance();
    // Deletes the audio engine; the next getInstance creates a fresh one.
    static void end();

    void playBackgroundMusic(const char* filePath, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    // Pause keeps the track for resume; both do nothing when there is nothing to act on.
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // True while a track plays and is not paused.
    bool isBackgroundMusicPlaying() const;
    const std::string& getBackgroundMusicPath() const { return _musicPath; }

    // Returns the effect's id (never 0).
    unsigned int playEffect(const char* filePath, bool loop = false);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    // Whether the effect with this id is playing and not paused.
    bool isEffectPlaying(unsigned int soundId) const;

private:
    SimpleAudioEngine() = default;
    ~SimpleAudioEngine() = default;

    enum class State { Stopped, Playing, Paused };
    struct Effect {
        std::string path;
        bool loop = false;
        State state = State::Playing;
    };

    std::string _musicPath;
    bool _musicLoop = false;
    State _musicState = State::Stopped;
    std::map<unsigned int, Effect> _effects;
    unsigned int _nextEffectId = 1;
};

}  // namespace CocosDenshion
