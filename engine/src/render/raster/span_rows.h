#pragma once
// The row routines, written once over a block backend B that handles B::N
// pixels at a time (blocks_portable.h, blocks_sse2.h, blocks_avx2.h), one kernel
// file per instruction set.
//
// A block whose source is entirely clear is skipped; an opaque one over the
// destination is stored whole. The last pixels of a row run as one block on
// copies, so they get the same arithmetic as the others.
//
// B provides: N; Raw (N pixels of bytes), Wide (N pixels of 16-bit
// channels), Lanes (N 32-bit positions), Consts; consts(), load(), store(),
// splat(), reversed(), clear(), opaque() on Raw and Wide, widen(), narrow()
// (saturating), tint(), over(), add(), keep(); loadSome(), storeSome() (fewer
// than N pixels); lanes(), lanesFrom(), step();
// weight(), pair(); vertical(), affine(), affineClamped(), scaled(),
// shifted() (false when every tap is clear); columns().

#include <cstring>

#include "span_kernels.h"

// Internal linkage: every kernel file gets its own copies, compiled for its
// instruction set.
namespace stage::raster {
namespace {

template <class B, bool Additive, bool Tinted, bool Masked> struct Rows {
    using Raw = typename B::Raw;
    using Wide = typename B::Wide;
    using Lanes = typename B::Lanes;
    using Consts = typename B::Consts;
    static constexpr int N = B::N;

    // A source block onto the destination block at d.
    [[gnu::always_inline]] static inline void put(std::uint8_t* d, Wide s, const Consts& k) {
        if constexpr (Tinted) s = B::tint(s, k);
        if constexpr (!Additive && !Masked) {
            if (B::opaque(s)) {
                B::store(d, B::narrow(s));
                return;
            }
        }
        const Raw dr = B::load(d);
        Raw out = B::narrow(Additive ? B::add(s, B::widen(dr)) : B::over(s, B::widen(dr)));
        if constexpr (Masked) out = B::keep(out, dr, k);
        B::store(d, out);
    }

    [[gnu::always_inline]] static inline void putRaw(std::uint8_t* d, Raw s, const Consts& k) {
        if (B::clear(s)) return;
        if constexpr (!Additive && !Tinted && !Masked) {
            if (B::opaque(s)) {
                B::store(d, s);
                return;
            }
        }
        put(d, B::widen(s), k);
    }

    // The last n < N pixels at d: `block` runs on a copy of them, written and
    // read whole so the copy never waits on part of a store.
    template <class F> static inline void tail(std::uint8_t* d, int n, F&& block) {
        alignas(32) std::uint8_t copy[N * 4];
        B::store(copy, B::loadSome(d, n));
        block(copy);
        B::storeSome(d, B::load(copy), n);
    }

    static void solid(std::uint8_t* d, int n, const SpanSource& src) {
        const Consts k = B::consts(src);
        const Raw c = B::splat(src.solid);
        int i = 0;
        for (; i + N <= n; i += N) putRaw(d + 4 * i, c, k);
        if (i < n) tail(d + 4 * i, n - i, [&](std::uint8_t* t) { putRaw(t, c, k); });
    }

    static void copy(std::uint8_t* d, int n, const std::uint8_t* s, const SpanSource& src) {
        const Consts k = B::consts(src);
        int i = 0;
        for (; i + N <= n; i += N) putRaw(d + 4 * i, B::load(s + 4 * i), k);
        if (i < n) {
            const Raw rest = B::loadSome(s + 4 * i, n - i);
            tail(d + 4 * i, n - i, [&](std::uint8_t* t) { putRaw(t, rest, k); });
        }
    }

    static void copyMirrored(std::uint8_t* d, int n, const std::uint8_t* s, const SpanSource& src) {
        const Consts k = B::consts(src);
        int i = 0;
        for (; i + N <= n; i += N) putRaw(d + 4 * i, B::reversed(B::load(s - 4 * (i + N - 1))), k);
        if (i < n) {
            alignas(32) std::uint8_t rest[N * 4] = {};
            for (int j = 0; i + j < n; ++j) std::memcpy(rest + 4 * j, s - 4 * (i + j), 4);
            tail(d + 4 * i, n - i, [&](std::uint8_t* t) { putRaw(t, B::load(rest), k); });
        }
    }

    static void vertical(std::uint8_t* d, int n, const std::uint8_t* top, const std::uint8_t* bottom, int fy,
                         const SpanSource& src) {
        const Consts k = B::consts(src);
        const typename B::Weight w = B::weight(fy);
        Wide s;
        int i = 0;
        for (; i + N <= n; i += N)
            if (B::vertical(B::load(top + 4 * i), B::load(bottom + 4 * i), w, s)) put(d + 4 * i, s, k);
        if (i < n) {
            if (B::vertical(B::loadSome(top + 4 * i, n - i), B::loadSome(bottom + 4 * i, n - i), w, s))
                tail(d + 4 * i, n - i, [&](std::uint8_t* o) { put(o, s, k); });
        }
    }

    // Positions of the last n - i < N samples; the lanes past the row repeat its last sample.
    static Lanes lastLanes(std::int32_t start, std::int32_t step, int i, int n) {
        alignas(32) std::int32_t at[N];
        for (int j = 0; j < N; ++j) at[j] = std::int32_t(start + std::int64_t(step) * (i + j < n ? i + j : n - 1));
        return B::lanesFrom(at);
    }

    static void affine(std::uint8_t* d, int n, std::int32_t u, std::int32_t v, std::int32_t du, std::int32_t dv,
                       const SpanSource& src) {
        stepped<false>(d, n, u, v, du, dv, src);
    }
    static void affineClamped(std::uint8_t* d, int n, std::int32_t u, std::int32_t v, std::int32_t du, std::int32_t dv,
                              const SpanSource& src) {
        stepped<true>(d, n, u, v, du, dv, src);
    }

    template <bool Clamped>
    [[gnu::always_inline]] static inline bool sample(const SpanSource& src, Lanes u, Lanes v, Wide& s) {
        if constexpr (Clamped)
            return B::affineClamped(src, u, v, s);
        else
            return B::affine(src.texels, src.rowBytes, u, v, s);
    }

    // Samples stepping by (du, dv), their taps clamped to the rectangle or not.
    template <bool Clamped> static void stepped(std::uint8_t* d, int n, std::int32_t u, std::int32_t v, std::int32_t du,
                                                std::int32_t dv, const SpanSource& src) {
        const Consts k = B::consts(src);
        Lanes us = B::lanes(u, du), vs = B::lanes(v, dv);
        const Lanes stepU = B::lanes(std::int32_t(std::int64_t(du) * N), 0);
        const Lanes stepV = B::lanes(std::int32_t(std::int64_t(dv) * N), 0);
        Wide s;
        int i = 0;
        for (; i + N <= n; i += N) {
            if (sample<Clamped>(src, us, vs, s)) put(d + 4 * i, s, k);
            us = B::step(us, stepU);
            vs = B::step(vs, stepV);
        }
        if (i >= n) return;
        // Clamped lanes past the row read inside the rectangle as they are; the others repeat its last sample.
        if constexpr (!Clamped) us = lastLanes(u, du, i, n), vs = lastLanes(v, dv, i, n);
        if (sample<Clamped>(src, us, vs, s)) tail(d + 4 * i, n - i, [&](std::uint8_t* t) { put(t, s, k); });
    }

    static void scaled(std::uint8_t* d, int n, std::int32_t u, std::int32_t du, const Columns& columns,
                       const SpanSource& src) {
        // Chosen once a row: only steps of more than a texel spread a block past eight columns.
        if (du > 1 << 16 || du < -(1 << 16))
            scaledBy<true>(d, n, u, du, columns, src);
        else
            scaledBy<false>(d, n, u, du, columns, src);
    }

    template <bool Far> static void scaledBy(std::uint8_t* d, int n, std::int32_t u, std::int32_t du,
                                             const Columns& columns, const SpanSource& src) {
        const Consts k = B::consts(src);
        Lanes us = B::lanes(u, du);
        const Lanes stepU = B::lanes(std::int32_t(std::int64_t(du) * N), 0);
        Wide s;
        int i = 0;
        for (; i + N <= n; i += N) {
            if (B::template scaled<Far>(columns, us, s)) put(d + 4 * i, s, k);
            us = B::step(us, stepU);
        }
        if (i < n && B::template scaled<Far>(columns, lastLanes(u, du, i, n), s))
            tail(d + 4 * i, n - i, [&](std::uint8_t* t) { put(t, s, k); });
    }

    static void shifted(std::uint8_t* d, int n, const Columns& columns, int fx, const SpanSource& src) {
        const Consts k = B::consts(src);
        const typename B::Pair w = B::pair(fx);
        Wide s;
        int i = 0;
        for (; i + N <= n; i += N)
            if (B::shifted(columns.at(i), w, s)) put(d + 4 * i, s, k);
        if (i < n) {
            // Entries n - i and one more; the lanes past the row read zeros.
            alignas(32) std::uint32_t rg[N + 1] = {}, ba[N + 1] = {};
            std::memcpy(rg, columns.rg + i, std::size_t(n - i + 1) * 4);
            std::memcpy(ba, columns.ba + i, std::size_t(n - i + 1) * 4);
            if (B::shifted(Columns{rg, ba}, w, s)) tail(d + 4 * i, n - i, [&](std::uint8_t* t) { put(t, s, k); });
        }
    }
};

// Blocks loaded and stored, four at a time where the row allows.
template <class B> void replace(std::uint8_t* d, int n, const std::uint8_t* s) {
    constexpr int N = B::N;
    int i = 0;
    for (; i + 4 * N <= n; i += 4 * N) {
        const typename B::Raw a = B::load(s + 4 * i), b = B::load(s + 4 * (i + N)), c = B::load(s + 4 * (i + 2 * N)),
                              e = B::load(s + 4 * (i + 3 * N));
        B::store(d + 4 * i, a);
        B::store(d + 4 * (i + N), b);
        B::store(d + 4 * (i + 2 * N), c);
        B::store(d + 4 * (i + 3 * N), e);
    }
    for (; i + N <= n; i += N) B::store(d + 4 * i, B::load(s + 4 * i));
    if (i < n) B::storeSome(d + 4 * i, B::loadSome(s + 4 * i, n - i), n - i);
}

// The kernel table of backend B.
template <class B> SpanKernels makeKernels(stage::PixelKernels id) {
    SpanKernels k{};
    k.id = id;
    auto fill = [&k]<bool A, bool T, bool M>() {
        using R = Rows<B, A, T, M>;
        k.rows[A][T][M] = {R::copy, R::copyMirrored, R::vertical, R::affine, R::affineClamped, R::scaled, R::shifted};
        if constexpr (!T) k.solid[A][M] = R::solid;
    };
    fill.template operator()<false, false, false>();
    fill.template operator()<false, false, true>();
    fill.template operator()<false, true, false>();
    fill.template operator()<false, true, true>();
    fill.template operator()<true, false, false>();
    fill.template operator()<true, false, true>();
    fill.template operator()<true, true, false>();
    fill.template operator()<true, true, true>();
    k.columns = B::columns;
    k.replace = replace<B>;
    return k;
}

}  // namespace
}  // namespace stage::raster
