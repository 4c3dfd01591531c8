#pragma once
// Whether a sound file is one the desktop's mixer plays: a complete PCM WAV
// file (whatever its name ends in), read with SDL's WAV reader, which the
// mixer uses. A data chunk that runs past the end of the file is an error,
// not a shorter sound. Library stage_sdl_wav (SDL2, no audio device).

#include <string>

namespace stage {

// False with `why` set (SDL's reason) when the file would not play.
bool checkWavFile(const std::string& fullPath, std::string& why);

}  // namespace stage
