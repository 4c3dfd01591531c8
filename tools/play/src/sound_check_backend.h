#pragma once
// The headless player's audio: nothing is heard, but every sound the game
// plays is read once as the desktop's mixer would read it, and one that would
// not play is an asset error (a warning, or a failed run with --strict).
// Whether music plays is answered as without a backend, so traces stay the same.

#include <memory>

#include "stage/audio/audio_engine.h"

namespace vcplay {

std::unique_ptr<stage::AudioBackend> makeSoundCheckBackend();

}  // namespace vcplay
