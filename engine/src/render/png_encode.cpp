/*
 * Compresses a straight-alpha RGBA8 picture into a PNG held in a byte vector. encodePng checks the
 * size and sets up a Writer, which encode hands to libpng both as error record and as output
 * target. Compressed bytes arrive through onWrite, while errors leave through onError by longjmp
 * to encode, which frees the libpng structs and returns false.
 */
#include "png_encode.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>

namespace stage {
namespace {

// Lives in encodePng's frame, outside the one that longjmp returns to. `out` is borrowed and must
// outlive the encode.
struct Writer {
    std::vector<std::uint8_t>* out;
    std::jmp_buf jump;
    char message[200] = "";
};

[[noreturn]] void onError(png_structp png, png_const_charp msg) {
    auto* w = static_cast<Writer*>(png_get_error_ptr(png));
    // strncpy may fill all it is given without a terminator; the last byte, zero from
    // initialisation, is left out of the count and ends the string.
    std::strncpy(w->message, msg ? msg : "unknown error", sizeof w->message - 1);
    std::longjmp(w->jump, 1);
}

void onWarning(png_structp, png_const_charp) {}

void onWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* w = static_cast<Writer*>(png_get_io_ptr(png));
    w->out->insert(w->out->end(), data, data + length);
}

// The vector needs no flushing, but a null callback would make libpng use its default, which
// treats the io pointer as a FILE.
void onFlush(png_structp) {}

// Only trivially destructible locals here: libpng errors longjmp back into this frame.
bool encode(const std::uint8_t* rgba, int width, int height, Writer& w) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, onError, onWarning);
    if (!png) {
        std::strcpy(w.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::strcpy(w.message, "out of memory");
        return false;
    }
    // Must precede the libpng calls below, since an error in any of them jumps here.
    if (setjmp(w.jump)) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &w, onWrite, onFlush);
    // Speed over size: the capture must be on disk within a frame or two.
    png_set_compression_level(png, Z_BEST_SPEED);
    // Fixing one filter spares libpng from trying several on each row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Widened to size_t before multiplying, so the offset of a late row in a large picture does
    // not overflow int.
    for (int y = 0; y < height; ++y) png_write_row(png, rgba + std::size_t(y) * width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// An empty size is refused before `out` is touched. After a libpng failure `out` may hold the part
// written so far, so use it only when this returns true.
bool encodePng(const std::uint8_t* rgba, int width, int height, std::vector<std::uint8_t>& out,
               std::string& whyFailed) {
    if (width <= 0 || height <= 0) {
        whyFailed = "empty picture";
        return false;
    }
    out.clear();
    Writer w{&out, {}, ""};
    if (!encode(rgba, width, height, w)) {
        whyFailed = w.message;
        return false;
    }
    return true;
}

}  // namespace stage
