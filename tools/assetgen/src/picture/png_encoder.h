#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture/picture_renderer.h"

namespace vc::assetgen {

// Encodes an image as an 8-bit RGBA PNG in memory. False with `error` set
// when libpng fails.
bool encode_png(const Image& image, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace vc::assetgen
