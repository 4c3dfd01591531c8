/*
 * Runs the same steps as the portable block backend in 128-bit registers: samplers turn texels or
 * prepared columns into 16-bit channels, tint, over and add blend those, and narrow and store
 * write bytes. affine and affineClamped differ in how they fetch taps, then both hand them to
 * fromTaps; scaled and shifted read the planes that columns must have filled first. Each sampler
 * returns false, leaving its output untouched, when all its taps are zero. Intermediates are kept
 * inside 16 or 32 bits, which the multiply-adds and packs rely on.
 */
#pragma once
// The block backend on SSE2, the x86-64 baseline: four pixels. A Wide block
// holds pixels 0-1 and 2-3 in 16-bit lanes.

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "span_kernels.h"

namespace stage::raster {
namespace {

struct Sse2Blocks {
    static constexpr int N = 4;
    using Raw = __m128i;
    struct Wide {
        __m128i lo, hi;
    };
    using Lanes = __m128i;
    using Weight = __m128i;
    struct Consts {
        __m128i tint, keep;
    };

    static __m128i splat4(const std::uint8_t c[4]) {
        std::int32_t v;
        std::memcpy(&v, c, 4);
        return _mm_set1_epi32(v);
    }
    // The tint is widened to 16 bits for two pixels, to multiply either half of a Wide block; the
    // keep mask stays in bytes, as keep() works on packed pixels.
    static Consts consts(const SpanSource& s) {
        return {_mm_unpacklo_epi8(splat4(s.tint), _mm_setzero_si128()), splat4(s.keep)};
    }
    static Raw load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store(std::uint8_t* p, Raw r) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), r); }
    static Raw loadSome(const std::uint8_t* p, int n) {
        alignas(16) std::uint8_t b[16] = {};
        std::memcpy(b, p, std::size_t(n) * 4);
        return _mm_load_si128(reinterpret_cast<const __m128i*>(b));
    }
    static void storeSome(std::uint8_t* p, Raw r, int n) {
        alignas(16) std::uint8_t b[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(b), r);
        std::memcpy(p, b, std::size_t(n) * 4);
    }
    static Raw splat(const std::uint8_t c[4]) { return splat4(c); }
    static Raw reversed(Raw r) { return _mm_shuffle_epi32(r, _MM_SHUFFLE(0, 1, 2, 3)); }
    static bool clear(Raw r) { return _mm_movemask_epi8(_mm_cmpeq_epi8(r, _mm_setzero_si128())) == 0xFFFF; }
    // 0x8888 picks the mask bits of bytes 3, 7, 11 and 15, the four alphas.
    static bool opaque(Raw r) { return (_mm_movemask_epi8(_mm_cmpeq_epi8(r, _mm_set1_epi8(-1))) & 0x8888) == 0x8888; }
    static bool opaque(const Wide& w) {
        // Channels are at most 255 here: both alphas are 255 when their AND is.
        const __m128i a = _mm_and_si128(w.lo, w.hi);
        // Each 16-bit lane gives two mask bits; 0xC0C0 picks lanes 3 and 7, the alphas.
        return (_mm_movemask_epi8(_mm_cmpeq_epi16(a, _mm_set1_epi16(255))) & 0xC0C0) == 0xC0C0;
    }
    static Wide widen(Raw r) {
        const __m128i z = _mm_setzero_si128();
        return {_mm_unpacklo_epi8(r, z), _mm_unpackhi_epi8(r, z)};
    }
    // Saturates: a sum of 300 from add() becomes 255. Lanes are read as signed, so one of 32768 or
    // more would become 0.
    static Raw narrow(const Wide& w) { return _mm_packus_epi16(w.lo, w.hi); }

    // x / 255 rounded to nearest, as (x + 128) * 257 >> 16: 127 gives 65535 >> 16 = 0 and 128
    // gives 65792 >> 16 = 1. The largest product of two channels, 255 * 255 = 65025, still leaves
    // room for the 128.
    static __m128i div255(__m128i x) {
        return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
    }
    // Copies lane 3 over lanes 0-3 and lane 7 over 4-7, so each channel meets its own pixel's
    // alpha.
    static __m128i alphas(__m128i x) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    }
    static Wide tint(const Wide& w, const Consts& k) {
        return {div255(_mm_mullo_epi16(w.lo, k.tint)), div255(_mm_mullo_epi16(w.hi, k.tint))};
    }
    static __m128i over1(__m128i s, __m128i d) {
        const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), alphas(s));
        return _mm_add_epi16(s, div255(_mm_mullo_epi16(d, inv)));
    }
    static Wide over(const Wide& s, const Wide& d) { return {over1(s.lo, d.lo), over1(s.hi, d.hi)}; }
    static __m128i add1(__m128i s, __m128i d) { return _mm_add_epi16(div255(_mm_mullo_epi16(s, alphas(s))), d); }
    static Wide add(const Wide& s, const Wide& d) { return {add1(s.lo, d.lo), add1(s.hi, d.hi)}; }
    static Raw keep(Raw out, Raw d, const Consts& k) {
        return _mm_or_si128(_mm_andnot_si128(k.keep, out), _mm_and_si128(k.keep, d));
    }

    static Lanes lanes(std::int32_t start, std::int32_t step) {
        const auto at = [&](int i) { return std::int32_t(start + std::int64_t(step) * i); };
        return _mm_setr_epi32(at(0), at(1), at(2), at(3));
    }
    // An aligned load: the array must start on a 16-byte boundary.
    static Lanes lanesFrom(const std::int32_t* at) { return _mm_load_si128(reinterpret_cast<const __m128i*>(at)); }
    static Lanes step(Lanes l, Lanes by) { return _mm_add_epi32(l, by); }

    // The 7-bit weights of four positions, each repeated over a pixel's four
    // channels: pixels 0-1 and 2-3.
    static void weights(Lanes pos, __m128i& w01, __m128i& w23) {
        // Keeps the top 7 of the 16 fraction bits: half a texel, 0x8000, gives 64. The OR below
        // copies the weight into both 16-bit halves, and the unpacks double that to four channels.
        __m128i f = _mm_and_si128(_mm_srli_epi32(pos, 9), _mm_set1_epi32(0x7F));
        f = _mm_or_si128(f, _mm_slli_epi32(f, 16));
        w01 = _mm_unpacklo_epi32(f, f);
        w23 = _mm_unpackhi_epi32(f, f);
    }
    // The horizontal weights as multiply-add pairs (128 - f, f) of four positions.
    static __m128i pairs(Lanes pos) {
        const __m128i f = _mm_and_si128(_mm_srli_epi32(pos, 9), _mm_set1_epi32(0x7F));
        return _mm_or_si128(_mm_sub_epi32(_mm_set1_epi32(128), f), _mm_slli_epi32(f, 16));
    }
    template <int I> static __m128i pairOf(__m128i pairs) { return _mm_shuffle_epi32(pairs, I * 0x55); }
    static Weight weight(int f) { return _mm_set1_epi16(short(f)); }
    using Pair = __m128i;
    static Pair pair(int f) { return _mm_set1_epi32((128 - f) | (f << 16)); }

    // a + (b - a) * f / 128 rounded down, on 16-bit lanes.
    static __m128i lerp7(__m128i a, __m128i b, __m128i f) {
        // The product stays within 255 * 127 = 32385, so signed 16-bit lanes hold it. The
        // arithmetic shift rounds down for falling values too: a = 10, b = 5, f = 64 gives -320 >>
        // 7 = -3, so 7.
        return _mm_add_epi16(a, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(b, a), f), 7));
    }
    // a * 128 + (b - a) * f: the exact 15-bit vertical step.
    static __m128i down15(__m128i a, __m128i b, __m128i f) {
        // At most 255 * 128 = 32640, which still fits a signed lane, as the multiply-add in
        // across15 needs. From 200 to 100 at f = 32: 25600 - 3200 = 22400, or 175 * 128.
        return _mm_add_epi16(_mm_slli_epi16(a, 7), _mm_mullo_epi16(_mm_sub_epi16(b, a), f));
    }
    // Two pixels' exact left and right values (15 bits) lerped across by
    // their weight pairs and rounded down: [pixel a, pixel b] in 16-bit lanes.
    static __m128i across15(__m128i left, __m128i right, __m128i pa, __m128i pb) {
        // left * (128 - f) + right * f is at most 32640 * 128, well inside 32 bits; shifting by 14
        // removes both factors of 128 at once, so rounding happens only here.
        const __m128i a = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(left, right), pa), 14);
        const __m128i b = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(left, right), pb), 14);
        return _mm_packs_epi32(a, b);
    }
    // Channels [R G] and [B A] of two pixels each, 32 bits per channel,
    // regrouped as [R G B A] per pixel in 16-bit lanes.
    static __m128i regroup(__m128i rg, __m128i ba) {
        // The pack yields [RG a, RG b, BA a, BA b]; the shuffle swaps the middle two so that each
        // pixel's channels are adjacent.
        return _mm_shuffle_epi32(_mm_packs_epi32(rg, ba), _MM_SHUFFLE(3, 1, 2, 0));
    }
    static bool anyBits(__m128i a) { return _mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_setzero_si128())) != 0xFFFF; }

    static bool vertical(Raw t, Raw b, Weight fy, Wide& out) {
        if (!anyBits(_mm_or_si128(t, b))) return false;
        const Wide wt = widen(t), wb = widen(b);
        out.lo = lerp7(wt.lo, wb.lo, fy);
        out.hi = lerp7(wt.hi, wb.hi, fy);
        return true;
    }

    static bool affine(const std::uint8_t* texels, std::size_t rowBytes, Lanes u, Lanes v, Wide& out) {
        // Texel index y * width + x in one multiply-add of 16-bit halves.
        const __m128i pair = _mm_or_si128(_mm_srai_epi32(v, 16), _mm_slli_epi32(_mm_srai_epi32(u, 16), 16));
        // Computes y * width + x * 1: y = 3, x = 5, width 64 gives 197. The halves are signed
        // 16-bit, so the width must stay below 32768, and y must not be negative, or its sign bits
        // would overwrite x.
        const __m128i index = _mm_madd_epi16(pair, _mm_set1_epi32(std::int32_t(rowBytes / 4) | (1 << 16)));
        alignas(16) std::int32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
        const auto taps = [&](int i, std::size_t row) {
            // Eight bytes hold the texel and its right neighbour, read unclamped, and the row
            // below is read as well, so both must be readable.
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + std::size_t(at[i]) * 4 + row));
        };
        // Two pixels' [left, right] taps of one row.
        return fromTaps(_mm_unpacklo_epi64(taps(0, 0), taps(1, 0)), _mm_unpacklo_epi64(taps(2, 0), taps(3, 0)),
                        _mm_unpacklo_epi64(taps(0, rowBytes), taps(1, rowBytes)),
                        _mm_unpacklo_epi64(taps(2, rowBytes), taps(3, rowBytes)), u, v, out);
    }

    // SSE2 has neither 32-bit min and max nor a gather, so positions are clamped and fetched one
    // pixel at a time.
    static bool affineClamped(const SpanSource& s, Lanes u, Lanes v, Wide& out) {
        alignas(16) std::int32_t us[4], vs[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(us), u);
        _mm_store_si128(reinterpret_cast<__m128i*>(vs), v);
        const auto clamp = [](int a, int lo, int hi) { return a < lo ? lo : a > hi ? hi : a; };
        std::int32_t t[4][4];  // [pixel][top left, top right, bottom left, bottom right]
        for (int i = 0; i < 4; ++i) {
            const int x = us[i] >> 16, y = vs[i] >> 16;
            const int x0 = clamp(x, s.minX, s.maxX), x1 = clamp(x + 1, s.minX, s.maxX);
            const std::uint8_t* r0 = s.texels + std::size_t(clamp(y, s.minY, s.maxY)) * s.rowBytes;
            const std::uint8_t* r1 = s.texels + std::size_t(clamp(y + 1, s.minY, s.maxY)) * s.rowBytes;
            std::memcpy(&t[i][0], r0 + std::size_t(x0) * 4, 4);
            std::memcpy(&t[i][1], r0 + std::size_t(x1) * 4, 4);
            std::memcpy(&t[i][2], r1 + std::size_t(x0) * 4, 4);
            std::memcpy(&t[i][3], r1 + std::size_t(x1) * 4, 4);
        }
        return fromTaps(_mm_setr_epi32(t[0][0], t[0][1], t[1][0], t[1][1]),
                        _mm_setr_epi32(t[2][0], t[2][1], t[3][0], t[3][1]),
                        _mm_setr_epi32(t[0][2], t[0][3], t[1][2], t[1][3]),
                        _mm_setr_epi32(t[2][2], t[2][3], t[3][2], t[3][3]), u, v, out);
    }

    // Samples at (u, v) from each pixel's [left, right] taps of the top and
    // bottom rows, two pixels a register.
    static bool fromTaps(__m128i top01, __m128i top23, __m128i bottom01, __m128i bottom23, Lanes u, Lanes v,
                         Wide& out) {
        if (!anyBits(_mm_or_si128(_mm_or_si128(top01, top23), _mm_or_si128(bottom01, bottom23)))) return false;
        __m128i fy01, fy23;
        weights(v, fy01, fy23);
        const __m128i px = pairs(u);
        const auto pixels = [](__m128i top, __m128i bottom, __m128i fy, __m128i pa, __m128i pb) {
            const __m128i z = _mm_setzero_si128();
            // [left a, left b, right a, right b]
            top = _mm_shuffle_epi32(top, _MM_SHUFFLE(3, 1, 2, 0));
            bottom = _mm_shuffle_epi32(bottom, _MM_SHUFFLE(3, 1, 2, 0));
            // Left taps of both pixels are now in the low half, right taps in the high half.
            // Blending down first turns four taps into an exact left and right value per channel,
            // which across15 then combines.
            const __m128i left = down15(_mm_unpacklo_epi8(top, z), _mm_unpacklo_epi8(bottom, z), fy);
            const __m128i right = down15(_mm_unpackhi_epi8(top, z), _mm_unpackhi_epi8(bottom, z), fy);
            return across15(left, right, pa, pb);
        };
        out.lo = pixels(top01, bottom01, fy01, pairOf<0>(px), pairOf<1>(px));
        out.hi = pixels(top23, bottom23, fy23, pairOf<2>(px), pairOf<3>(px));
        return true;
    }

    // Far: steps may pass a texel (unused: every sample reads its own taps).
    template <bool Far> static bool scaled(const Columns& k, Lanes u, Wide& out) {
        alignas(16) std::int32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_srai_epi32(u, 16));
        // A plane's [left, right] entries of pixel i, regrouped as [l0 r0 l1 r1] channels.
        const auto plane = [&](const std::uint32_t* p, int i) {
            // One 8-byte load takes entries x and x + 1 of the plane, so the entry after the last
            // one sampled must be readable.
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + at[i]));
        };
        __m128i rg[4], ba[4], any = _mm_setzero_si128();
        for (int i = 0; i < 4; ++i) {
            rg[i] = plane(k.rg, i);
            ba[i] = plane(k.ba, i);
            any = _mm_or_si128(any, _mm_or_si128(rg[i], ba[i]));
        }
        if (!anyBits(any)) return false;
        const __m128i px = pairs(u);
        // Pixel i's channels as [l r] pairs for one multiply-add.
        const auto pixel = [&](int i, __m128i p) {
            // After the shuffles the lanes hold left and right side by side for R, G, B and A in
            // turn, so each 32-bit sum is one finished channel.
            const __m128i both = _mm_unpacklo_epi64(_mm_shufflelo_epi16(rg[i], _MM_SHUFFLE(3, 1, 2, 0)),
                                                    _mm_shufflelo_epi16(ba[i], _MM_SHUFFLE(3, 1, 2, 0)));
            return _mm_srai_epi32(_mm_madd_epi16(both, p), 14);
        };
        out.lo = _mm_packs_epi32(pixel(0, pairOf<0>(px)), pixel(1, pairOf<1>(px)));
        out.hi = _mm_packs_epi32(pixel(2, pairOf<2>(px)), pixel(3, pairOf<3>(px)));
        return true;
    }

    static bool shifted(const Columns& k, Pair fx, Wide& out) {
        const auto at = [](const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
        // Loads one entry apart line up each left value with its right neighbour, so a block reads
        // entries 0 to 4 of each plane.
        const __m128i lrg = at(k.rg), rrg = at(k.rg + 1), lba = at(k.ba), rba = at(k.ba + 1);
        if (!anyBits(_mm_or_si128(_mm_or_si128(lrg, rrg), _mm_or_si128(lba, rba)))) return false;
        const auto across = [&](__m128i l, __m128i r, bool high) {
            const __m128i x = high ? _mm_unpackhi_epi16(l, r) : _mm_unpacklo_epi16(l, r);
            return _mm_srai_epi32(_mm_madd_epi16(x, fx), 14);
        };
        out.lo = regroup(across(lrg, rrg, false), across(lba, rba, false));
        out.hi = regroup(across(lrg, rrg, true), across(lba, rba, true));
        return true;
    }

    static void columns(const Columns& out, const std::uint8_t* top, const std::uint8_t* bottom, int n, int fy) {
        const __m128i z = _mm_setzero_si128(), f = _mm_set1_epi16(short(fy));
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            const __m128i t = load(top + 4 * i), b = load(bottom + 4 * i);
            // Texels 0-1 and 2-3 as 32-bit [RG BA] pairs, regrouped into the planes.
            const __m128i lo =
                _mm_shuffle_epi32(down15(_mm_unpacklo_epi8(t, z), _mm_unpacklo_epi8(b, z), f), _MM_SHUFFLE(3, 1, 2, 0));
            const __m128i hi =
                _mm_shuffle_epi32(down15(_mm_unpackhi_epi8(t, z), _mm_unpackhi_epi8(b, z), f), _MM_SHUFFLE(3, 1, 2, 0));
            // lo holds [RG0 RG1 BA0 BA1] and hi the same for texels 2-3, so the low quadwords form
            // the rg plane and the high ones the ba plane.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out.rg + i), _mm_unpacklo_epi64(lo, hi));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out.ba + i), _mm_unpackhi_epi64(lo, hi));
        }
        // The remaining texels use the same formula in plain integers, so no load or store passes
        // n: n = 7 takes one round of four and three here.
        for (; i < n; ++i) {
            const std::uint8_t *t = top + 4 * i, *b = bottom + 4 * i;
            const auto channel = [&](int c) { return std::uint32_t(t[c] * 128 + (b[c] - t[c]) * fy); };
            out.rg[i] = channel(0) | channel(1) << 16;
            out.ba[i] = channel(2) | channel(3) << 16;
        }
    }
};

}  // namespace
}  // namespace stage::raster
