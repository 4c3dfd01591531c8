// A PNG file's bytes → the picture decoder, in memory. A picture that comes
// out is whole, within the pixel budget, and premultiplied: no colour
// channel above its alpha.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "render/png_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    stage::DecodedPicture picture;
    std::string why;
    if (!stage::decodePngBytes(data, size, "fuzz.png", picture, why)) {
        if (!picture.rgba.empty() || picture.width || picture.height || why.empty()) std::abort();
        return 0;
    }
    const std::size_t pixels = std::size_t(picture.width) * std::size_t(picture.height);
    if (picture.width < 1 || picture.height < 1 || pixels > stage::kMaxPicturePixels ||
        picture.rgba.size() != pixels * 4)
        std::abort();
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
        const std::uint8_t alpha = picture.rgba[i + 3];
        if (picture.rgba[i] > alpha || picture.rgba[i + 1] > alpha || picture.rgba[i + 2] > alpha) std::abort();
    }
    return 0;
}
