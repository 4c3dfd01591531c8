#include "stage/audio/audio_engine.h"

namespace stage {

std::unique_ptr<AudioBackend> makeSdlMixerBackend() { return nullptr; }

}  // namespace stage
