// Plays through SDL_mixer: effects as chunks on mixing channels, music as one
// stream. Effect ids are ours: each names the channel it started on, and stays
// valid only while that channel still plays it.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "stage/audio/audio_engine.h"
#include "stage/platform/log.h"

namespace stage {
namespace {

constexpr int kChannels = 32;

// Adds a half to round to the nearest step of 0..128: 0.7 is 89.6 and gives 90.
int toMixVolume(float v) { return int(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

// Expects the audio device to be open already, as makeSdlMixerBackend() leaves it, and closes it
// on destruction.
class SdlMixerBackend final : public AudioBackend {
public:
    SdlMixerBackend() : channelIds_(kChannels, 0) {}

    ~SdlMixerBackend() override {
        // The order matters: playback halts before the data it reads is freed, and the data is
        // freed before the mixer closes. The SDL subsystem goes last, as it was started first.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void playBackgroundMusic(const std::string& fullPath, bool loop) override {
        // The track already loaded is not read again, only played from its beginning.
        if (!music_ || fullPath != musicPath_) {
            Mix_HaltMusic();
            if (music_) Mix_FreeMusic(music_);
            // From the bytes, not the name: the pack's ".mp3" files may hold other formats.
            SDL_RWops* rw = SDL_RWFromFile(fullPath.c_str(), "rb");
            // The 1 hands the stream to SDL_mixer, which closes it with the music or when loading
            // fails, so it must not be closed here.
            music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
            // Left empty after a failure, so the next request tries the file again.
            musicPath_ = music_ ? fullPath : "";
            if (!music_) {
                logAssetError("audio: cannot load music \"%s\" (%s)", fullPath.c_str(), Mix_GetError());
                return;
            }
        }
        Mix_VolumeMusic(toMixVolume(volume_));
        // For music -1 repeats forever and 1 plays once. Mix_PlayChannel counts the extra repeats
        // instead, which is why playEffect() passes 0 for once.
        if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
            logWarning("audio: cannot play music \"%s\" (%s)", fullPath.c_str(), Mix_GetError());
    }

    void stopBackgroundMusic(bool releaseData) override {
        Mix_HaltMusic();
        // Without releaseData the track stays loaded, and playing it again skips the file.
        if (releaseData && music_) {
            Mix_FreeMusic(music_);
            music_ = nullptr;
            musicPath_.clear();
        }
    }

    void setBackgroundMusicVolume(float v) override {
        volume_ = v;
        Mix_VolumeMusic(toMixVolume(v));
    }

    // SDL_mixer also counts paused music as playing.
    bool isBackgroundMusicPlaying() const override { return Mix_PlayingMusic() != 0; }

    unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override {
        Mix_Chunk* chunk = chunkFor(fullPath);
        if (!chunk) return 0;
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0 || channel >= kChannels) return 0;  // every channel busy: the effect is dropped
        // A channel keeps its volume from one effect to the next, so it has to be set for each.
        Mix_Volume(channel, toMixVolume(gain));
        // Pan -1 (left) .. 1 (right); SDL_mixer has no pitch control.
        float p = std::clamp(pan, -1.0f, 1.0f);
        // Only the far side gets quieter: 0 gives 255 on both, while 0.5 gives 127 left and 382.5,
        // capped to 255, right.
        Mix_SetPanning(channel, Uint8(std::min(255.0f, 255.0f * (1.0f - p))),
                       Uint8(std::min(255.0f, 255.0f * (1.0f + p))));
        unsigned id = nextId_++;
        if (nextId_ == 0) nextId_ = 1;
        // Overwriting the entry is what retires the previous effect's id: channelOf() no longer
        // finds it.
        channelIds_[std::size_t(channel)] = id;
        return id;
    }

    void stopAllEffects() override {
        Mix_HaltChannel(-1);
        std::fill(channelIds_.begin(), channelIds_.end(), 0u);
        // Cleared too, so a later resumeAllEffects() does not act on channels that were stopped.
        pausedByUs_.assign(kChannels, 0);
    }

    void pauseEffect(unsigned id) override {
        if (int c = channelOf(id); c >= 0) Mix_Pause(c);
    }
    void resumeEffect(unsigned id) override {
        if (int c = channelOf(id); c >= 0) Mix_Resume(c);
    }
    void stopEffect(unsigned id) override {
        if (int c = channelOf(id); c >= 0) {
            Mix_HaltChannel(c);
            channelIds_[std::size_t(c)] = 0;
            pausedByUs_[std::size_t(c)] = 0;
        }
    }

    void pauseBackgroundMusic() override {
        // Music that is already paused does not set the flag, since SDL_mixer reports it as
        // playing as well.
        if (Mix_PlayingMusic() && !Mix_PausedMusic()) {
            Mix_PauseMusic();
            musicPausedByUs_ = true;
        }
    }
    void resumeBackgroundMusic() override {
        // Acts only after a pause that took effect above, and clears the flag, so a second resume
        // does nothing.
        if (std::exchange(musicPausedByUs_, false)) Mix_ResumeMusic();
    }
    // Only the channels that play when the app leaves: one the game paused stays paused.
    void pauseAllEffects() override {
        for (int c = 0; c < kChannels; ++c)
            if (Mix_Playing(c) && !Mix_Paused(c)) {
                Mix_Pause(c);
                // Remembers which channels resumeAllEffects() may wake.
                pausedByUs_[std::size_t(c)] = 1;
            }
    }
    void resumeAllEffects() override {
        for (int c = 0; c < kChannels; ++c)
            if (std::exchange(pausedByUs_[std::size_t(c)], 0)) Mix_Resume(c);
    }

private:
    Mix_Chunk* chunkFor(const std::string& path) {
        auto it = chunks_.find(path);
        if (it != chunks_.end()) return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) logAssetError("audio: cannot load effect \"%s\" (%s)", path.c_str(), Mix_GetError());
        // Chunks stay cached until the backend is destroyed, so a channel never plays freed data.
        chunks_.emplace(path, chunk);  // a failure is remembered too, so it is logged once
        return chunk;
    }

    // The channel still playing the effect `id`, or -1 when it has ended or was replaced.
    int channelOf(unsigned id) const {
        // Zero marks a channel without an effect as well as an effect that did not start; without
        // this check it would match an empty entry.
        if (id == 0) return -1;
        for (int c = 0; c < kChannels; ++c)
            if (channelIds_[std::size_t(c)] == id) return Mix_Playing(c) ? c : -1;
        return -1;
    }

    std::map<std::string, Mix_Chunk*> chunks_;
    // Indexed by channel: the id of the effect last started there, or 0.
    std::vector<unsigned> channelIds_;
    std::vector<char> pausedByUs_ = std::vector<char>(kChannels, 0);
    bool musicPausedByUs_ = false;
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    float volume_ = 1.0f;
    unsigned nextId_ = 1;
};

}  // namespace

// Returns null when there is no usable audio device; AudioEngine then works without a backend.
std::unique_ptr<AudioBackend> makeSdlMixerBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning("audio: no audio device (%s)", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logWarning("audio: cannot open the audio device (%s)", Mix_GetError());
        // Undoes the steps above in reverse, because no backend will exist to do it.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Must match the size of the per-channel vectors, which are indexed by channel number.
    Mix_AllocateChannels(kChannels);
    return std::make_unique<SdlMixerBackend>();
}

}  // namespace stage
