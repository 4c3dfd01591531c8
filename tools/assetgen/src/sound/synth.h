#pragma once

#include <cstdint>
#include <vector>

#include "manifest/asset_entry.h"

namespace vc::assetgen {

inline constexpr int kSampleRate = 22050;

// Renders a sound as 16-bit mono samples at kSampleRate: round(duration ×
// rate) samples, peak at `volume` of full scale (silence stays zero). Every
// kind but the bed starts and ends at zero so it plays without a click; the
// bed is rendered circularly so it loops without a seam.
std::vector<std::int16_t> synthesize(const SoundSpec& spec);

}  // namespace vc::assetgen
