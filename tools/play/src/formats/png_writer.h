#pragma once
// Writes a picture as a PNG: rows top first, straight alpha. The pixels are
// given as render targets hold them: premultiplied RGBA8, rows bottom first.

#include <cstdint>
#include <string>
#include <vector>

namespace vcplay {

// False with `error` set when the picture is empty or the file cannot be written.
bool writePng(int width, int height, const std::vector<std::uint8_t>& premultipliedBottomFirst, const std::string& path,
              std::string& error);

}  // namespace vcplay
