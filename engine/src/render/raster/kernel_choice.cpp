// Which kernel set the rasteriser runs: the best the machine has, unless a
// test or a benchmark asks for another.
#include <atomic>

#include "span_kernels.h"

namespace stage {
namespace raster {
namespace {

// Off x86-64 the SSE2 and AVX2 cases are compiled out, so both fall to the default and count as
// absent.
bool machineHas(PixelKernels k) {
    switch (k) {
        case PixelKernels::Portable:
            return true;
#if defined(__x86_64__)
        case PixelKernels::Sse2:
            return true;
        case PixelKernels::Avx2:
            return __builtin_cpu_supports("avx2");
#endif
        default:
            return false;
    }
}

// Does not test the machine itself: callers pass only sets that machineHas accepted, since AVX2
// code on a processor without it stops on an illegal instruction.
const SpanKernels* kernelsOf(PixelKernels k) {
    switch (k) {
#if defined(__x86_64__)
        case PixelKernels::Sse2:
            return &sse2Kernels();
        case PixelKernels::Avx2:
            return &avx2Kernels();
#endif
        default:
            return &portableKernels();
    }
}

const SpanKernels* best() {
    // The list runs from portable up to AVX2, so its last entry is the best. It is never empty,
    // because Portable is always in it.
    const std::vector<PixelKernels> all = availablePixelKernels();
    return kernelsOf(all.back());
}

// Read by every draw, on the main thread and the capture worker alike.
std::atomic<const SpanKernels*> active{nullptr};

}  // namespace

const SpanKernels& activeKernels() {
    // Acquire pairs with the release stores, so a thread that sees the pointer also sees the
    // filled kernel table behind it.
    const SpanKernels* k = active.load(std::memory_order_acquire);
    if (!k) {
        k = best();
        active.store(k, std::memory_order_release);
    }
    return *k;
}

}  // namespace raster

const char* pixelKernelsName(PixelKernels kernels) {
    switch (kernels) {
        case PixelKernels::Portable:
            return "portable";
        case PixelKernels::Sse2:
            return "sse2";
        case PixelKernels::Avx2:
            return "avx2";
    }
    return "?";
}

std::vector<PixelKernels> availablePixelKernels() {
    std::vector<PixelKernels> out;
    for (PixelKernels k : {PixelKernels::Portable, PixelKernels::Sse2, PixelKernels::Avx2})
        if (raster::machineHas(k)) out.push_back(k);
    return out;
}

PixelKernels activePixelKernels() { return raster::activeKernels().id; }

// A refused set leaves the active one as it was; an accepted one is picked up by later
// activeKernels() calls.
bool usePixelKernels(PixelKernels kernels) {
    if (!raster::machineHas(kernels)) return false;
    raster::active.store(raster::kernelsOf(kernels), std::memory_order_release);
    return true;
}

}  // namespace stage
