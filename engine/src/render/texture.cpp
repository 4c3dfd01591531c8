#include "stage/render/texture.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "stage/platform/log.h"

namespace stage {
namespace {

// Larger pictures are refused rather than allocated (damaged headers).
constexpr png_uint_32 kMaxSide = 16384;

void premultiply(std::vector<std::uint8_t>& rgba) {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c) rgba[i + c] = std::uint8_t((rgba[i + c] * a + 127) / 255);
    }
}

struct PngError {
    std::jmp_buf jump;
    char message[200] = "";
};

[[noreturn]] void onPngError(png_structp png, png_const_charp msg) {
    auto* err = static_cast<PngError*>(png_get_error_ptr(png));
    std::snprintf(err->message, sizeof err->message, "%s", msg ? msg : "unknown error");
    std::longjmp(err->jump, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Decodes into `pixels` (straight RGBA8). Only trivially destructible locals
// live in this frame: a libpng error longjmps back into it.
bool decodePng(std::FILE* file, png_uint_32& width, png_uint_32& height, std::vector<std::uint8_t>& pixels,
               std::vector<png_bytep>& rows, PngError& err) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, onPngError, onPngWarning);
    if (!png) {
        std::snprintf(err.message, sizeof err.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(err.message, sizeof err.message, "out of memory");
        return false;
    }
    if (setjmp(err.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);

    // Every colour type and bit depth becomes 8-bit RGBA.
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(width) * 4) png_error(png, "unexpected pixel layout");
    pixels.resize(std::size_t(width) * height * 4);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + std::size_t(y) * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

Texture2D* Texture2D::createWithPixels(int width, int height, std::vector<std::uint8_t> rgba, bool premultiplied) {
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
        log("texture: %d x %d pixels need %zu bytes, got %zu", width, height,
            std::size_t(width > 0 ? width : 0) * std::size_t(height > 0 ? height : 0) * 4, rgba.size());
        return nullptr;
    }
    if (!premultiplied) premultiply(rgba);
    auto* t = new Texture2D();
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createFromPngFile(const std::string& fullPath) {
    std::FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (!file) {
        log("texture: cannot open \"%s\" (%s)", fullPath.c_str(), std::strerror(errno));
        return nullptr;
    }
    png_byte signature[8] = {};
    bool isPng = std::fread(signature, 1, sizeof signature, file) == sizeof signature &&
                 png_sig_cmp(signature, 0, sizeof signature) == 0;
    if (!isPng) {
        std::fclose(file);
        log("texture: \"%s\" is not a PNG file", fullPath.c_str());
        return nullptr;
    }
    std::rewind(file);
    png_uint_32 width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<png_bytep> rows;
    PngError err;
    bool ok = decodePng(file, width, height, pixels, rows, err);
    std::fclose(file);
    if (!ok) {
        log("texture: cannot decode \"%s\" (%s)", fullPath.c_str(), err.message);
        return nullptr;
    }
    Texture2D* t = createWithPixels(int(width), int(height), std::move(pixels), false);
    if (t) t->setPath(fullPath);
    return t;
}

}  // namespace stage
