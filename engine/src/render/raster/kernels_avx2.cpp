// The AVX2 kernel set, built with -mavx2 on x86 (engine/CMakeLists.txt) and
// run only where the machine has it (kernel_choice.cpp).
#if defined(__AVX2__)

#include "blocks_avx2.h"
#include "span_rows.h"

namespace stage::raster {

const SpanKernels& avx2Kernels() {
    static const SpanKernels kernels = makeKernels<Avx2Blocks>(PixelKernels::Avx2);
    return kernels;
}

}  // namespace stage::raster

#endif
