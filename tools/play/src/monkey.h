#pragma once
// velvetcrest-play --monkey EVENTS: seeded random input in every scene (or
// the one given with --scene), EVENTS shared out among them; a report of
// what it did. Returns 1 when a scene got stuck, 0 otherwise (a crash or a
// sanitizer report ends the process by itself).

#include "play_options.h"

namespace vcplay {

int runMonkey(const PlayOptions& options);

}  // namespace vcplay
