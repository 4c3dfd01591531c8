#pragma once
// The audio player: one background track and any number of effects.
// A backend does the playing; the recorder (headless default) records every
// call with the game time, for tests and traces. File names are resolved
// through the search paths for the backend; the recorder keeps them as the
// game gave them. Without a backend, music counts as playing from a play of
// an existing file until it is stopped.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace stage {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playBackgroundMusic(const std::string& fullPath, bool loop) = 0;
    virtual void stopBackgroundMusic(bool releaseData) = 0;
    virtual void setBackgroundMusicVolume(float v) = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopEffect(unsigned id) = 0;
    // The app's trip to the background: the music and every effect that
    // plays pause; resuming restarts exactly what the pause stopped (an
    // effect the game had paused itself stays paused).
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
};

struct AudioEvent {
    double time = 0;   // game time of the call
    std::string call;  // "playBackgroundMusic", "stopBackgroundMusic", "setBackgroundMusicVolume",
                       // "playEffect", "stopAllEffects", "pauseEffect", "resumeEffect", "stopEffect",
                       // "pauseBackgroundMusic", "resumeBackgroundMusic", "pauseAllEffects", "resumeAllEffects"
    std::string file;  // as the game named it
    bool loop = false;
    float value = 0;  // volume, or the effect's gain
    unsigned id = 0;
};

class AudioEngine {
public:
    static AudioEngine* getInstance();
    static void destroyInstance();

    // Takes ownership; null restores the recorder-only default.
    void setBackend(std::unique_ptr<AudioBackend> backend);

    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic(bool releaseData = false);
    // Clamped to 0..1.
    void setBackgroundMusicVolume(float v);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    bool isBackgroundMusicPlaying() const;
    // A new id (never 0) for every call, even when the file is missing.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopAllEffects();
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopEffect(unsigned id);
    // Silencing the game while the app is in the background (see AudioBackend).
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void pauseAllEffects();
    void resumeAllEffects();

    // Every call so far (a missing file is still recorded, and logged once).
    const std::vector<AudioEvent>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    // The background track the game last started ("" when none / stopped).
    const std::string& currentMusic() const { return music_; }

private:
    AudioEngine();
    void record(const char* call, const std::string& file = "", bool loop = false, float value = 0, unsigned id = 0);
    std::unique_ptr<AudioBackend> backend_;
    std::map<unsigned, unsigned> backendIds_;  // our effect id → the backend's
    std::vector<AudioEvent> events_;
    std::string music_;
    bool musicPlaying_ = false;
    float musicVolume_ = 1.0f;
    unsigned nextId_ = 1;
};

// SDL_mixer backend (desktop player), in the library stage_sdl_audio (built
// only with SDL). Returns null, with a log line, when the audio device cannot
// be opened.
std::unique_ptr<AudioBackend> makeSdlMixerBackend();

}  // namespace stage
