#pragma once
// A fingerprint of what a touch handler can change at once: the running
// scene, its nodes (place, size, turn, visibility, opacity, order, picture,
// actions running), and the sound calls made. Taken just before and just
// after one input event is delivered (no frame runs in between), two equal
// marks say the event had no effect.

#include <cstdint>

namespace vcplay {

std::uint64_t gameStateMark();

}  // namespace vcplay
