/*
 * Logs audio calls as timed events and passes them on to a replaceable backend. Without a backend
 * the log, the music state and the effect ids still work, so callers need not know whether there
 * is sound. Playing looks the file up first, and only a path that was found reaches the backend.
 * Effects carry the engine's own ids, which a table maps to those of the backend; the table is
 * emptied when the backend changes or all effects stop.
 */
#include "stage/audio/audio_engine.h"

#include <algorithm>

#include "stage/director/director.h"
#include "stage/io/file_utils.h"

namespace stage {
namespace {
AudioEngine* g_instance = nullptr;
}

AudioEngine* AudioEngine::getInstance() {
    // After destroyInstance() the next call builds a fresh engine, with no backend; pointers kept
    // from before are no longer valid.
    if (!g_instance) g_instance = new AudioEngine();
    return g_instance;
}

void AudioEngine::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

AudioEngine::AudioEngine() = default;

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The old backend is silenced before it is replaced, and its effect ids mean nothing to the
    // new one. Of the music only the volume carries over: a track that was playing does not start
    // again by itself.
    if (backend_) {
        backend_->stopAllEffects();
        backend_->stopBackgroundMusic(true);
    }
    backend_ = std::move(backend);
    backendIds_.clear();
    if (backend_) backend_->setBackgroundMusicVolume(musicVolume_);
}

void AudioEngine::record(const char* call, const std::string& file, bool loop, float value, unsigned id) {
    AudioEvent e;
    e.time = Director::getInstance()->getTotalTime();
    e.call = call;
    e.file = file;
    e.loop = loop;
    e.value = value;
    e.id = id;
    events_.push_back(std::move(e));
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    record("playBackgroundMusic", file, loop, musicVolume_);
    // A missing file is logged once by the lookup.
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    // The name as requested, kept even when the lookup found no file.
    music_ = file;
    musicPlaying_ = !full.empty();
    if (!backend_) return;
    if (full.empty())
        backend_->stopBackgroundMusic(false);  // the new track replaces the old even when it cannot play
    else
        backend_->playBackgroundMusic(full, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    record("stopBackgroundMusic");
    music_.clear();
    musicPlaying_ = false;
    if (backend_) backend_->stopBackgroundMusic(releaseData);
}

void AudioEngine::setBackgroundMusicVolume(float v) {
    // Clamped before it is recorded, so the log shows the volume in effect, not the one asked for.
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    record("setBackgroundMusicVolume", "", false, musicVolume_);
    if (backend_) backend_->setBackgroundMusicVolume(musicVolume_);
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    // Without a backend nothing notices the end of a track: the flag stays true until the music is
    // stopped or a missing file is requested.
    return backend_ ? backend_->isBackgroundMusicPlaying() : musicPlaying_;
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    // The id is used up and returned even when nothing can play; later calls with it find no table
    // entry and are only recorded. Zero is skipped when the counter wraps.
    unsigned id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    record("playEffect", file, loop, gain, id);
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    if (backend_ && !full.empty()) backendIds_[id] = backend_->playEffect(full, loop, pitch, pan, gain);
    return id;
}

void AudioEngine::stopAllEffects() {
    record("stopAllEffects");
    backendIds_.clear();
    if (backend_) backend_->stopAllEffects();
}

void AudioEngine::pauseEffect(unsigned id) {
    record("pauseEffect", "", false, 0, id);
    auto it = backendIds_.find(id);
    if (backend_ && it != backendIds_.end()) backend_->pauseEffect(it->second);
}

void AudioEngine::resumeEffect(unsigned id) {
    record("resumeEffect", "", false, 0, id);
    auto it = backendIds_.find(id);
    if (backend_ && it != backendIds_.end()) backend_->resumeEffect(it->second);
}

void AudioEngine::stopEffect(unsigned id) {
    record("stopEffect", "", false, 0, id);
    auto it = backendIds_.find(id);
    if (backend_ && it != backendIds_.end()) {
        backend_->stopEffect(it->second);
        // Forgotten here, so stopping the same id again is recorded but does not reach the
        // backend.
        backendIds_.erase(it);
    }
}

void AudioEngine::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    if (backend_) backend_->pauseBackgroundMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    if (backend_) backend_->resumeBackgroundMusic();
}

void AudioEngine::pauseAllEffects() {
    record("pauseAllEffects");
    if (backend_) backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    record("resumeAllEffects");
    if (backend_) backend_->resumeAllEffects();
}

}  // namespace stage
