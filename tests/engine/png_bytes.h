#pragma once
// PNG files in memory for tests: a real picture, or one whose header claims
// sides its data do not have (a decompression bomb's header).

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vc_test {

// An opaque RGBA picture of `width` × `height` (each pixel's red is its column).
inline std::string pngBytes(int width, int height) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint8_t> row(std::size_t(width) * 4);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "";
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int x = 0; x < width; ++x) {
        row[std::size_t(x) * 4] = std::uint8_t(x);
        row[std::size_t(x) * 4 + 3] = 255;
    }
    for (int y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// `png` with its header's sides replaced (and the header's checksum mended).
inline std::string withClaimedSize(std::string png, std::uint32_t width, std::uint32_t height) {
    // Signature (8), then the IHDR chunk: length (4), "IHDR", width, height, ... and its CRC after 13 bytes.
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + std::size_t(i)] = char((v >> (24 - 8 * i)) & 0xff);
    };
    put(16, width);
    put(20, height);
    const auto* chunk = reinterpret_cast<const Bytef*>(png.data() + 12);
    put(29, std::uint32_t(crc32(crc32(0, nullptr, 0), chunk, 17)));
    return png;
}

}  // namespace vc_test
