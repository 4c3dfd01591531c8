#pragma once

namespace stage::detail {

// Frame lengths are floats: 60 frames of 1/30 s may add up to a hair under
// 2 s. An action within this margin of its end counts as finished, so a 2 s
// wait ends on frame 60, not 61.
inline constexpr float kTimeEpsilon = 1e-5f;

}  // namespace stage::detail
