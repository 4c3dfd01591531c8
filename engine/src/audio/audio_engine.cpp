#include "stage/audio/audio_engine.h"

namespace stage {
namespace {
AudioEngine* g_instance = nullptr;
}

AudioEngine* AudioEngine::getInstance() {
    if (!g_instance) g_instance = new AudioEngine();
    return g_instance;
}
void AudioEngine::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}
AudioEngine::AudioEngine() = default;
void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) { backend_ = std::move(backend); }
void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {}
void AudioEngine::stopBackgroundMusic(bool releaseData) {}
void AudioEngine::setBackgroundMusicVolume(float v) { musicVolume_ = v; }
bool AudioEngine::isBackgroundMusicPlaying() const { return musicPlaying_; }
unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    return nextId_++;
}
void AudioEngine::stopAllEffects() {}
void AudioEngine::pauseEffect(unsigned id) {}
void AudioEngine::resumeEffect(unsigned id) {}
void AudioEngine::stopEffect(unsigned id) {}
void AudioEngine::record(AudioEvent e) { events_.push_back(std::move(e)); }

}  // namespace stage
