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
    // Pixels [0, n) of a block, n < 8, the rest zero: a masked load, no call
    // to memcpy at the end of every row.
    static Raw loadSome(const std::uint8_t* p, int n) {
        const __m256i m = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), m);
    }
    // Pixels [0, n) of r at p, n < 8: plain stores of four, two and one
    // pixels, as a masked store is slow on some machines.
    static void storeSome(std::uint8_t* p, Raw r, int n) {
        __m128i part = _mm256_castsi256_si128(r);
        if (n & 4) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), part);
            part = _mm256_extracti128_si256(r, 1);
            p += 16;
        }
        if (n & 2) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(p), part);
            part = _mm_srli_si128(part, 8);
            p += 8;
        }
        if (n & 1) {
            const std::int32_t last = _mm_cvtsi128_si32(part);
            std::memcpy(p, &last, 4);
        }
    }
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
    // The horizontal weights as multiply-add pairs (128 - f, f) of eight positions.
    static __m256i pairs(Lanes pos) {
        const __m256i f = _mm256_and_si256(_mm256_srli_epi32(pos, 9), _mm256_set1_epi32(0x7F));
        return _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(128), f), _mm256_slli_epi32(f, 16));
    }
    // Pair I of each half: pixels I and 4 + I.
    template <int I> static __m256i pairOf(__m256i pairs) { return _mm256_shuffle_epi32(pairs, I * 0x55); }
    // Byte pairs (128 - f, f) for maddubs: f in 1..127, so both fit a signed byte.
    static Weight weight(int f) { return _mm256_set1_epi16(short((128 - f) | (f << 8))); }
    using Pair = __m256i;
    static Pair pair(int f) { return _mm256_set1_epi32((128 - f) | (f << 16)); }

    // a * 128 + (b - a) * f: the exact 15-bit vertical step.
    static __m256i down15(__m256i a, __m256i b, __m256i f) {
        return _mm256_add_epi16(_mm256_slli_epi16(a, 7), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), f));
    }
    // Exact left and right values of pixels [a, b | c, d] lerped across by
    // the weight pairs of a | c and b | d, rounded down, in 16-bit lanes.
    static __m256i across15(__m256i left, __m256i right, __m256i pac, __m256i pbd) {
        const __m256i ac = _mm256_srai_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(left, right), pac), 14);
        const __m256i bd = _mm256_srai_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(left, right), pbd), 14);
        return _mm256_packs_epi32(ac, bd);
    }
    // Channels [R G] and [B A] of pixels a, b | c, d, 32 bits per channel,
    // regrouped as [R G B A] per pixel in 16-bit lanes.
    static __m256i regroup(__m256i rg, __m256i ba) {
        return _mm256_shuffle_epi32(_mm256_packs_epi32(rg, ba), _MM_SHUFFLE(3, 1, 2, 0));
    }
    // Both planes' [left | right] entries of eight pixels (pixel order) lerped across.
    static void acrossPlanes(__m256i lrg, __m256i rrg, __m256i lba, __m256i rba, __m256i pLo, __m256i pHi, Wide& out) {
        const auto half = [&](bool high, __m256i p) {
            const auto across = [&](__m256i l, __m256i r) {
                const __m256i x = high ? _mm256_unpackhi_epi16(l, r) : _mm256_unpacklo_epi16(l, r);
                return _mm256_srai_epi32(_mm256_madd_epi16(x, p), 14);
            };
            return regroup(across(lrg, rrg), across(lba, rba));
        };
        out.lo = half(false, pLo);
        out.hi = half(true, pHi);
    }

    // t (128 - f) + b f of each byte pair, then / 128: t + (b - t) f / 128
    // rounded down (px::lerp7).
    static __m256i lerpPairs(__m256i tb, __m256i w) { return _mm256_srli_epi16(_mm256_maddubs_epi16(tb, w), 7); }

    // fy: 1..127 (a row on texel centres is a copy).
    static bool vertical(Raw t, Raw b, Weight fy, Wide& out) {
        const __m256i any = _mm256_or_si256(t, b);
        if (_mm256_testz_si256(any, any)) return false;
        out.lo = lerpPairs(_mm256_unpacklo_epi8(t, b), fy);
        out.hi = lerpPairs(_mm256_unpackhi_epi8(t, b), fy);
        return true;
    }

    [[gnu::always_inline]] static inline bool affine(const std::uint8_t* texels, std::size_t rowBytes, Lanes u, Lanes v,
                                                     Wide& out) {
        const __m256i index = _mm256_add_epi32(
            _mm256_mullo_epi32(_mm256_srai_epi32(v, 16), _mm256_set1_epi32(std::int32_t(rowBytes / 4))),
            _mm256_srai_epi32(u, 16));
        const int first = _mm256_cvtsi256_si32(index);
        const __m256i offsets = _mm256_sub_epi32(index, _mm256_set1_epi32(first));
        const std::uint8_t* at = texels + std::ptrdiff_t(first) * 4;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(offsets, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))) == -1) {
            // Texels one apart, as a sprite turned a little reads them: four
            // loads of the same taps.
            return fromRows(load(at), load(at + 4), load(at + rowBytes), load(at + rowBytes + 4), u, v, out);
        }
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(offsets, _mm256_setr_epi32(0, -1, -2, -3, -4, -5, -6, -7))) == -1) {
            // The same, mirrored.
            return fromRows(reversed(load(at - 28)), reversed(load(at - 24)), reversed(load(at + rowBytes - 28)),
                            reversed(load(at + rowBytes - 24)), u, v, out);
        }
        // Each quadword is one pixel's [left, right] taps of a row; pixels
        // 0, 1, 4, 5 go to `lo`, 2, 3, 6, 7 to `hi`.
        __m256i topLo, topHi, bottomLo, bottomHi;
        {
            alignas(32) std::int32_t where[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(where), index);
            // Loads beat gathers here.
            const auto taps = [&](int a, int b, int c, int d, std::size_t row) {
                const auto q = [&](int i) { return texels + std::size_t(where[i]) * 4 + row; };
                const __m128i ab = _mm_castpd_si128(
                    _mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(q(a)))),
                                 reinterpret_cast<const double*>(q(b))));
                const __m128i cd = _mm_castpd_si128(
                    _mm_loadh_pd(_mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(q(c)))),
                                 reinterpret_cast<const double*>(q(d))));
                return _mm256_inserti128_si256(_mm256_castsi128_si256(ab), cd, 1);
            };
            topLo = taps(0, 1, 4, 5, 0), topHi = taps(2, 3, 6, 7, 0);
            bottomLo = taps(0, 1, 4, 5, rowBytes), bottomHi = taps(2, 3, 6, 7, rowBytes);
        }
        return fromTaps(topLo, topHi, bottomLo, bottomHi, u, v, out);
    }

    [[gnu::always_inline]] static inline bool affineClamped(const SpanSource& s, Lanes u, Lanes v, Wide& out) {
        const auto clamp = [](__m256i a, int lo, int hi) {
            return _mm256_min_epi32(_mm256_max_epi32(a, _mm256_set1_epi32(lo)), _mm256_set1_epi32(hi));
        };
        const __m256i one = _mm256_set1_epi32(1), x = _mm256_srai_epi32(u, 16), y = _mm256_srai_epi32(v, 16);
        const __m256i x0 = clamp(x, s.minX, s.maxX), x1 = clamp(_mm256_add_epi32(x, one), s.minX, s.maxX);
        const __m256i width = _mm256_set1_epi32(std::int32_t(s.rowBytes / 4));
        const __m256i row0 = _mm256_mullo_epi32(clamp(y, s.minY, s.maxY), width);
        const __m256i row1 = _mm256_mullo_epi32(clamp(_mm256_add_epi32(y, one), s.minY, s.maxY), width);
        const auto gather = [&](__m256i row, __m256i column) {
            return _mm256_i32gather_epi32(reinterpret_cast<const int*>(s.texels), _mm256_add_epi32(row, column), 4);
        };
        return fromRows(gather(row0, x0), gather(row0, x1), gather(row1, x0), gather(row1, x1), u, v, out);
    }

    // Samples at (u, v) from the left and right taps of eight pixels (in
    // pixel order) in the top and bottom rows. Across first, then down: each
    // step is exact until the one rounding down, so the sums, and the bytes,
    // are those of down first, then across (px::across15 of px::down15).
    [[gnu::always_inline]] static inline bool fromRows(__m256i topLeft, __m256i topRight, __m256i bottomLeft,
                                                       __m256i bottomRight, Lanes u, Lanes v, Wide& out) {
        const __m256i any =
            _mm256_or_si256(_mm256_or_si256(topLeft, topRight), _mm256_or_si256(bottomLeft, bottomRight));
        if (_mm256_testz_si256(any, any)) return false;
        // Byte pairs (127 - fx, fx) for maddubs, each pixel's over its four channels.
        const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(u, 9), _mm256_set1_epi32(0x7F));
        __m256i w = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(127), fx), _mm256_slli_epi32(fx, 8));
        w = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
        const __m256i wLo = _mm256_unpacklo_epi32(w, w), wHi = _mm256_unpackhi_epi32(w, w);
        // left (128 - fx) + right fx, as left (127 - fx) + right fx + left: at most 255 * 128 in 16 bits.
        const __m256i z = _mm256_setzero_si256();
        const auto across = [&](__m256i left, __m256i right, bool high) {
            const __m256i pairs = high ? _mm256_unpackhi_epi8(left, right) : _mm256_unpacklo_epi8(left, right);
            const __m256i plain = high ? _mm256_unpackhi_epi8(left, z) : _mm256_unpacklo_epi8(left, z);
            return _mm256_add_epi16(_mm256_maddubs_epi16(pairs, high ? wHi : wLo), plain);
        };
        const __m256i py = pairs(v);
        out.lo = across15(across(topLeft, topRight, false), across(bottomLeft, bottomRight, false), pairOf<0>(py),
                          pairOf<1>(py));
        out.hi = across15(across(topLeft, topRight, true), across(bottomLeft, bottomRight, true), pairOf<2>(py),
                          pairOf<3>(py));
        return true;
    }

    // Samples at (u, v) from each pixel's [left, right] taps of the top and
    // bottom rows: pixels 0, 1, 4, 5 in the `lo` registers, 2, 3, 6, 7 in `hi`.
    [[gnu::always_inline]] static inline bool fromTaps(__m256i topLo, __m256i topHi, __m256i bottomLo, __m256i bottomHi,
                                                       Lanes u, Lanes v, Wide& out) {
        const __m256i any = _mm256_or_si256(_mm256_or_si256(topLo, topHi), _mm256_or_si256(bottomLo, bottomHi));
        if (_mm256_testz_si256(any, any)) return false;
        __m256i fyLo, fyHi;
        weights(v, fyLo, fyHi);
        const __m256i px = pairs(u);
        const auto pixels = [](__m256i t, __m256i b, __m256i fy, __m256i pac, __m256i pbd) {
            const __m256i z = _mm256_setzero_si256();
            // [left a, left b, right a, right b] in each half
            t = _mm256_shuffle_epi32(t, _MM_SHUFFLE(3, 1, 2, 0));
            b = _mm256_shuffle_epi32(b, _MM_SHUFFLE(3, 1, 2, 0));
            const __m256i left = down15(_mm256_unpacklo_epi8(t, z), _mm256_unpacklo_epi8(b, z), fy);
            const __m256i right = down15(_mm256_unpackhi_epi8(t, z), _mm256_unpackhi_epi8(b, z), fy);
            return across15(left, right, pac, pbd);
        };
        out.lo = pixels(topLo, bottomLo, fyLo, pairOf<0>(px), pairOf<1>(px));
        out.hi = pixels(topHi, bottomHi, fyHi, pairOf<2>(px), pairOf<3>(px));
        return true;
    }

    // Far: steps of more than a texel, so a block's entries may lie up to 17
    // from its first one (steps of at most 2 texels) and are picked from two
    // registers of eight, always: whether a block needs the second depends
    // on its phase, a branch that would mispredict. Else one register holds
    // them all.
    template <bool Far> static bool scaled(const Columns& k, Lanes u, Wide& out) {
        const __m256i index = _mm256_srai_epi32(u, 16);
        const int a = _mm256_cvtsi256_si32(index), b = _mm256_extract_epi32(index, 7);
        const int first = a < b ? a : b;
        const __m256i at = _mm256_sub_epi32(index, _mm256_set1_epi32(first));
        const auto pick = [&](const std::uint32_t* p) {
            const __m256i near = _mm256_permutevar8x32_epi32(load(reinterpret_cast<const std::uint8_t*>(p)), at);
            if constexpr (!Far) return near;
            const __m256i far = _mm256_cmpgt_epi32(at, _mm256_set1_epi32(7));
            return _mm256_blendv_epi8(
                near, _mm256_permutevar8x32_epi32(load(reinterpret_cast<const std::uint8_t*>(p + 8)), at), far);
        };
        const __m256i lrg = pick(k.rg + first), rrg = pick(k.rg + first + 1);
        const __m256i lba = pick(k.ba + first), rba = pick(k.ba + first + 1);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(lrg, rrg), _mm256_or_si256(lba, rba));
        if (_mm256_testz_si256(any, any)) return false;
        // Entries are in pixel order: unpacking pairs pixels 0, 1 | 4, 5 and 2, 3 | 6, 7.
        const __m256i px = pairs(u);
        acrossPlanes(lrg, rrg, lba, rba, _mm256_unpacklo_epi32(px, px), _mm256_unpackhi_epi32(px, px), out);
        return true;
    }

    static bool shifted(const Columns& k, Pair fx, Wide& out) {
        const auto at = [](const std::uint32_t* p) { return load(reinterpret_cast<const std::uint8_t*>(p)); };
        const __m256i lrg = at(k.rg), rrg = at(k.rg + 1), lba = at(k.ba), rba = at(k.ba + 1);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(lrg, rrg), _mm256_or_si256(lba, rba));
        if (_mm256_testz_si256(any, any)) return false;
        acrossPlanes(lrg, rrg, lba, rba, fx, fx, out);
        return true;
    }

    static void columns(const Columns& out, const std::uint8_t* top, const std::uint8_t* bottom, int n, int fy) {
        // t 128 + (b - t) f = t (128 - f) + b f: one maddubs per half, but
        // 128 fits no signed byte, so a row on texel centres shifts instead.
        const __m256i w = _mm256_set1_epi16(short((128 - fy) | (fy << 8)));
        const auto exact = [&](__m256i t, __m256i b, bool high) {
            if (fy == 0) {
                const __m256i z = _mm256_setzero_si256();
                return _mm256_slli_epi16(high ? _mm256_unpackhi_epi8(t, z) : _mm256_unpacklo_epi8(t, z), 7);
            }
            return _mm256_maddubs_epi16(high ? _mm256_unpackhi_epi8(t, b) : _mm256_unpacklo_epi8(t, b), w);
        };
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            const __m256i t = load(top + 4 * i), b = load(bottom + 4 * i);
            // Texels 0-1 | 4-5 and 2-3 | 6-7 as 32-bit [RG BA] pairs, regrouped into the planes.
            const __m256i lo = _mm256_shuffle_epi32(exact(t, b, false), _MM_SHUFFLE(3, 1, 2, 0));
            const __m256i hi = _mm256_shuffle_epi32(exact(t, b, true), _MM_SHUFFLE(3, 1, 2, 0));
            store(reinterpret_cast<std::uint8_t*>(out.rg + i), _mm256_unpacklo_epi64(lo, hi));
            store(reinterpret_cast<std::uint8_t*>(out.ba + i), _mm256_unpackhi_epi64(lo, hi));
        }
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
