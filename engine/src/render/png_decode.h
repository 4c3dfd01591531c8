#pragma once
// PNG decoding into premultiplied RGBA8, rows top first (as textures hold them).

#include <cstdint>
#include <string>
#include <vector>

namespace stage {

struct DecodedPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // premultiplied, width*height*4 bytes
};

// Reads and decodes the PNG file at `fullPath`. False, with why (a phrase
// naming the file for a log line), when it cannot be opened, is not a PNG or
// does not decode. A picture wider or higher than `maxSide` (0 = the
// decoder's own bound) is refused from its header, before any pixel memory
// is taken. Touches no shared state: safe on any thread.
bool decodePngFile(const std::string& fullPath, DecodedPicture& out, std::string& why, int maxSide = 0);

// Straight RGBA8 to premultiplied, in place.
void premultiplyRgba(std::vector<std::uint8_t>& rgba);

}  // namespace stage
