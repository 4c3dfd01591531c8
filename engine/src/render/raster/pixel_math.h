#pragma once
// The arithmetic every pixel path computes, one pixel at a time. The block
// kernels (portable, SSE2, AVX2) compute exactly this, lane by lane, so every
// path and every machine gives the same bytes.
//
// Pixels are premultiplied RGBA8, four bytes in memory order R, G, B, A.

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace stage::raster::px {

// x / 255 rounded, for x up to 255 * 256.
inline unsigned div255(unsigned x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Bilinear interpolation with 7-bit weights fx, fy (0..127), rounded down
// once: the rows first, kept exact in 15 bits, then across.
inline int down15(int top, int bottom, int fy) { return top * 128 + (bottom - top) * fy; }
inline int across15(int left, int right, int fx) { return (left * (128 - fx) + right * fx) >> 14; }
// The same with one weight zero: a + (b - a) * f / 128 rounded down.
inline int lerp7(int a, int b, int f) { return a + (((b - a) * f) >> 7); }

// Bilinear weight of a 16.16 sample position.
inline int weight(std::int64_t coordinate) { return int((coordinate >> 9) & 0x7F); }

// Where a bilinear sample reads: the texture and the rectangle its taps are clamped to.
struct Texels {
    const std::uint8_t* data = nullptr;
    int width = 0;  // pixels per row
    int minX = 0, minY = 0, maxX = 0, maxY = 0;

    const std::uint8_t* at(int x, int y) const { return data + (std::size_t(y) * std::size_t(width) + x) * 4; }

    // The sample at 16.16 texel position (u, v) (texel centres at integers),
    // each tap clamped to the rectangle.
    void bilinear(std::int64_t u, std::int64_t v, std::uint8_t out[4]) const {
        const std::int64_t x = u >> 16, y = v >> 16;
        const int x0 = int(std::clamp<std::int64_t>(x, minX, maxX)),
                  x1 = int(std::clamp<std::int64_t>(x + 1, minX, maxX));
        const int y0 = int(std::clamp<std::int64_t>(y, minY, maxY)),
                  y1 = int(std::clamp<std::int64_t>(y + 1, minY, maxY));
        const int fx = weight(u), fy = weight(v);
        const std::uint8_t *tl = at(x0, y0), *tr = at(x1, y0), *bl = at(x0, y1), *br = at(x1, y1);
        for (int c = 0; c < 4; ++c)
            out[c] = std::uint8_t(across15(down15(tl[c], bl[c], fy), down15(tr[c], br[c], fy), fx));
    }
};

// The straight tint and opacity of an op, as factors on premultiplied channels.
struct Tint {
    unsigned k[4];  // 0..255
    explicit Tint(const std::uint8_t c[4]) : k{div255(c[0] * c[3]), div255(c[1] * c[3]), div255(c[2] * c[3]), c[3]} {}
    bool identity() const { return k[0] == 255 && k[1] == 255 && k[2] == 255 && k[3] == 255; }
    void apply(std::uint8_t p[4]) const {
        for (int c = 0; c < 4; ++c) p[c] = std::uint8_t(div255(p[c] * k[c]));
    }
};

// Premultiplied source over destination, saturating.
inline void over(const std::uint8_t s[4], std::uint8_t d[4]) {
    const unsigned inv = 255u - s[3];
    for (int c = 0; c < 4; ++c) d[c] = std::uint8_t(std::min(255u, s[c] + div255(d[c] * inv)));
}

// Source times its alpha added to the destination, saturating.
inline void add(const std::uint8_t s[4], std::uint8_t d[4]) {
    for (int c = 0; c < 4; ++c) d[c] = std::uint8_t(std::min(255u, div255(s[c] * s[3]) + d[c]));
}

}  // namespace stage::raster::px
