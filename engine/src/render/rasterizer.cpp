/*
 * Draws a quad into a pixel view row by row, in software. For each row, draw() asks span() for the
 * covered pixels inside the clip and, if the op is textured or takes the general path, builds a
 * Stepper that walks the texture in 16.16 steps. Premultiplied blending with all channels written
 * goes through solidRow or spriteRow, which skip clear pixels and store opaque ones directly;
 * everything else goes through GeneralSource and blendGeneral, one pixel at a time. Scalar and
 * SSE2 code must round alike, because one row can mix both.
 */
#include "rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace stage::raster {

IRect IRect::intersect(const IRect& o) const {
    // Disjoint inputs give a reversed rectangle, not a normalised one: [0, 4) and [6, 8) yield x0
    // = 6, x1 = 4. empty() treats that as empty, so test it before using the edges.
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

IRect IRect::unite(const IRect& o) const {
    // An empty rectangle may still carry arbitrary coordinates, so it is left out instead of
    // stretching the result towards them.
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

namespace {

// Pixels are handled as one 32-bit word: r | g << 8 | b << 16 | a << 24.
inline std::uint32_t load(const std::uint8_t* p) {
    std::uint32_t v;
    // memcpy because pixel rows carry no alignment promise for a 32-bit read.
    std::memcpy(&v, p, 4);
    return v;
}
inline void store(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

// Each channel must already be within 0..255; a larger one would spill into the next channel's
// bits.
inline std::uint32_t pack(unsigned r, unsigned g, unsigned b, unsigned a) { return r | g << 8 | b << 16 | a << 24; }
inline unsigned channel(std::uint32_t p, int c) { return (p >> (8 * c)) & 0xFF; }

// x / 255 rounded, for x up to 255 * 255 + 255.
inline unsigned div255(unsigned x) {
    // Adding 128 rounds to nearest, and x + (x >> 8) stands in for the division: 127 gives 255 >>
    // 8 = 0, while 128 gives 257 >> 8 = 1.
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// The same on two 8-bit lanes (bits 0-7 and 16-23) at once.
inline std::uint32_t div255Lanes(std::uint32_t x) {
    // A lane holds at most 255 * 255 + 128 = 65153, and 65407 after the second addition, so
    // nothing carries into the lane above.
    x += 0x00800080;
    return ((x + ((x >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
}

// a + (b - a) * f / 256 on all four channels, f in 0..255.
inline std::uint32_t lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    // The weights sum to 256, so a lane peaks at 255 * 256 = 65280 and stays within 16 bits. Equal
    // inputs come back unchanged, which keeps opaque areas at alpha 255; otherwise the result
    // truncates, so 0 to 255 at f = 128 gives 127.
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = ((a & 0x00FF00FF) * g + (b & 0x00FF00FF) * f) >> 8;
    const std::uint32_t ag = ((a >> 8) & 0x00FF00FF) * g + ((b >> 8) & 0x00FF00FF) * f;
    return (rb & 0x00FF00FF) | (ag & 0xFF00FF00);
}

// Premultiplied source over destination.
inline std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
    // Relies on src being premultiplied: with each channel no larger than alpha, the sum cannot
    // pass 255. A larger channel would carry into its neighbour.
    const std::uint32_t inv = 255 - (src >> 24);
    return src + (div255Lanes((dst & 0x00FF00FF) * inv) | div255Lanes(((dst >> 8) & 0x00FF00FF) * inv) << 8);
}

// A non-owning window on tightly packed RGBA8 rows; the pixels behind `data` must outlive it. The
// clamp bounds are inclusive and must lie inside the texture.
struct Texels {
    const std::uint8_t* data;
    int width;  // pixels per row
    int minX, minY, maxX, maxY;

    // The texture of a textured op, clamped to its rectangle.
    static Texels of(const Op& op) {
        const Texture2D& t = *op.texture;
        return {t.getPixels().data(), t.getPixelsWide(), op.texMinX, op.texMinY, op.texMaxX, op.texMaxY};
    }

    std::uint32_t at(int x, int y) const {
        return load(data + (std::size_t(std::clamp(y, minY, maxY)) * width + std::clamp(x, minX, maxX)) * 4);
    }
    // (u, v) in 16.16 texels.
    [[gnu::always_inline]] std::uint32_t bilinear(int u, int v) const {
        // The shift floors, so negative positions work too: u = -0x4000 (-0.25) gives x = -1 and
        // fx = 192, three quarters of the way to texel 0. Only the top 8 fraction bits become a
        // weight.
        const int x = u >> 16, y = v >> 16;
        const std::uint32_t fx = (std::uint32_t(u) >> 8) & 0xFF, fy = (std::uint32_t(v) >> 8) & 0xFF;
        const int x0 = std::clamp(x, minX, maxX), x1 = std::clamp(x + 1, minX, maxX);
        const std::uint8_t* r0 = data + std::size_t(std::clamp(y, minY, maxY)) * width * 4;
        const std::uint8_t* r1 = data + std::size_t(std::clamp(y + 1, minY, maxY)) * width * 4;
        // Vertical first, then horizontal. Each lerp truncates, so swapping the order would change
        // bytes and break the match with bilinearInside and the SSE2 run.
        const std::uint32_t left = lerp(load(r0 + x0 * 4), load(r1 + x0 * 4), fy);
        const std::uint32_t right = lerp(load(r0 + x1 * 4), load(r1 + x1 * 4), fy);
        return lerp(left, right, fx);
    }
    // The same where all four taps are known to lie inside the rectangle.
    [[gnu::always_inline]] std::uint32_t bilinearInside(int u, int v) const {
        const std::uint32_t fx = (std::uint32_t(u) >> 8) & 0xFF, fy = (std::uint32_t(v) >> 8) & 0xFF;
        // Reads the right and lower neighbours unclamped; only steps that insideSteps accepted may
        // come here.
        const std::uint8_t* p = data + (std::size_t(v >> 16) * width + (u >> 16)) * 4;
        const std::uint8_t* q = p + std::size_t(width) * 4;
        return lerp(lerp(load(p), load(q), fy), lerp(load(p + 4), load(q + 4), fy), fx);
    }
    std::uint32_t nearest(int u, int v) const { return at(u >> 16, v >> 16); }

    // The steps i of [0, n) at which both bilinear taps of (u + i du, v + i dv)
    // lie inside the rectangle: [a, b).
    void insideSteps(int u, int v, int du, int dv, int n, int& a, int& b) const {
        a = 0;
        b = n;
        // The upper limit stops just short of the last texel, because the second tap sits one
        // further on. With maxX = 7 the last position is 458751, whose taps are 6 and 7; exactly
        // 7.0 would already need texel 8.
        narrow(u, du, std::int64_t(minX) << 16, (std::int64_t(maxX) << 16) - 1, a, b);
        narrow(v, dv, std::int64_t(minY) << 16, (std::int64_t(maxY) << 16) - 1, a, b);
        // Ordering 0 <= a <= b <= n lets spriteRow cut the row into three pieces that cover each
        // pixel exactly once, even when no step is inside.
        a = std::clamp(a, 0, n);
        b = std::clamp(b, a, n);
    }
    static void narrow(std::int64_t start, std::int64_t step, std::int64_t lo, std::int64_t hi, int& a, int& b) {
        // lo <= start + step * i <= hi
        if (step == 0) {
            if (start < lo || start > hi) b = a;
            return;
        }
        // Integer division truncates towards zero, so both helpers correct by the signs: -3 / 2 is
        // -1, right for the ceiling, but the floor must be -2.
        auto ceilDiv = [](std::int64_t p, std::int64_t q) { return p / q + ((p % q != 0) && ((p < 0) == (q < 0))); };
        auto floorDiv = [](std::int64_t p, std::int64_t q) { return p / q - ((p % q != 0) && ((p < 0) != (q < 0))); };
        std::int64_t first, last;
        // Example: start = -65536, step = 32768, lo = 0, hi = 196607 gives first = 2 and last = 7,
        // so [2, 8). A negative step swaps the roles of lo and hi.
        if (step > 0) {
            first = ceilDiv(lo - start, step);
            last = floorDiv(hi - start, step);
        } else {
            first = ceilDiv(hi - start, step);
            last = floorDiv(lo - start, step);
        }
        a = int(std::max<std::int64_t>(a, first));
        b = int(std::min<std::int64_t>(b, last + 1));
    }
};

// Straight tint and opacity applied to a premultiplied texel.
struct Tint {
    unsigned k[4];  // per-channel factors 0..255
    // Colour factors already include the opacity: {255, 128, 0, 128} becomes {128, 64, 0, 128}. No
    // colour factor exceeds the alpha factor, so a tinted texel stays premultiplied as over()
    // needs. The factors are also the premultiplied colour of a solid quad.
    explicit Tint(const std::uint8_t c[4]) : k{div255(c[0] * c[3]), div255(c[1] * c[3]), div255(c[2] * c[3]), c[3]} {}
    bool identity() const { return k[0] == 255 && k[1] == 255 && k[2] == 255 && k[3] == 255; }
    std::uint32_t apply(std::uint32_t p) const {
        return pack(div255(channel(p, 0) * k[0]), div255(channel(p, 1) * k[1]), div255(channel(p, 2) * k[2]),
                    div255(channel(p, 3) * k[3]));
    }
};

// Pixels x of row y whose centres lie inside the quad, within [lo, hi).
// The quad is 0 <= s < 1 and 0 <= t < 1 with s, t affine in the pixel centre.
bool span(const Op& op, int y, int lo, int hi, int& xa, int& xb) {
    // The clip only sets the starting range; the limits depend on the op and the row alone, so
    // clipping cannot change which pixels are covered.
    const double cy = y + 0.5;
    double a = lo, b = hi;
    auto limit = [&](double m, double k) {
        // value at pixel x: m * x + k
        if (m > 0) {
            a = std::max(a, std::ceil(-k / m));
            b = std::min(b, std::ceil((1 - k) / m));
        } else if (m < 0) {
            a = std::max(a, std::floor((1 - k) / m) + 1);
            b = std::min(b, std::floor(-k / m) + 1);
        } else if (!(k >= 0 && k < 1)) {
            b = a;
        }
    };
    limit(op.sX, op.sX * 0.5 + op.sY * cy + op.s0);
    limit(op.tX, op.tX * 0.5 + op.tY * cy + op.t0);
    // Tested before the casts: the quotients can be far outside int, but once a < b holds both lie
    // within [lo, hi].
    if (!(a < b)) return false;
    xa = int(a);
    xb = int(b);
    return true;
}

// 16.16 sample position of the centre of pixel (x, y) and its step along x.
// Stepped from the quad's left bound, so a pixel gets the same sample however
// the row was clipped (a partial read matches the full draw).
struct Stepper {
    int u, v, du, dv;
    Stepper(const Op& op, int x, int y) {
        const double cx = op.bounds.x0 + 0.5, cy = y + 0.5;
        du = int(std::lround(op.uX * 65536.0));
        dv = int(std::lround(op.vX * 65536.0));
        const std::int64_t steps = x - op.bounds.x0;
        // The row start at the quad's left bound is rounded once, then whole multiples of the
        // rounded du are added. Evaluating the map at x directly could round differently from one
        // clip to another.
        u = int(std::llround((op.uX * cx + op.uY * cy + op.u0) * 65536.0) + steps * du);
        v = int(std::llround((op.vX * cx + op.vY * cy + op.v0) * 65536.0) + steps * dv);
    }
    // Every sample of the row falls on a texel centre.
    bool aligned() const { return ((u | v) & 0xFF00) == 0 && ((du | dv) & 0xFFFF) == 0; }
};

// --- fast rows: standard routine, premultiplied blending, every channel written ---

void solidRow(std::uint8_t* p, int n, std::uint32_t src) {
    if ((src >> 24) == 255) {
        for (int i = 0; i < n; ++i) store(p + i * 4, src);
    } else if (src != 0) {
        // A source of zero would leave the destination as it is, hence the skip above.
        for (int i = 0; i < n; ++i) store(p + i * 4, over(src, load(p + i * 4)));
    }
}

template <bool Nearest, bool Tinted, bool Inside>
[[gnu::always_inline]] inline void spritePixels(std::uint8_t* p, int from, int to, const Texels& tex, const Tint& tint,
                                                const Stepper& st) {
    // Recomputed from `from`, with p still pointing at pixel 0 of the row, so pixel i gets the
    // same position whichever piece of the row draws it.
    int u = st.u + from * st.du, v = st.v + from * st.dv;
    for (int i = from; i < to; ++i, u += st.du, v += st.dv) {
        std::uint32_t s = Nearest ? tex.nearest(u, v) : Inside ? tex.bilinearInside(u, v) : tex.bilinear(u, v);
        if constexpr (Tinted) s = tint.apply(s);
        // Tested after tinting, since opacity can turn an opaque texel translucent.
        if ((s >> 24) == 255) {
            store(p + i * 4, s);
        } else if (s != 0) {
            store(p + i * 4, over(s, load(p + i * 4)));
        }
    }
}

#if defined(__SSE2__)
// The inside run with 16-bit lanes: the same arithmetic as the scalar code
// (vertical lerp, horizontal lerp, both truncating; rounded divisions by 255).
namespace vec {

[[gnu::always_inline]] inline __m128i div255(__m128i x) {
    // Multiplying by 257 and keeping the high half equals (y + (y >> 8)) >> 8 for y = x + 128, so
    // this rounds exactly like the scalar div255.
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

template <bool Tinted>
void insideRun(std::uint8_t* p, int from, int to, const Texels& tex, const Tint& tint, const Stepper& st) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i k = _mm_set_epi16(0, 0, 0, 0, short(tint.k[3]), short(tint.k[2]), short(tint.k[1]), short(tint.k[0]));
    const std::size_t rowBytes = std::size_t(tex.width) * 4;
    int u = st.u + from * st.du, v = st.v + from * st.dv;
    for (int i = from; i < to; ++i, u += st.du, v += st.dv) {
        const int fx = (u >> 8) & 0xFF, fy = (v >> 8) & 0xFF;
        const std::uint8_t* t = tex.data + std::size_t(v >> 16) * rowBytes + std::size_t(u >> 16) * 4;
        // Eight bytes fetch a texel and its right neighbour together, which is why only inside
        // steps are allowed.
        const __m128i top8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t));
        const __m128i bottom8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + rowBytes));
        // Four clear taps (premultiplied: all zero) leave the pixel as it is.
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(top8, bottom8), zero)) == 0xFFFF) continue;
        const __m128i top = _mm_unpacklo_epi8(top8, zero);
        const __m128i bottom = _mm_unpacklo_epi8(bottom8, zero);
        // [left texel | right texel], each lerped between its two rows.
        const __m128i column = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - fy))),
                                                            _mm_mullo_epi16(bottom, _mm_set1_epi16(short(fy)))),
                                              8);
        const __m128i weighted =
            _mm_mullo_epi16(column, _mm_set_epi16(short(fx), short(fx), short(fx), short(fx), short(256 - fx),
                                                  short(256 - fx), short(256 - fx), short(256 - fx)));
        // Adds the right texel's half onto the left's; the sum is at most 65280, so 16 bits
        // suffice. Only the low four lanes are the pixel from here on, and later tests and stores
        // ignore the rest.
        __m128i src = _mm_srli_epi16(_mm_add_epi16(weighted, _mm_srli_si128(weighted, 8)), 8);
        if constexpr (Tinted) src = div255(_mm_mullo_epi16(src, k));
        const int alpha = _mm_extract_epi16(src, 3);
        std::uint8_t* d = p + i * 4;
        if (alpha == 255) {
            store(d, std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(src, src))));
            continue;
        }
        // Truncation or a tint can reduce non-zero taps to nothing, so this catches what the first
        // test let through. The mask looks at the low four lanes only.
        if ((_mm_movemask_epi8(_mm_cmpeq_epi16(src, zero)) & 0xFF) == 0xFF) continue;
        const __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(load(d))), zero);
        const __m128i out = _mm_add_epi16(src, div255(_mm_mullo_epi16(dst, _mm_set1_epi16(short(255 - alpha)))));
        store(d, std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(out, out))));
    }
}

}  // namespace vec
#endif

template <bool Tinted> void spriteRow(std::uint8_t* p, int n, const Texels& tex, const Tint& tint, const Stepper& st) {
    // With zero weights bilinear would return its first tap, so reading that one texel gives the
    // same bytes with fewer loads.
    if (st.aligned()) {
        spritePixels<true, Tinted, false>(p, 0, n, tex, tint, st);
        return;
    }
    // Clamped taps only where the samples reach the rectangle's edge.
    int a, b;
    tex.insideSteps(st.u, st.v, st.du, st.dv, n, a, b);
    spritePixels<false, Tinted, false>(p, 0, a, tex, tint, st);
#if defined(__SSE2__)
    vec::insideRun<Tinted>(p, a, b, tex, tint, st);
#else
    spritePixels<false, Tinted, true>(p, a, b, tex, tint, st);
#endif
    spritePixels<false, Tinted, false>(p, b, n, tex, tint, st);
}

// --- the general path: any routine, blend factors and colour mask ---

inline unsigned factor(BlendFactor f, unsigned sa, unsigned da) {
    // Factors use 0..255 for 0..1, the scale div255 divides out again.
    switch (f) {
        case BlendFactor::ZERO:
            return 0;
        case BlendFactor::ONE:
            return 255;
        case BlendFactor::SRC_ALPHA:
            return sa;
        case BlendFactor::ONE_MINUS_SRC_ALPHA:
            return 255 - sa;
        case BlendFactor::DST_ALPHA:
            return da;
        case BlendFactor::ONE_MINUS_DST_ALPHA:
            return 255 - da;
    }
    return 0;
}

std::uint32_t blendGeneral(const Op& op, std::uint32_t s, std::uint32_t d) {
    const unsigned sa = s >> 24, da = d >> 24;
    const unsigned fs = factor(op.blend.src, sa, da), fd = factor(op.blend.dst, sa, da);
    std::uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        // Source 200 at factor 128 gives 100, destination 100 at factor 127 gives 50, so 150 is
        // written. Additive factors can pass 255, and without the min the excess would run into
        // the next channel. A masked channel keeps its old value.
        const unsigned dc = channel(d, c);
        const unsigned v = op.mask[c] ? std::min(255u, div255(channel(s, c) * fs) + div255(dc * fd)) : dc;
        out |= v << (8 * c);
    }
    return out;
}

// Per-draw state of the general path, built once and shared by its rows. It refers to the op,
// which must outlive it.
struct GeneralSource {
    const Op& op;
    Texels tex;
    Tint tint;
    std::uint32_t solid;
    // Filled only for Blur, up to blurSamples entries per axis, which must therefore not exceed
    // 64.
    int blurOffsets[2][64];  // 16.16 offsets of the blur samples along x and y

    explicit GeneralSource(const Op& o) : op(o), tex{}, tint(o.color), solid(0) {
        if (!op.texture) {
            const Tint t(op.color);
            solid = pack(t.k[0], t.k[1], t.k[2], t.k[3]);
            return;
        }
        tex = Texels::of(op);
        if (op.routine == Routine::Blur) {
            const int n = op.blurSamples;
            for (int i = 0; i < n; ++i) {
                // Spreads samples evenly from -1 to 1 times the step: n = 5 and blurStepX = 2 give
                // offsets of -2, -1, 0, 1 and 2 texels. A single sample sits at the centre,
                // avoiding a division by zero.
                const double k = n > 1 ? -1.0 + 2.0 * i / (n - 1) : 0.0;
                blurOffsets[0][i] = int(std::lround(k * op.blurStepX * 65536.0));
                blurOffsets[1][i] = int(std::lround(k * op.blurStepY * 65536.0));
            }
        }
    }

    // The result is tinted for Sprite and Blur, while SolidColour takes only alpha from the
    // texture and ignores the tint.
    std::uint32_t at(int u, int v) const {
        if (!op.texture) return solid;
        switch (op.routine) {
            case Routine::Sprite:
                return tint.apply(tex.bilinear(u, v));
            case Routine::SolidColour: {
                // Straight colour, as the program computes it: the blend
                // function is what brings in the alpha.
                const unsigned a = tex.bilinear(u, v) >> 24;
                return pack(unsigned(op.solidRed), 0, unsigned(op.solidBlue), a);
            }
            case Routine::Blur: {
                const int n = op.blurSamples;
                unsigned sum[4] = {0, 0, 0, 0};
                for (int j = 0; j < n; ++j)
                    for (int i = 0; i < n; ++i) {
                        const std::uint32_t s = tex.bilinear(u + blurOffsets[0][i], v + blurOffsets[1][j]);
                        for (int c = 0; c < 4; ++c) sum[c] += channel(s, c);
                    }
                // Adding half the count rounds the mean to nearest: for n = 2, a sum of 6 gives (6
                // + 2) / 4 = 2. The tint is applied once, after averaging.
                const unsigned count = unsigned(n * n), half = count / 2;
                return tint.apply(pack((sum[0] + half) / count, (sum[1] + half) / count, (sum[2] + half) / count,
                                       (sum[3] + half) / count));
            }
        }
        return 0;
    }
};

void generalRow(std::uint8_t* p, int n, const GeneralSource& src, Stepper st) {
    int u = st.u, v = st.v;
    // Clear source pixels are not skipped, because a destination factor such as ZERO changes the
    // target even where the source is empty.
    for (int i = 0; i < n; ++i, u += st.du, v += st.dv)
        store(p + i * 4, blendGeneral(src.op, src.at(u, v), load(p + i * 4)));
}

}  // namespace

void draw(const Op& op, const View& view, const IRect& clipIn) {
    const IRect clip = clipIn.intersect(op.bounds);
    if (clip.empty()) return;
    // The fast rows hard-wire this blend and write whole pixels, so another blend or a single
    // masked channel must take the general path.
    const bool standard =
        op.blend == BlendFunc::ALPHA_PREMULTIPLIED && op.mask[0] && op.mask[1] && op.mask[2] && op.mask[3];
    const bool textured = bool(op.texture);

    if (standard && (!textured || op.routine == Routine::Sprite)) {
        const Tint tint(op.color);
        const std::uint32_t solid = pack(tint.k[0], tint.k[1], tint.k[2], tint.k[3]);
        // The default has a null pointer, which is never read: untextured rows finish in solidRow.
        const Texels tex = textured ? Texels::of(op) : Texels{};
        const bool tinted = !tint.identity();
        for (int y = clip.y0; y < clip.y1; ++y) {
            int xa, xb;
            if (!span(op, y, clip.x0, clip.x1, xa, xb)) continue;
            // Offsets are relative to the view's origin: two rows up and three pixels right with a
            // stride of 400 is byte 812.
            std::uint8_t* p = view.data + std::ptrdiff_t(y - view.originY) * view.stride + (xa - view.originX) * 4;
            if (!textured) {
                solidRow(p, xb - xa, solid);
                continue;
            }
            const Stepper st(op, xa, y);
            if (tinted)
                spriteRow<true>(p, xb - xa, tex, tint, st);
            else
                spriteRow<false>(p, xb - xa, tex, tint, st);
        }
        return;
    }

    // Built outside the loop, as the blur offsets and tint are the same for every row.
    const GeneralSource src(op);
    for (int y = clip.y0; y < clip.y1; ++y) {
        int xa, xb;
        if (!span(op, y, clip.x0, clip.x1, xa, xb)) continue;
        std::uint8_t* p = view.data + std::ptrdiff_t(y - view.originY) * view.stride + (xa - view.originX) * 4;
        generalRow(p, xb - xa, src, Stepper(op, xa, y));
    }
}

}  // namespace stage::raster
