/*
 * Samples texels, blends them and stores the result four pixels at a time, in static functions
 * with no shared state. The samplers (vertical, affine, affineClamped, scaled, shifted) fill a
 * Wide block and return false when all the taps they read were zero; tint, over and add work on
 * Wide values, and narrow returns them to bytes for keep and a store. columns must run before
 * scaled or shifted, as it writes the vertically blended entries that those two blend across.
 * Positions are fixed point with 16 fraction bits.
 */
#pragma once
// The block backend in plain C++: four pixels, channel by channel. It builds
// on every target and is the reference the SIMD backends are tested against.

#include <cstdint>
#include <cstring>

#include "pixel_math.h"
#include "span_kernels.h"

namespace stage::raster {
namespace {

struct PortableBlocks {
    static constexpr int N = 4;
    struct Raw {
        std::uint8_t b[N * 4];
    };
    // Sixteen bits a channel leave room for sums past 255, such as 255 + 255 = 510 from add(),
    // until narrow() clamps them.
    struct Wide {
        std::uint16_t c[N * 4];
    };
    struct Lanes {
        std::int32_t at[N];
    };
    using Weight = int;
    struct Consts {
        std::uint8_t tint[4], keep[4];
    };

    static Consts consts(const SpanSource& s) {
        Consts k;
        std::memcpy(k.tint, s.tint, 4);
        std::memcpy(k.keep, s.keep, 4);
        return k;
    }
    static Raw load(const std::uint8_t* p) {
        Raw r;
        std::memcpy(r.b, p, sizeof r.b);
        return r;
    }
    static void store(std::uint8_t* p, const Raw& r) { std::memcpy(p, r.b, sizeof r.b); }
    // Pixels n to 3 stay zero and only n * 4 bytes are read, so the end of a row is not overrun; n
    // must lie in 0 to 4.
    static Raw loadSome(const std::uint8_t* p, int n) {
        Raw r{};
        std::memcpy(r.b, p, std::size_t(n) * 4);
        return r;
    }
    static void storeSome(std::uint8_t* p, const Raw& r, int n) { std::memcpy(p, r.b, std::size_t(n) * 4); }
    static Raw splat(const std::uint8_t c[4]) {
        Raw r;
        for (int i = 0; i < N; ++i) std::memcpy(r.b + 4 * i, c, 4);
        return r;
    }
    static Raw reversed(const Raw& r) {
        Raw o;
        for (int i = 0; i < N; ++i) std::memcpy(o.b + 4 * i, r.b + 4 * (N - 1 - i), 4);
        return o;
    }
    static bool clear(const Raw& r) {
        unsigned any = 0;
        for (std::uint8_t b : r.b) any |= b;
        return any == 0;
    }
    static bool opaque(const Raw& r) {
        for (int i = 0; i < N; ++i)
            if (r.b[4 * i + 3] != 255) return false;
        return true;
    }
    static bool opaque(const Wide& w) {
        for (int i = 0; i < N; ++i)
            if (w.c[4 * i + 3] != 255) return false;
        return true;
    }
    static Wide widen(const Raw& r) {
        Wide w;
        for (int i = 0; i < N * 4; ++i) w.c[i] = r.b[i];
        return w;
    }
    static Raw narrow(const Wide& w) {
        Raw r;
        for (int i = 0; i < N * 4; ++i) r.b[i] = std::uint8_t(w.c[i] > 255 ? 255 : w.c[i]);
        return r;
    }
    static Wide tint(Wide w, const Consts& k) {
        for (int i = 0; i < N * 4; ++i) w.c[i] = std::uint16_t(px::div255(w.c[i] * unsigned(k.tint[i % 4])));
        return w;
    }
    // (i & ~3) + 3 is the alpha of the pixel that channel i belongs to: i = 6 gives 4 + 3 = 7.
    // Source alpha must be at most 255, or the unsigned 255 - alpha wraps.
    static Wide over(const Wide& s, const Wide& d) {
        Wide o;
        for (int i = 0; i < N * 4; ++i)
            o.c[i] = std::uint16_t(s.c[i] + px::div255(d.c[i] * (255u - s.c[(i & ~3) + 3])));
        return o;
    }
    static Wide add(const Wide& s, const Wide& d) {
        Wide o;
        for (int i = 0; i < N * 4; ++i)
            o.c[i] = std::uint16_t(px::div255(s.c[i] * unsigned(s.c[(i & ~3) + 3])) + d.c[i]);
        return o;
    }
    // Bits set in the mask come from the destination, the others from the new pixels: a mask byte
    // of 0xFF leaves that channel unchanged.
    static Raw keep(const Raw& out, const Raw& d, const Consts& k) {
        Raw r;
        for (int i = 0; i < N * 4; ++i) r.b[i] = std::uint8_t((out.b[i] & ~k.keep[i % 4]) | (d.b[i] & k.keep[i % 4]));
        return r;
    }

    static Lanes lanes(std::int32_t start, std::int32_t step) {
        Lanes l;
        // The product is taken in 64 bits, since step * 3 can pass the 32-bit range before the
        // start is added.
        for (int i = 0; i < N; ++i) l.at[i] = std::int32_t(start + std::int64_t(step) * i);
        return l;
    }
    static Lanes lanesFrom(const std::int32_t* at) {
        Lanes l;
        std::memcpy(l.at, at, sizeof l.at);
        return l;
    }
    static Lanes step(Lanes l, const Lanes& by) {
        // Added unsigned, so that overflow wraps, as the SIMD lane adds do, instead of being
        // undefined.
        for (int i = 0; i < N; ++i) l.at[i] = std::int32_t(std::uint32_t(l.at[i]) + std::uint32_t(by.at[i]));
        return l;
    }
    static Weight weight(int f) { return f; }
    using Pair = int;
    static Pair pair(int f) { return f; }

    // Writes the output even when it returns false, while the SIMD backends return before touching
    // it, so a caller can't rely on its contents then.
    static bool vertical(const Raw& t, const Raw& b, Weight fy, Wide& out) {
        unsigned any = 0;
        for (int i = 0; i < N * 4; ++i) {
            any |= t.b[i] | b.b[i];
            out.c[i] = std::uint16_t(px::lerp7(t.b[i], b.b[i], fy));
        }
        return any != 0;
    }
    // Reads the texel at the whole part of each position and its right, lower and lower right
    // neighbours, even at weight 0. Nothing is clamped: positions must not be negative, and column
    // x + 1 and row y + 1 must be readable.
    static bool affine(const std::uint8_t* texels, std::size_t rowBytes, const Lanes& u, const Lanes& v, Wide& out) {
        unsigned any = 0;
        for (int i = 0; i < N; ++i) {
            const std::uint8_t* t = texels + std::size_t(v.at[i] >> 16) * rowBytes + std::size_t(u.at[i] >> 16) * 4;
            const std::uint8_t* b = t + rowBytes;
            const int fx = px::weight(u.at[i]), fy = px::weight(v.at[i]);
            for (int c = 0; c < 4; ++c) {
                any |= t[c] | t[4 + c] | b[c] | b[4 + c];
                out.c[4 * i + c] =
                    std::uint16_t(px::across15(px::down15(t[c], b[c], fy), px::down15(t[4 + c], b[4 + c], fy), fx));
            }
        }
        return any != 0;
    }
    static bool affineClamped(const SpanSource& s, const Lanes& u, const Lanes& v, Wide& out) {
        const px::Texels t{s.texels, int(s.rowBytes / 4), s.minX, s.minY, s.maxX, s.maxY};
        unsigned any = 0;
        for (int i = 0; i < N; ++i) {
            const int x = u.at[i] >> 16, y = v.at[i] >> 16;
            // Each tap is clamped by itself, so a position outside the rectangle blends an edge
            // texel with itself: with minX = 2, x = 0 gives x0 = x1 = 2.
            const int x0 = std::clamp(x, s.minX, s.maxX), x1 = std::clamp(x + 1, s.minX, s.maxX);
            const int y0 = std::clamp(y, s.minY, s.maxY), y1 = std::clamp(y + 1, s.minY, s.maxY);
            const std::uint8_t *tl = t.at(x0, y0), *tr = t.at(x1, y0), *bl = t.at(x0, y1), *br = t.at(x1, y1);
            const int fx = px::weight(u.at[i]), fy = px::weight(v.at[i]);
            for (int c = 0; c < 4; ++c) {
                any |= tl[c] | tr[c] | bl[c] | br[c];
                out.c[4 * i + c] =
                    std::uint16_t(px::across15(px::down15(tl[c], bl[c], fy), px::down15(tr[c], br[c], fy), fx));
            }
        }
        return any != 0;
    }
    // Channel c of columns entry x.
    static int entry(const Columns& k, std::ptrdiff_t x, int c) {
        // An rg word packs channels 0 and 1, a ba word 2 and 3, the odd channel in the upper half:
        // c = 3 reads ba >> 16.
        return int(((c < 2 ? k.rg[x] : k.ba[x]) >> (16 * (c & 1))) & 0xFFFF);
    }
    // Far: steps may pass a texel (unused: every sample reads its own taps).
    template <bool Far> static bool scaled(const Columns& k, const Lanes& u, Wide& out) {
        unsigned any = 0;
        for (int i = 0; i < N; ++i) {
            const std::ptrdiff_t x = u.at[i] >> 16;
            const int fx = px::weight(u.at[i]);
            for (int c = 0; c < 4; ++c) {
                const int l = entry(k, x, c), r = entry(k, x + 1, c);
                any |= unsigned(l | r);
                out.c[4 * i + c] = std::uint16_t(px::across15(l, r, fx));
            }
        }
        return any != 0;
    }
    // One weight serves the whole block; each pixel needs a right neighbour, so four pixels read
    // entries 0 to 4.
    static bool shifted(const Columns& k, Pair fx, Wide& out) {
        unsigned any = 0;
        for (int i = 0; i < N; ++i)
            for (int c = 0; c < 4; ++c) {
                const int l = entry(k, i, c), r = entry(k, i + 1, c);
                any |= unsigned(l | r);
                out.c[4 * i + c] = std::uint16_t(px::across15(l, r, fx));
            }
        return any != 0;
    }
    // Does the vertical half of the blend for n texels and leaves it unrounded: a channel is at
    // most 255 * 128 = 32640, so two fit in one 32-bit word.
    static void columns(const Columns& out, const std::uint8_t* top, const std::uint8_t* bottom, int n, int fy) {
        for (int i = 0; i < n; ++i) {
            const std::uint8_t *t = top + 4 * i, *b = bottom + 4 * i;
            const auto channel = [&](int c) { return std::uint32_t(px::down15(t[c], b[c], fy)); };
            out.rg[i] = channel(0) | channel(1) << 16;
            out.ba[i] = channel(2) | channel(3) << 16;
        }
    }
};

}  // namespace
}  // namespace stage::raster
