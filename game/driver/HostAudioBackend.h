#pragma once
// The audio engine's calls handed to the host app, which plays them with its
// platform's own player (velvetcrest_host's `audio`). The effect ids are this
// backend's: a new one for each effect it hands on, never 0.

#include <memory>

#include "stage/audio/audio_engine.h"
#include "velvetcrest/driver.h"

std::unique_ptr<stage::AudioBackend> makeHostAudioBackend(const velvetcrest_host& host);
