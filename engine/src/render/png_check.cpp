/*
 * Accepts a PNG file if it is within the byte limit and decodes within the side limit.
 */
#include "stage/render/png_check.h"

#include <filesystem>

#include "render/png_decode.h"

namespace stage {

bool checkPngFile(const std::string& fullPath, const PngLimits& limits, std::string& why, int* width, int* height) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(fullPath, ec);
    if (ec) {
        why = "cannot read \"" + fullPath + "\" (" + ec.message() + ")";
        return false;
    }
    // Tested before decoding, so an oversized file costs no decode; exactly maxBytes still passes.
    if (std::int64_t(size) > limits.maxBytes) {
        why =
            "\"" + fullPath + "\" has " + std::to_string(size) + " bytes, more than " + std::to_string(limits.maxBytes);
        return false;
    }
    DecodedPicture picture;
    if (!decodePngFile(fullPath, picture, why, limits.maxSide)) return false;
    // Either pointer may be null, and a failed check leaves both targets untouched.
    if (width) *width = picture.width;
    if (height) *height = picture.height;
    return true;
}

}  // namespace stage
