#pragma once

namespace stage::detail {

// Frame lengths are floats: 60 frames of 1/30 s may add up to a hair under
// 2 s. An action within this margin of its end counts as finished, so a 2 s
// wait ends on frame 60, not 61.
inline constexpr float kTimeEpsilon = 1e-5f;

// The part of the elapsed time past the end. Rounding noise below the margin
// is no time at all: passed on, it would nudge the next cycle of a repeated
// exponential ease (whose curve starts at 1/2048 just above 0).
inline float leftOver(float elapsed, float duration) {
    const float left = elapsed - duration;
    return left > kTimeEpsilon ? left : 0.0f;
}

}  // namespace stage::detail
