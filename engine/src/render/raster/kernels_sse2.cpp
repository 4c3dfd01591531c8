// The SSE2 kernel set: every x86-64 machine runs it.
#if defined(__x86_64__)

#include "blocks_sse2.h"
#include "span_rows.h"

namespace stage::raster {

const SpanKernels& sse2Kernels() {
    static const SpanKernels kernels = makeKernels<Sse2Blocks>(PixelKernels::Sse2);
    return kernels;
}

}  // namespace stage::raster

#endif
