#pragma once
// The row routines of the rasteriser's fast paths: premultiplied source over
// (or, additive, times its alpha onto) the destination, optionally tinted and
// colour-masked, in blocks of pixels. One set per instruction set; each
// computes exactly what pixel_math.h defines, so they give the same bytes.

#include <cstddef>
#include <cstdint>

#include "stage/render/pixel_kernels.h"

namespace stage::raster {

// What every row of one op shares.
struct SpanSource {
    const std::uint8_t* texels = nullptr;  // premultiplied RGBA8, rows top first
    std::size_t rowBytes = 0;
    std::uint8_t tint[4] = {255, 255, 255, 255};  // tinted rows: factors per channel
    std::uint8_t keep[4] = {0, 0, 0, 0};          // masked rows: 0xFF where the destination's channel stays
    std::uint8_t solid[4] = {0, 0, 0, 0};         // solid rows: the premultiplied colour
    int minX = 0, minY = 0, maxX = 0, maxY = 0;   // clamped rows: the texels taps are clamped to
};

// A row of texels lerped between two texture rows, exact: each channel is
// top * 128 + (bottom - top) * fy (15 bits). Two planes of 32-bit entries,
// entry x holding R | G << 16 and B | A << 16.
struct Columns {
    std::uint32_t* rg = nullptr;
    std::uint32_t* ba = nullptr;
    Columns at(std::ptrdiff_t x) const { return {rg + x, ba + x}; }
};

// Rows of n pixels from `dst` on. Positions are 16.16 texels; the taps of
// every sample lie inside the texture (the caller clamps the rest).
struct SpanRows {
    // Texel i from `src` on (1:1), or walking backwards from `src` (mirrored).
    void (*copy)(std::uint8_t* dst, int n, const std::uint8_t* src, const SpanSource&);
    void (*copyMirrored)(std::uint8_t* dst, int n, const std::uint8_t* src, const SpanSource&);
    // Texel i of row `top` lerped towards the texel below it by fy (0..127):
    // 1:1 across, between two rows down.
    void (*vertical)(std::uint8_t* dst, int n, const std::uint8_t* top, const std::uint8_t* bottom, int fy,
                     const SpanSource&);
    // Bilinear samples at (u + i du, v + i dv).
    void (*affine)(std::uint8_t* dst, int n, std::int32_t u, std::int32_t v, std::int32_t du, std::int32_t dv,
                   const SpanSource&);
    // The same with each tap clamped to the source's rectangle, so positions
    // may lie anywhere (within 32 bits for n + 8 steps).
    void (*affineClamped)(std::uint8_t* dst, int n, std::int32_t u, std::int32_t v, std::int32_t du, std::int32_t dv,
                          const SpanSource&);
    // Samples of one texture row pair lerped vertically already into
    // `columns` (readable 20 entries past the last one used): u + i du is
    // relative to entry 0, |du| at most 2 texels. `shifted` is the case
    // du = 1 texel, its constant weight fx, from the entry of pixel 0.
    void (*scaled)(std::uint8_t* dst, int n, std::int32_t u, std::int32_t du, const Columns& columns,
                   const SpanSource&);
    void (*shifted)(std::uint8_t* dst, int n, const Columns& columns, int fx, const SpanSource&);
};

struct SpanKernels {
    PixelKernels id;
    SpanRows rows[2][2][2];  // [additive][tinted][masked]
    // n pixels of the source's solid colour: [additive][masked].
    void (*solid[2][2])(std::uint8_t* dst, int n, const SpanSource&);
    // Entries [0, n) of `out`: texel i of `top` towards texel i of `bottom` by fy (0..127).
    void (*columns)(const Columns& out, const std::uint8_t* top, const std::uint8_t* bottom, int n, int fy);
    // n texels from `src` on stored over the destination as they are (opaque, drawn plainly).
    void (*replace)(std::uint8_t* dst, int n, const std::uint8_t* src);
};

const SpanKernels& portableKernels();
#if defined(__x86_64__)
const SpanKernels& sse2Kernels();
const SpanKernels& avx2Kernels();  // only where the machine has AVX2
#endif

// The set in use (the best the machine has unless usePixelKernels chose another).
const SpanKernels& activeKernels();

}  // namespace stage::raster
