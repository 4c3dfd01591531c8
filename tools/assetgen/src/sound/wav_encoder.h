#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vc::assetgen {

// A 44-byte RIFF/WAVE header (16-bit PCM, mono) followed by the samples,
// little-endian.
std::vector<std::uint8_t> encode_wav(std::span<const std::int16_t> samples, int sample_rate);

}  // namespace vc::assetgen
