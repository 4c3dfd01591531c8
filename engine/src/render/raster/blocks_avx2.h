#pragma once
// The block backend on AVX2: eight pixels. As the 256-bit unpacks work
// within 128-bit halves, a Wide block holds pixels 0-1 and 4-5 in `lo`, 2-3
// and 6-7 in `hi`; narrow() puts them back in order.
//
// Compiled into its own file with -mavx2: it includes no header with inline
// functions of external linkage, so no AVX2 copy of one can be picked up by
// code that runs on machines without it.

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "span_kernels.h"

namespace stage::raster {
namespace {

struct Avx2Blocks {
    static constexpr int N = 8;
    using Raw = __m256i;
    struct Wide {
        __m256i lo, hi;
    };
    using Lanes = __m256i;
    using Weight = __m256i;
    struct Consts {
        __m256i tint, keep;
    };

    static __m256i splat4(const std::uint8_t c[4]) {
        std::int32_t v;
        std::memcpy(&v, c, 4);
        return _mm256_set1_epi32(v);
    }
    static Consts consts(const SpanSource& s) {
        return {_mm256_unpacklo_epi8(splat4(s.tint), _mm256_setzero_si256()), splat4(s.keep)};
    }
    static Raw load(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void store(std::uint8_t* p, Raw r) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), r); }
    static Raw splat(const std::uint8_t c[4]) { return splat4(c); }
    static Raw reversed(Raw r) { return _mm256_permutevar8x32_epi32(r, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0)); }
    static bool clear(Raw r) { return _mm256_testz_si256(r, r); }
    static __m256i alphaBytes() { return _mm256_set1_epi32(std::int32_t(0xFF000000u)); }
    static bool opaque(Raw r) { return _mm256_testc_si256(r, alphaBytes()); }
    static bool opaque(const Wide& w) {
        // Channels are at most 255 here: both alphas are 255 when their AND is.
        return _mm256_testc_si256(_mm256_and_si256(w.lo, w.hi), _mm256_set1_epi64x(0x00FF000000000000));
    }
    static Wide widen(Raw r) {
        const __m256i z = _mm256_setzero_si256();
        return {_mm256_unpacklo_epi8(r, z), _mm256_unpackhi_epi8(r, z)};
    }
    static Raw narrow(const Wide& w) { return _mm256_packus_epi16(w.lo, w.hi); }

    static __m256i div255(__m256i x) {
        return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
    }
    static __m256i alphas(__m256i x) {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    }
    static Wide tint(const Wide& w, const Consts& k) {
        return {div255(_mm256_mullo_epi16(w.lo, k.tint)), div255(_mm256_mullo_epi16(w.hi, k.tint))};
    }
    static __m256i over1(__m256i s, __m256i d) {
        const __m256i inv = _mm256_sub_epi16(_mm256_set1_epi16(255), alphas(s));
        return _mm256_add_epi16(s, div255(_mm256_mullo_epi16(d, inv)));
    }
    static Wide over(const Wide& s, const Wide& d) { return {over1(s.lo, d.lo), over1(s.hi, d.hi)}; }
    static __m256i add1(__m256i s, __m256i d) { return _mm256_add_epi16(div255(_mm256_mullo_epi16(s, alphas(s))), d); }
    static Wide add(const Wide& s, const Wide& d) { return {add1(s.lo, d.lo), add1(s.hi, d.hi)}; }
    static Raw keep(Raw out, Raw d, const Consts& k) {
        return _mm256_or_si256(_mm256_andnot_si256(k.keep, out), _mm256_and_si256(k.keep, d));
    }

    static Lanes lanes(std::int32_t start, std::int32_t step) {
        return _mm256_add_epi32(_mm256_set1_epi32(start),
                                _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(step)));
    }
    static Lanes lanesFrom(const std::int32_t* at) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(at)); }
    static Lanes step(Lanes l, Lanes by) { return _mm256_add_epi32(l, by); }

    // The 7-bit weights of eight positions, each repeated over a pixel's four
    // channels, in the order of a Wide block.
    static void weights(Lanes pos, __m256i& lo, __m256i& hi) {
        __m256i f = _mm256_and_si256(_mm256_srli_epi32(pos, 9), _mm256_set1_epi32(0x7F));
        f = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
        lo = _mm256_unpacklo_epi32(f, f);
        hi = _mm256_unpackhi_epi32(f, f);
    }
    static Weight weight(int f) { return _mm256_set1_epi16(short(f)); }
    // a + (b - a) * f / 128 on 16-bit lanes: rounded down the texture,
    // rounded down across it (pixel_math.h).
    static __m256i lerpDown(__m256i a, __m256i b, __m256i f) {
        const __m256i d = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(b, a), f), _mm256_set1_epi16(64));
        return _mm256_add_epi16(a, _mm256_srai_epi16(d, 7));
    }
    static __m256i lerpAcross(__m256i a, __m256i b, __m256i f) {
        return _mm256_add_epi16(a, _mm256_srai_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(b, a), f), 7));
    }
    static bool vertical(Raw t, Raw b, Weight fy, Wide& out) {
        const __m256i any = _mm256_or_si256(t, b);
        if (_mm256_testz_si256(any, any)) return false;
        const Wide wt = widen(t), wb = widen(b);
        out.lo = lerpDown(wt.lo, wb.lo, fy);
        out.hi = lerpDown(wt.hi, wb.hi, fy);
        return true;
    }

    static bool affine(const std::uint8_t* texels, std::size_t rowBytes, Lanes u, Lanes v, Wide& out) {
        const __m256i index = _mm256_add_epi32(
            _mm256_mullo_epi32(_mm256_srai_epi32(v, 16), _mm256_set1_epi32(std::int32_t(rowBytes / 4))),
            _mm256_srai_epi32(u, 16));
        alignas(32) std::int32_t at[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
        // Each quadword is one pixel's [left, right] taps of a row; pixels
        // 0, 1, 4, 5 go to `lo`, 2, 3, 6, 7 to `hi`. Loads beat gathers here.
        const auto taps = [&](int a, int b, int c, int d, std::size_t row) {
            const auto q = [&](int i) { return texels + std::size_t(at[i]) * 4 + row; };
            const __m128i ab =
                _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(q(a)))),
                                              reinterpret_cast<const double*>(q(b))));
            const __m128i cd =
                _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(q(c)))),
                                              reinterpret_cast<const double*>(q(d))));
            return _mm256_inserti128_si256(_mm256_castsi128_si256(ab), cd, 1);
        };
        const __m256i topLo = taps(0, 1, 4, 5, 0), topHi = taps(2, 3, 6, 7, 0);
        const __m256i bottomLo = taps(0, 1, 4, 5, rowBytes), bottomHi = taps(2, 3, 6, 7, rowBytes);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(topLo, topHi), _mm256_or_si256(bottomLo, bottomHi));
        if (_mm256_testz_si256(any, any)) return false;
        __m256i fxLo, fxHi, fyLo, fyHi;
        weights(u, fxLo, fxHi);
        weights(v, fyLo, fyHi);
        const auto pixels = [](__m256i t, __m256i b, __m256i fx, __m256i fy) {
            const __m256i z = _mm256_setzero_si256();
            // [left a, left b, right a, right b] in each half
            t = _mm256_shuffle_epi32(t, _MM_SHUFFLE(3, 1, 2, 0));
            b = _mm256_shuffle_epi32(b, _MM_SHUFFLE(3, 1, 2, 0));
            const __m256i left = lerpDown(_mm256_unpacklo_epi8(t, z), _mm256_unpacklo_epi8(b, z), fy);
            const __m256i right = lerpDown(_mm256_unpackhi_epi8(t, z), _mm256_unpackhi_epi8(b, z), fy);
            return lerpAcross(left, right, fx);
        };
        out.lo = pixels(topLo, bottomLo, fxLo, fyLo);
        out.hi = pixels(topHi, bottomHi, fxHi, fyHi);
        return true;
    }

    static bool scaled(const std::uint8_t* columns, Lanes u, Wide& out) {
        // The block's columns lie within 16 of its first one (steps of at
        // most 2 texels): picked from two registers of eight by permutes.
        const __m256i index = _mm256_srai_epi32(u, 16);
        const int a = _mm256_cvtsi256_si32(index), b = _mm256_extract_epi32(index, 7);
        const int first = a < b ? a : b;
        const __m256i at = _mm256_sub_epi32(index, _mm256_set1_epi32(first));
        const __m256i far = _mm256_cmpgt_epi32(at, _mm256_set1_epi32(7));
        const std::uint8_t* base = columns + std::size_t(first) * 4;
        const auto pick = [&](const std::uint8_t* p) {
            return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(load(p), at),
                                      _mm256_permutevar8x32_epi32(load(p + 32), at), far);
        };
        const Raw l = pick(base), r = pick(base + 4);
        const __m256i any = _mm256_or_si256(l, r);
        if (_mm256_testz_si256(any, any)) return false;
        __m256i fxLo, fxHi;
        weights(u, fxLo, fxHi);
        const Wide wl = widen(l), wr = widen(r);
        out.lo = lerpAcross(wl.lo, wr.lo, fxLo);
        out.hi = lerpAcross(wl.hi, wr.hi, fxHi);
        return true;
    }

    static bool shifted(const std::uint8_t* columns, Weight fx, Wide& out) {
        const Raw l = load(columns), r = load(columns + 4);
        const __m256i any = _mm256_or_si256(l, r);
        if (_mm256_testz_si256(any, any)) return false;
        const Wide wl = widen(l), wr = widen(r);
        out.lo = lerpAcross(wl.lo, wr.lo, fx);
        out.hi = lerpAcross(wl.hi, wr.hi, fx);
        return true;
    }
};

}  // namespace
}  // namespace stage::raster
