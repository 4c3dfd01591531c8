#pragma once
// PNG decoding into premultiplied RGBA8, rows top first (as textures hold them).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace stage {

struct DecodedPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // premultiplied, width*height*4 bytes
};

// The pixels a picture may have: sixteen design windows (640 x 960), four
// times the window's side, more than a photo of any phone's screen holds. A
// damaged header claiming more (16384 x 16384 in a 74-byte file) is refused
// before its pixel memory is taken.
constexpr std::size_t kMaxPicturePixels = std::size_t(16) * 640 * 960;

// Asked with a picture's decoded size in bytes once its header has been read:
// false refuses it before its pixel memory is taken.
using PixelBudget = std::function<bool(std::size_t bytes)>;

// Reads and decodes the PNG file at `fullPath`. False, with why (a phrase
// naming the file, and the picture's size when that is what is refused, for
// a log line), when it cannot be opened, is not a PNG, is larger than
// kMaxPicturePixels, wider or higher than `maxSide` (0 = the decoder's own
// bound), refused by `admit`, or does not decode; `out` is then empty, with
// nothing held. Touches no shared state: safe on any thread.
bool decodePngFile(const std::string& fullPath, DecodedPicture& out, std::string& why, int maxSide = 0,
                   const PixelBudget& admit = {});

// The sides the header of the PNG file at `fullPath` gives, read without
// decoding: false when it cannot be read, is not a PNG or claims a size the
// decoder refuses (more than kMaxPicturePixels, a side over 16384).
bool readPngSize(const std::string& fullPath, int& width, int& height);

// The same for a PNG file's bytes in memory; `name` is for the reason.
bool decodePngBytes(const void* data, std::size_t size, const std::string& name, DecodedPicture& out, std::string& why);

// Straight RGBA8 to premultiplied, in place.
void premultiplyRgba(std::vector<std::uint8_t>& rgba);

}  // namespace stage
