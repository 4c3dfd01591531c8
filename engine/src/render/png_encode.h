#pragma once
// PNG encoding of straight-alpha RGBA8 pictures.

#include <cstdint>
#include <string>
#include <vector>

namespace stage {

// `rgba` holds width*height*4 bytes, rows top first. False (with the reason
// in `whyFailed`) when libpng fails. Safe to call from any thread.
bool encodePng(const std::uint8_t* rgba, int width, int height, std::vector<std::uint8_t>& out, std::string& whyFailed);

}  // namespace stage
