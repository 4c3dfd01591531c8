/*
 * Decodes plain 8-bit RGB and RGBA PNGs without libpng. decodeTruecolourPng checks IHDR, walks the
 * chunks to gather the compressed stream, applies the size and budget limits, inflates everything
 * in one call, and lets unfilterImage rebuild the rows before premultiplying. Anything unexpected
 * yields NotMine, so the caller can decode the same bytes again with libpng; Refused is final.
 */
#include "png_truecolour_decode.h"

#include <libdeflate.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace stage {
namespace {

// PNG stores its integers with the high byte first.
std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// `chunk` points at the length field, so the four type letters start at byte 4.
bool isType(const std::uint8_t* chunk, const char* type) { return std::memcmp(chunk + 4, type, 4) == 0; }

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c. Ties must go
// to a, then b, then c, or the bytes differ from what the encoder predicted. For a = 50, b = 60, c
// = 55 the estimate is 55, so c wins.
std::uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return std::uint8_t(a);
    return std::uint8_t(pb <= pc ? b : c);
}

// Undoes one row's filter into `row` (`prior` is the row above, zeros for the first).
template <int Bpp>
bool unfilter(std::uint8_t type, const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* row, std::size_t n) {
    // Sums wrap modulo 256 by the cast, as PNG filtering demands: 10 stored with 250 to the left
    // gives 4. An unknown filter type returns false, which sends the picture to libpng.
    switch (type) {
        case 0:
            std::memcpy(row, in, n);
            return true;
        case 1:
            // `row[i - Bpp]` is the same channel of the pixel to the left, already restored in
            // this loop, so bytes must be handled from left to right.
            for (std::size_t i = 0; i < n; ++i) row[i] = std::uint8_t(in[i] + (i >= Bpp ? row[i - Bpp] : 0));
            return true;
        case 2:
            for (std::size_t i = 0; i < n; ++i) row[i] = std::uint8_t(in[i] + prior[i]);
            return true;
        case 3:
            for (std::size_t i = 0; i < n; ++i)
                row[i] = std::uint8_t(in[i] + ((i >= Bpp ? row[i - Bpp] : 0) + prior[i]) / 2);
            return true;
        case 4:
            // The first pixel has nothing to its left, and with a and c zero paeth always yields
            // the byte above.
            for (std::size_t i = 0; i < Bpp && i < n; ++i) row[i] = std::uint8_t(in[i] + prior[i]);
            for (std::size_t i = Bpp; i < n; ++i)
                row[i] = std::uint8_t(in[i] + paeth(row[i - Bpp], prior[i], prior[i - Bpp]));
            return true;
        default:
            return false;
    }
}

// Turns inflated, filtered rows into RGBA8 rows (alpha 255 for RGB).
template <int Bpp>
bool unfilterImage(const std::uint8_t* filtered, std::uint32_t width, std::uint32_t height, std::uint8_t* rgba) {
    // Each filtered row is one filter byte followed by n data bytes: an RGB picture 2 wide has n =
    // 6 and takes 7 bytes per row.
    const std::size_t n = std::size_t(width) * Bpp;
    std::vector<std::uint8_t> rows(Bpp == 4 ? n : 2 * n, 0);  // RGB: this row and the one above
    std::vector<std::uint8_t> zeros(n, 0);
    const std::uint8_t* prior = zeros.data();
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* in = filtered + std::size_t(y) * (n + 1);
        std::uint8_t* outRow = rgba + std::size_t(y) * width * 4;
        // RGBA rows are restored directly in the output. RGB rows have another stride, so they
        // alternate between two scratch rows, which keeps the previous one intact as `prior`.
        std::uint8_t* row = Bpp == 4 ? outRow : rows.data() + (y % 2) * n;
        if (!unfilter<Bpp>(in[0], in + 1, prior, row, n)) return false;
        if constexpr (Bpp == 3) {
            for (std::uint32_t x = 0; x < width; ++x) {
                std::memcpy(outRow + x * 4, row + x * 3, 3);
                outRow[x * 4 + 3] = 255;
            }
        }
        // Filters refer to the restored row above in its stored form, which is why premultiplying
        // has to wait until all rows are done.
        prior = row;
    }
    return true;
}

}  // namespace

QuickDecode decodeTruecolourPng(const std::uint8_t* data, std::size_t size, std::uint32_t maxSide,
                                const PixelBudget* admit, DecodedPicture& out, std::string& why) {
    // The header: IHDR, the first chunk, 13 bytes.
    std::size_t at = 8;
    // 33 bytes in all: signature, then length, type, 13 data bytes and checksum.
    if (size < at + 8 + 13 + 4 || be32(data + at) != 13 || !isType(data + at, "IHDR")) return QuickDecode::NotMine;
    const std::uint8_t* ihdr = data + at + 8;
    const std::uint32_t width = be32(ihdr), height = be32(ihdr + 4);
    const std::uint8_t depth = ihdr[8], colour = ihdr[9];
    // Depth 8, colour type 2 (RGB) or 6 (RGBA), standard compression and filter methods, no
    // interlacing.
    const bool plain = depth == 8 && (colour == 2 || colour == 6) && ihdr[10] == 0 && ihdr[11] == 0 && ihdr[12] == 0;
    if (!plain || width == 0 || height == 0 || width > maxSide || height > maxSide) return QuickDecode::NotMine;
    // The checksum covers the type and the data but not the length.
    if (libdeflate_crc32(0, data + at + 4, 4 + 13) != be32(ihdr + 13)) return QuickDecode::NotMine;
    at += 8 + 13 + 4;

    // The chunks up to IEND: the image data joined, the rest skipped. A
    // colour key, a critical chunk of another kind or a damaged one is libpng's.
    std::vector<std::uint8_t> joined;
    // Points into `data` while there is a single IDAT chunk, which avoids a copy; a second one
    // moves the bytes into `joined`.
    const std::uint8_t* stream = nullptr;
    std::size_t streamSize = 0;
    bool ended = false, inData = false, dataDone = false;
    while (!ended) {
        // Twelve bytes are the least a chunk takes: length, type and checksum. `at` never passes
        // `size`, so the subtractions here and below cannot wrap.
        if (size - at < 12) return QuickDecode::NotMine;
        const std::uint32_t length = be32(data + at);
        if (length > 0x7fffffffu || size - at - 12 < length) return QuickDecode::NotMine;
        const std::uint8_t* chunk = data + at;
        // A capital first letter, with bit 0x20 clear, marks a chunk the decoder must understand.
        const bool critical = (chunk[4] & 0x20) == 0;
        const bool idat = isType(chunk, "IDAT");
        if (critical && libdeflate_crc32(0, chunk + 4, 4 + length) != be32(chunk + 8 + length))
            return QuickDecode::NotMine;
        if (idat) {
            // IDAT chunks must follow one another; one that comes after a different chunk makes
            // the file irregular.
            if (dataDone) return QuickDecode::NotMine;
            if (!stream) {
                stream = chunk + 8;
                streamSize = length;
            } else {
                if (joined.empty()) joined.assign(stream, stream + streamSize);
                joined.insert(joined.end(), chunk + 8, chunk + 8 + length);
            }
            inData = true;
        } else {
            // The first other chunk after image data closes the run.
            dataDone = dataDone || inData;
            if (isType(chunk, "IEND"))
                ended = true;
            else if (isType(chunk, "tRNS") || (critical && !isType(chunk, "PLTE")))
                return QuickDecode::NotMine;
        }
        at += 12 + length;
    }
    if (!stream) return QuickDecode::NotMine;
    if (!joined.empty()) {
        stream = joined.data();
        streamSize = joined.size();
    }

    // The header decides whether the pixels may be taken at all.
    const std::size_t pixelCount = std::size_t(width) * height;
    // Checked before the allocations for the inflated rows and the pixels.
    if (pixelCount > kMaxPicturePixels) {
        char text[120];
        std::snprintf(text, sizeof text, "%u x %u pixels, more than the %zu a picture may have", unsigned(width),
                      unsigned(height), kMaxPicturePixels);
        why = text;
        return QuickDecode::Refused;
    }
    if (admit && *admit && !(*admit)(pixelCount * 4)) {
        char text[120];
        std::snprintf(text, sizeof text, "%u x %u pixels, over the budget", unsigned(width), unsigned(height));
        why = text;
        return QuickDecode::Refused;
    }

    const int bpp = colour == 6 ? 4 : 3;
    // One extra byte per row for its filter type. The inflate gets no place to report a shorter
    // length, so libdeflate counts a stream that falls short of this size as a failure.
    const std::size_t filteredSize = (std::size_t(width) * bpp + 1) * height;
    // Every byte is written by the inflate: no need to clear it first.
    const std::unique_ptr<std::uint8_t[]> filtered(new (std::nothrow) std::uint8_t[filteredSize]);
    if (!filtered) return QuickDecode::NotMine;
    std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(libdeflate_alloc_decompressor());
    // Exactly the rows the header promises, no more and no less.
    if (!inflater || libdeflate_zlib_decompress(inflater.get(), stream, streamSize, filtered.get(), filteredSize,
                                                nullptr) != LIBDEFLATE_SUCCESS)
        return QuickDecode::NotMine;
    // Frees the joined copy before the pixels are allocated, which lowers the peak; `stream` may
    // point into it and must not be used after this.
    joined = {};

    out.rgba.resize(pixelCount * 4);
    const bool ok = bpp == 4 ? unfilterImage<4>(filtered.get(), width, height, out.rgba.data())
                             : unfilterImage<3>(filtered.get(), width, height, out.rgba.data());
    if (!ok) {
        // Some rows may already have been written.
        out = DecodedPicture();
        return QuickDecode::NotMine;
    }
    out.width = int(width);
    out.height = int(height);
    // RGB pixels have alpha 255, which premultiplying would leave unchanged.
    if (bpp == 4) premultiplyRgba(out.rgba);
    return QuickDecode::Decoded;
}

}  // namespace stage
