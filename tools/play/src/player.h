#pragma once
// velvetcrest-play's run: autoplay or replay, screenshots, trace, the photo,
// progress lines and the summary. Returns the exit status.

#include "play_options.h"

namespace vcplay {

int runPlayer(const PlayOptions& options);

// --list-scenes: the scenes by name on standard output (* = has an autoplayer); returns 0.
int listScenes();

}  // namespace vcplay
