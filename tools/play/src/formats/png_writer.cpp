/*
 * Saves a render target's pixels as a PNG file. The picture is converted and encoded completely in
 * memory before the file is opened, so an encoding error leaves an existing file as it was.
 */
#include "png_writer.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vcplay {

bool writePng(int w, int h, const std::vector<std::uint8_t>& pixels, const std::string& path, std::string& error) {
    // The exact size match is what keeps the indexing below within the buffer.
    if (w <= 0 || h <= 0 || pixels.size() != std::size_t(w) * std::size_t(h) * 4) {
        error = "nothing to write to " + path + ": the screen is empty";
        return false;
    }
    std::vector<png_byte> straight(pixels.size());
    for (std::size_t i = 0; i < straight.size(); i += 4) {
        const std::uint8_t* p = &pixels[i];
        // Undoes the premultiplication with rounding: colour 64 at alpha 128 gives (16320 + 64) /
        // 128 = 128. Alpha 0 is split off to avoid dividing by zero, and a colour above its alpha
        // is capped at 255.
        unsigned a = p[3];
        for (int c = 0; c < 3; ++c)
            straight[i + c] = png_byte(a == 0 ? 0 : a == 255 ? p[c] : std::min(255u, (p[c] * 255u + a / 2) / a));
        straight[i + 3] = png_byte(a);
    }

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    // A negative stride walks the buffer from its last row: bottom-first rows come out top first.
    const png_int_32 stride = -png_int_32(w * 4);
    // The first call has no buffer and only reports the size needed; the second one encodes.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, straight.data(), stride, nullptr)) {
        error = std::string("cannot encode the PNG: ") + image.message;
        return false;
    }
    std::vector<png_byte> encoded(size);
    if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, straight.data(), stride, nullptr)) {
        error = std::string("cannot encode the PNG: ") + image.message;
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(encoded.data(), 1, size, f) == size;
    // fclose comes first in the condition so that the file is closed even after a short write.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) error = "cannot write " + path + ": " + std::strerror(errno);
    return ok;
}

}  // namespace vcplay
