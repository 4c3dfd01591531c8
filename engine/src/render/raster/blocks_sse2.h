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
    static Consts consts(const SpanSource& s) {
        return {_mm_unpacklo_epi8(splat4(s.tint), _mm_setzero_si128()), splat4(s.keep)};
    }
    static Raw load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store(std::uint8_t* p, Raw r) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), r); }
    static Raw splat(const std::uint8_t c[4]) { return splat4(c); }
    static Raw reversed(Raw r) { return _mm_shuffle_epi32(r, _MM_SHUFFLE(0, 1, 2, 3)); }
    static bool clear(Raw r) { return _mm_movemask_epi8(_mm_cmpeq_epi8(r, _mm_setzero_si128())) == 0xFFFF; }
    static bool opaque(Raw r) { return (_mm_movemask_epi8(_mm_cmpeq_epi8(r, _mm_set1_epi8(-1))) & 0x8888) == 0x8888; }
    static bool opaque(const Wide& w) {
        // Channels are at most 255 here: both alphas are 255 when their AND is.
        const __m128i a = _mm_and_si128(w.lo, w.hi);
        return (_mm_movemask_epi8(_mm_cmpeq_epi16(a, _mm_set1_epi16(255))) & 0xC0C0) == 0xC0C0;
    }
    static Wide widen(Raw r) {
        const __m128i z = _mm_setzero_si128();
        return {_mm_unpacklo_epi8(r, z), _mm_unpackhi_epi8(r, z)};
    }
    static Raw narrow(const Wide& w) { return _mm_packus_epi16(w.lo, w.hi); }

    static __m128i div255(__m128i x) {
        return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
    }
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
    static Lanes lanesFrom(const std::int32_t* at) { return _mm_load_si128(reinterpret_cast<const __m128i*>(at)); }
    static Lanes step(Lanes l, Lanes by) { return _mm_add_epi32(l, by); }

    // The 7-bit weights of four positions, each repeated over a pixel's four
    // channels: pixels 0-1 and 2-3.
    static void weights(Lanes pos, __m128i& w01, __m128i& w23) {
        __m128i f = _mm_and_si128(_mm_srli_epi32(pos, 9), _mm_set1_epi32(0x7F));
        f = _mm_or_si128(f, _mm_slli_epi32(f, 16));
        w01 = _mm_unpacklo_epi32(f, f);
        w23 = _mm_unpackhi_epi32(f, f);
    }
    static Weight weight(int f) { return _mm_set1_epi16(short(f)); }
    // a + (b - a) * f / 128 on 16-bit lanes: rounded down the texture,
    // rounded down across it (pixel_math.h).
    static __m128i lerpDown(__m128i a, __m128i b, __m128i f) {
        const __m128i d = _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(b, a), f), _mm_set1_epi16(64));
        return _mm_add_epi16(a, _mm_srai_epi16(d, 7));
    }
    static __m128i lerpAcross(__m128i a, __m128i b, __m128i f) {
        return _mm_add_epi16(a, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(b, a), f), 7));
    }
    static bool anyBits(__m128i a) { return _mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_setzero_si128())) != 0xFFFF; }

    static bool vertical(Raw t, Raw b, Weight fy, Wide& out) {
        if (!anyBits(_mm_or_si128(t, b))) return false;
        const Wide wt = widen(t), wb = widen(b);
        out.lo = lerpDown(wt.lo, wb.lo, fy);
        out.hi = lerpDown(wt.hi, wb.hi, fy);
        return true;
    }

    static bool affine(const std::uint8_t* texels, std::size_t rowBytes, Lanes u, Lanes v, Wide& out) {
        // Texel index y * width + x in one multiply-add of 16-bit halves.
        const __m128i pair = _mm_or_si128(_mm_srai_epi32(v, 16), _mm_slli_epi32(_mm_srai_epi32(u, 16), 16));
        const __m128i index = _mm_madd_epi16(pair, _mm_set1_epi32(std::int32_t(rowBytes / 4) | (1 << 16)));
        alignas(16) std::int32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
        const auto taps = [&](int i, std::size_t row) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + std::size_t(at[i]) * 4 + row));
        };
        // Two pixels' [left, right] taps of one row.
        const __m128i top01 = _mm_unpacklo_epi64(taps(0, 0), taps(1, 0));
        const __m128i top23 = _mm_unpacklo_epi64(taps(2, 0), taps(3, 0));
        const __m128i bottom01 = _mm_unpacklo_epi64(taps(0, rowBytes), taps(1, rowBytes));
        const __m128i bottom23 = _mm_unpacklo_epi64(taps(2, rowBytes), taps(3, rowBytes));
        if (!anyBits(_mm_or_si128(_mm_or_si128(top01, top23), _mm_or_si128(bottom01, bottom23)))) return false;
        __m128i fx01, fx23, fy01, fy23;
        weights(u, fx01, fx23);
        weights(v, fy01, fy23);
        const auto pixels = [](__m128i top, __m128i bottom, __m128i fx, __m128i fy) {
            const __m128i z = _mm_setzero_si128();
            // [left 0, left 1, right 0, right 1]
            top = _mm_shuffle_epi32(top, _MM_SHUFFLE(3, 1, 2, 0));
            bottom = _mm_shuffle_epi32(bottom, _MM_SHUFFLE(3, 1, 2, 0));
            const __m128i left = lerpDown(_mm_unpacklo_epi8(top, z), _mm_unpacklo_epi8(bottom, z), fy);
            const __m128i right = lerpDown(_mm_unpackhi_epi8(top, z), _mm_unpackhi_epi8(bottom, z), fy);
            return lerpAcross(left, right, fx);
        };
        out.lo = pixels(top01, bottom01, fx01, fy01);
        out.hi = pixels(top23, bottom23, fx23, fy23);
        return true;
    }

    static bool scaled(const std::uint8_t* columns, Lanes u, Wide& out) {
        alignas(16) std::int32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_srai_epi32(u, 16));
        // Each load is one pixel's [left, right] columns.
        const auto pair = [&](int i) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(columns + std::size_t(at[i]) * 4));
        };
        const __m128i c01 = _mm_unpacklo_epi64(pair(0), pair(1)), c23 = _mm_unpacklo_epi64(pair(2), pair(3));
        if (!anyBits(_mm_or_si128(c01, c23))) return false;
        __m128i fx01, fx23;
        weights(u, fx01, fx23);
        const auto pixels = [](__m128i c, __m128i fx) {
            const __m128i z = _mm_setzero_si128();
            c = _mm_shuffle_epi32(c, _MM_SHUFFLE(3, 1, 2, 0));  // [left 0, left 1, right 0, right 1]
            return lerpAcross(_mm_unpacklo_epi8(c, z), _mm_unpackhi_epi8(c, z), fx);
        };
        out.lo = pixels(c01, fx01);
        out.hi = pixels(c23, fx23);
        return true;
    }

    static bool shifted(const std::uint8_t* columns, Weight fx, Wide& out) {
        const Raw l = load(columns), r = load(columns + 4);
        if (!anyBits(_mm_or_si128(l, r))) return false;
        const Wide wl = widen(l), wr = widen(r);
        out.lo = lerpAcross(wl.lo, wr.lo, fx);
        out.hi = lerpAcross(wl.hi, wr.hi, fx);
        return true;
    }
};

}  // namespace
}  // namespace stage::raster
