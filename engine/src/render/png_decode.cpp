/*
 * Turns PNG files or bytes into premultiplied RGBA8, or reads just a picture's sides from its
 * header. decodePngFile and decodePngBytes check the signature, then pass the whole data to
 * decodeInMemory, which tries decodeTruecolourPng first and falls back on libpng; files over 64
 * MiB, or of unknown size, stream through libpng directly. libpng reports errors by longjmp, so
 * decodePng works on buffers its caller owns, and decodeWithLibpng turns the message into `why`.
 * Size and budget checks come after the header and before pixel memory is taken.
 */
#include "png_decode.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "png_truecolour_decode.h"

namespace stage {
namespace {

// Larger pictures are refused rather than allocated (damaged headers).
constexpr png_uint_32 kMaxSide = 16384;
// Files up to this size are read whole and may take the quick path; a
// picture within the pixel limit compresses to far less.
constexpr std::uintmax_t kMaxInMemoryFile = std::uintmax_t(64) << 20;

// Reached from the libpng callbacks through the error pointer. decodePng must have run setjmp on
// `jump` before an error uses it.
struct PngError {
    std::jmp_buf jump;
    char message[200] = "";
};

// libpng requires that an error handler does not return, so this one keeps the message, cut to 199
// characters, and jumps to the setjmp in decodePng.
[[noreturn]] void onPngError(png_structp png, png_const_charp msg) {
    auto* err = static_cast<PngError*>(png_get_error_ptr(png));
    std::snprintf(err->message, sizeof err->message, "%s", msg ? msg : "unknown error");
    std::longjmp(err->jump, 1);
}

// Passing a handler that does nothing keeps libpng from printing warnings to stderr, as its
// default one does.
void onPngWarning(png_structp, png_const_charp) {}

// Where libpng reads from: an open file or bytes in memory.
struct PngInput {
    // When set, this takes precedence and the memory fields are ignored.
    std::FILE* file = nullptr;
    const png_byte* data = nullptr;
    std::size_t size = 0, offset = 0;
};

// libpng expects exactly `length` bytes or an error, so a short read ends in png_error, which
// leaves through onPngError instead of returning.
void readInput(png_structp png, png_bytep out, png_size_t length) {
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    if (in->file) {
        if (std::fread(out, 1, length, in->file) != length) png_error(png, "the file ends early or cannot be read");
        return;
    }
    // `offset` never passes `size`, so the subtraction cannot wrap, while offset + length could
    // overflow for a huge length.
    if (length > in->size - in->offset) png_error(png, "the data ends early");
    std::memcpy(out, in->data + in->offset, length);
    in->offset += length;
}

// Decodes into `pixels` (straight RGBA8). Only trivially destructible locals
// live in this frame: a libpng error longjmps back into it.
bool decodePng(PngInput& input, png_uint_32 maxSide, const PixelBudget* admit, png_uint_32& width, png_uint_32& height,
               std::vector<std::uint8_t>& pixels, std::vector<png_bytep>& rows, PngError& err) {
    // &err becomes the error pointer that onPngError gets back.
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
    // libpng errors raised from here down resume at this point with a non-zero result. `png` and
    // `info` were assigned before setjmp and stay unchanged until they are destroyed, so their
    // values are still defined after the jump.
    if (setjmp(err.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &input, readInput);
    // Makes png_read_info itself raise an error for a picture wider or higher than maxSide, so
    // width * height below is bounded.
    png_set_user_limits(png, maxSide, maxSide);
    png_read_info(png, info);

    // The header decides whether the pixels may be taken at all.
    width = png_get_image_width(png, info);
    // Both sides are references to the caller's variables, which survive a later longjmp.
    height = png_get_image_height(png, info);
    const std::size_t pixelCount = std::size_t(width) * height;
    if (pixelCount > kMaxPicturePixels) {
        std::snprintf(err.message, sizeof err.message, "%u x %u pixels, more than the %zu a picture may have",
                      unsigned(width), unsigned(height), kMaxPicturePixels);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (admit && *admit && !(*admit)(pixelCount * 4)) {
        std::snprintf(err.message, sizeof err.message, "%u x %u pixels, over the budget", unsigned(width),
                      unsigned(height));
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }

    // Every colour type and bit depth becomes 8-bit RGBA.
    int colorType = png_get_color_type(png, info);
    // The transforms depend on the type and depth stored in the file, so both are read before any
    // transform is registered. A 4-bit grey file without transparency, for example, is expanded to
    // 8 bits, then to RGB, and then gets a filler alpha of 255.
    int bitDepth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // An opaque alpha is added just where neither the colour type nor a tRNS chunk supplies one;
    // otherwise a pixel would get a fifth byte or lose its real transparency.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the registered transforms to `info`, so that png_get_rowbytes below reports the size
    // of the converted rows. Transforms must be registered before this call.
    png_read_update_info(png, info);

    // png_read_image writes this many bytes through each row pointer; a longer row would run into
    // the next one and, at the last row, past the buffer.
    if (png_get_rowbytes(png, info) != std::size_t(width) * 4) png_error(png, "unexpected pixel layout");
    pixels.resize(pixelCount * 4);
    rows.resize(height);
    // The pointers lead straight into `pixels`, which must not be resized from here until the
    // decode ends.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + std::size_t(y) * width * 4;
    png_read_image(png, rows.data());
    // Reads on to the IEND chunk, so a file that breaks off after its pixels still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Owns the row pointers and the error record, so that they are destroyed normally even when
// decodePng is left by longjmp. The sides reach `out` only after success, and premultiplying comes
// last because libpng delivers straight alpha.
bool decodeWithLibpng(PngInput& input, const std::string& name, DecodedPicture& out, std::string& why, png_uint_32 side,
                      const PixelBudget* admit) {
    png_uint_32 width = 0, height = 0;
    std::vector<png_bytep> rows;
    PngError err;
    if (!decodePng(input, side, admit, width, height, out.rgba, rows, err)) {
        out = DecodedPicture();  // what a failed decode took goes at once
        why = "cannot decode \"" + name + "\" (" + err.message + ")";
        return false;
    }
    out.width = int(width);
    out.height = int(height);
    premultiplyRgba(out.rgba);
    return true;
}

// Zero or a negative value means the built-in bound, and a caller can lower that bound but not
// raise it: 2048 stays 2048, 20000 becomes 16384.
png_uint_32 sideLimit(int maxSide) { return maxSide > 0 ? std::min(png_uint_32(maxSide), kMaxSide) : kMaxSide; }

// A whole file in memory: the quick path when it takes the file, libpng otherwise.
bool decodeInMemory(const png_byte* data, std::size_t size, const std::string& name, DecodedPicture& out,
                    std::string& why, int maxSide, const PixelBudget* admit) {
    // The budget is asked once, whichever path ends up decoding.
    std::optional<bool> answer;
    // The quick path can ask and still answer NotMine, for instance when inflating fails. libpng
    // then asks again for the same picture and gets the stored answer, so `admit` does not count
    // it twice.
    const PixelBudget once = [&](std::size_t bytes) {
        if (!answer) answer = (*admit)(bytes);
        return *answer;
    };
    const PixelBudget* budget = admit && *admit ? &once : nullptr;
    const png_uint_32 side = sideLimit(maxSide);
    switch (decodeTruecolourPng(data, size, side, budget, out, why)) {
        case QuickDecode::Decoded:
            return true;
        case QuickDecode::Refused:
            // The quick path leaves a bare phrase in `why`; the file name is added here in the
            // wording decodeWithLibpng uses.
            why = "cannot decode \"" + name + "\" (" + why + ")";
            return false;
        case QuickDecode::NotMine:
            break;
    }
    out = DecodedPicture();
    PngInput input;
    input.data = data;
    input.size = size;
    return decodeWithLibpng(input, name, out, why, side, budget);
}

}  // namespace

// Colour bytes are scaled by their pixel's alpha and alpha itself is kept. Bytes beyond the last
// whole pixel are left alone.
void premultiplyRgba(std::vector<std::uint8_t>& rgba) {
    // (v * a + 127) / 255 exactly, without a branch or a division, so that it vectorises.
    std::uint8_t* p = rgba.data();
    for (std::size_t i = 0, n = rgba.size() / 4; i < n; ++i, p += 4) {
        const unsigned a = p[3];
        for (int c = 0; c < 3; ++c) {
            // Adding t >> 8 turns the division by 256 into one by 255. For v = 200 and a = 128, t
            // is 25728, plus 100 gives 25828, and the shift leaves 100; for 255 and 255 the result
            // is 255 again.
            const unsigned t = p[c] * a + 128;
            p[c] = std::uint8_t((t + (t >> 8)) >> 8);
        }
    }
}

bool decodePngFile(const std::string& fullPath, DecodedPicture& out, std::string& why, int maxSide,
                   const PixelBudget& admit) {
    // Cleared first, so every early return below leaves an empty picture.
    out = DecodedPicture();
    std::FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (!file) {
        // Runs on worker threads: std::strerror may share a buffer.
        why = "cannot open \"" + fullPath + "\" (" + std::generic_category().message(errno) + ")";
        return false;
    }
    png_byte signature[8] = {};
    // A file shorter than eight bytes fails the read and is reported as not a PNG.
    const bool isPng = std::fread(signature, 1, sizeof signature, file) == sizeof signature &&
                       png_sig_cmp(signature, 0, sizeof signature) == 0;
    if (!isPng) {
        std::fclose(file);
        why = "\"" + fullPath + "\" is not a PNG file";
        return false;
    }
    // A file of a size no picture within the limits needs is read as it goes, by libpng.
    std::error_code ec;
    const std::uintmax_t fileSize = std::filesystem::file_size(fullPath, ec);
    if (ec || fileSize > kMaxInMemoryFile) {
        // The signature has been consumed, but libpng checks it itself and must start at the first
        // byte.
        std::rewind(file);
        PngInput input;
        input.file = file;
        const bool ok = decodeWithLibpng(input, fullPath, out, why, sideLimit(maxSide), &admit);
        std::fclose(file);
        return ok;
    }
    std::vector<png_byte> bytes(fileSize);
    // The file position is already past the signature, so those eight bytes are copied in and the
    // rest is read behind them.
    std::memcpy(bytes.data(), signature, sizeof signature);
    const std::size_t rest = bytes.size() - sizeof signature;
    const bool read = std::fread(bytes.data() + sizeof signature, 1, rest, file) == rest;
    // Closed before decoding, so the handle is not held through the slow part.
    std::fclose(file);
    if (!read) {
        why = "cannot read \"" + fullPath + "\"";
        return false;
    }
    return decodeInMemory(bytes.data(), bytes.size(), fullPath, out, why, maxSide, &admit);
}

// Looks at the first 24 bytes and no further, so true does not promise that the file decodes.
// `width` and `height` are written only on success.
bool readPngSize(const std::string& fullPath, int& width, int& height) {
    // Signature (8), then IHDR: length (4), type (4), width (4), height (4).
    png_byte head[24] = {};
    std::FILE* file = std::fopen(fullPath.c_str(), "rb");
    if (!file) return false;
    const bool read = std::fread(head, 1, sizeof head, file) == sizeof head;
    std::fclose(file);
    if (!read || png_sig_cmp(head, 0, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    const png_uint_32 w = png_get_uint_32(head + 16), h = png_get_uint_32(head + 20);
    // Both sides are checked before being converted to int, so the conversion cannot overflow.
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || std::size_t(w) * h > kMaxPicturePixels) return false;
    width = int(w);
    height = int(h);
    return true;
}

bool decodePngBytes(const void* data, std::size_t size, const std::string& name, DecodedPicture& out,
                    std::string& why) {
    out = DecodedPicture();
    // The length test must come first, as png_sig_cmp reads eight bytes.
    if (size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0) {
        why = "\"" + name + "\" is not a PNG file";
        return false;
    }
    // Passes 0 for the built-in side bound and no budget.
    return decodeInMemory(static_cast<const png_byte*>(data), size, name, out, why, 0, nullptr);
}

}  // namespace stage
