/*
 * Encodes an RGBA image as a PNG in memory through libpng. One sink serves both the write and the
 * error callback: compressed bytes are appended to the output, and a failure leaves its message in
 * the error string. libpng reports errors by jumping back to the setjmp point, which frees its
 * structures and returns false. The output may then hold part of a PNG.
 */
#include "picture/png_encoder.h"

#include <png.h>

#include <csetjmp>

namespace vc::assetgen {
namespace {

struct Sink {
    std::vector<std::uint8_t>* bytes;
    std::string* error;
};

void write_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    sink->bytes->insert(sink->bytes->end(), data, data + length);
}

// The bytes go straight into a vector, so there is nothing to flush.
void flush_nothing(png_structp) {}

void on_error(png_structp png, png_const_charp message) {
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    *sink->error = std::string("libpng: ") + message;
    // libpng requires that an error handler does not return. The temporary string above is already
    // destroyed here, so the jump skips no destructor in this function.
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

}  // namespace

bool encode_png(const Image& image, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    Sink sink{&out, &error};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, on_error, on_warning);
    if (png == nullptr) {
        error = "libpng: out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        error = "libpng: out of memory";
        return false;
    }
    // Nothing with a destructor may be created between setjmp and the end.
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        // The rows point into the image, which must hold width × height × 4 bytes. libpng's row
        // type is not const, but writing without transforms only reads the pixels.
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(image.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width) * 4);
    }
    // setjmp returns 0 on the first pass; a nonzero value means on_error jumped back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, write_bytes, flush_nothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Flat shapes and vertical gradients: "up" alone compresses them as well
    // as the adaptive choice over all five filters, at a fraction of the time.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace vc::assetgen
