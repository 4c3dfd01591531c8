#pragma once
// The quick path of the PNG decoder: plain 8-bit RGB and RGBA files, not
// interlaced, without a colour key, inflated whole by libdeflate (eight
// times zlib's speed on the pack's pictures, which is most of a decode).
// Anything else, or anything irregular, is left to libpng, which decodes
// every other form and words the errors.

#include <cstddef>
#include <cstdint>
#include <string>

#include "png_decode.h"

namespace stage {

enum class QuickDecode {
    Decoded,  // `out` holds the premultiplied pixels
    Refused,  // by the size limits or `admit`; `why` says so, nothing is held
    NotMine,  // not a form this path takes, or not regular: decode it with libpng
};

// `data` holds a whole file whose 8-byte signature has been checked.
QuickDecode decodeTruecolourPng(const std::uint8_t* data, std::size_t size, std::uint32_t maxSide,
                                const PixelBudget* admit, DecodedPicture& out, std::string& why);

}  // namespace stage
