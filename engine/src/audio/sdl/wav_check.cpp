/*
 * Tests a WAV file by letting SDL decode all of it and discarding the samples; on failure `why`
 * receives the reason.
 */
#include "stage/audio/wav_check.h"

#include <SDL.h>

namespace stage {

bool checkWavFile(const std::string& fullPath, std::string& why) {
    // Hints must precede the load they affect, and they stay set for later WAV loads in the
    // process.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
    SDL_SetHint(SDL_HINT_WAVE_RIFF_CHUNK_SIZE, "force");
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(fullPath.c_str(), &spec, &buffer, &length)) {
        why = std::string("not a WAV sound the mixer plays: ") + SDL_GetError();
        return false;
    }
    SDL_FreeWAV(buffer);
    if (length == 0) {
        why = "the sound has no samples";
        return false;
    }
    return true;
}

}  // namespace stage
