/*
 * Turns the engine's audio calls into velvetcrest_audio_event records and hands them to the host's
 * audio callback. Each call fills in just the fields it uses and goes through send, which
 * completes the event and calls the host before returning. Nothing is read back from the host, so
 * whether music plays and which id an effect has are decided and remembered here.
 */
#include "driver/HostAudioBackend.h"

#include <string>

namespace {

class HostAudioBackend final : public stage::AudioBackend {
public:
    explicit HostAudioBackend(const velvetcrest_host& host) : host_(host) {}

    void playBackgroundMusic(const std::string& fullPath, bool loop) override {
        musicPlaying_ = true;
        // The event borrows the characters of fullPath, so the pointer is only sure to hold during
        // the callback.
        send({.call = VELVETCREST_AUDIO_PLAY_MUSIC, .path = fullPath.c_str(), .loop = loop});
    }
    void stopBackgroundMusic(bool releaseData) override {
        musicPlaying_ = false;
        // The loop field carries releaseData for this call, not looping.
        send({.call = VELVETCREST_AUDIO_STOP_MUSIC, .loop = releaseData});
    }
    void setBackgroundMusicVolume(float v) override { send({.call = VELVETCREST_AUDIO_MUSIC_VOLUME, .volume = v}); }
    // The host's player may end a track that does not loop; the game only
    // asks whether it should start one, and a track it started counts.
    bool isBackgroundMusicPlaying() const override { return musicPlaying_; }
    unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override {
        const unsigned id = nextId_++;
        // Unsigned wrap: after the highest id the counter reaches 0 and is moved on to 1, so 0 is
        // never handed out.
        if (nextId_ == 0) nextId_ = 1;
        send({.call = VELVETCREST_AUDIO_PLAY_EFFECT,
              .path = fullPath.c_str(),
              .id = id,
              .loop = loop,
              .volume = gain,
              .pitch = pitch,
              .pan = pan});
        return id;
    }
    void stopAllEffects() override { send({.call = VELVETCREST_AUDIO_STOP_ALL_EFFECTS}); }
    void pauseEffect(unsigned id) override { send({.call = VELVETCREST_AUDIO_PAUSE_EFFECT, .id = id}); }
    void resumeEffect(unsigned id) override { send({.call = VELVETCREST_AUDIO_RESUME_EFFECT, .id = id}); }
    void stopEffect(unsigned id) override { send({.call = VELVETCREST_AUDIO_STOP_EFFECT, .id = id}); }
    void pauseBackgroundMusic() override { send({.call = VELVETCREST_AUDIO_PAUSE_MUSIC}); }
    void resumeBackgroundMusic() override { send({.call = VELVETCREST_AUDIO_RESUME_MUSIC}); }
    void pauseAllEffects() override { send({.call = VELVETCREST_AUDIO_PAUSE_ALL_EFFECTS}); }
    void resumeAllEffects() override { send({.call = VELVETCREST_AUDIO_RESUME_ALL_EFFECTS}); }

private:
    void send(velvetcrest_audio_event event) {
        // Calls that name no file leave path null; the host gets an empty string in its place.
        if (!event.path) event.path = "";
        host_.audio(host_.user, &event);
    }

    velvetcrest_host host_;
    bool musicPlaying_ = false;
    unsigned nextId_ = 1;
};

}  // namespace

// Null when the host has no audio callback, which is why send can call host_.audio without a test.
std::unique_ptr<stage::AudioBackend> makeHostAudioBackend(const velvetcrest_host& host) {
    if (!host.audio) return nullptr;
    return std::make_unique<HostAudioBackend>(host);
}
