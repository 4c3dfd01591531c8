/*
 * An audio backend that makes no sound but checks the files it is asked to play. Music and effects
 * both go through check(), which logs an asset error for a file that fails; the play call itself
 * carries on as if it had succeeded. Only the music flag and the effect counter change with
 * playback, and the other controls do nothing.
 */
#include "sound_check_backend.h"

#include <set>
#include <string>

#include "stage/audio/wav_check.h"
#include "stage/platform/log.h"

namespace vcplay {

namespace {

class SoundCheckBackend : public stage::AudioBackend {
public:
    void playBackgroundMusic(const std::string& fullPath, bool) override {
        check(fullPath, "music");
        musicPlaying_ = true;
    }
    void stopBackgroundMusic(bool) override { musicPlaying_ = false; }
    void setBackgroundMusicVolume(float) override {}
    bool isBackgroundMusicPlaying() const override { return musicPlaying_; }
    unsigned playEffect(const std::string& fullPath, bool, float, float, float) override {
        check(fullPath, "effect");
        // Ids count up from 1, so the first effect does not get 0.
        return ++lastEffect_;
    }
    void stopAllEffects() override {}
    void pauseEffect(unsigned) override {}
    void resumeEffect(unsigned) override {}
    void stopEffect(unsigned) override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}

private:
    // Each file once, as the mixer remembers what it loaded.
    void check(const std::string& fullPath, const char* what) {
        // The path is remembered before the check, so a bad file played ten times logs one error,
        // whether as music or as effect.
        if (!checked_.insert(fullPath).second) return;
        std::string why;
        if (!stage::checkWavFile(fullPath, why))
            stage::logAssetError("audio: cannot load %s \"%s\" (%s)", what, fullPath.c_str(), why.c_str());
    }

    std::set<std::string> checked_;
    bool musicPlaying_ = false;
    unsigned lastEffect_ = 0;
};

}  // namespace

std::unique_ptr<stage::AudioBackend> makeSoundCheckBackend() { return std::make_unique<SoundCheckBackend>(); }

}  // namespace vcplay
