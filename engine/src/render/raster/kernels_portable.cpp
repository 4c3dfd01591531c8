// The portable kernel set: built on every target.
#include "blocks_portable.h"
#include "span_rows.h"

namespace stage::raster {

const SpanKernels& portableKernels() {
    static const SpanKernels kernels = makeKernels<PortableBlocks>(PixelKernels::Portable);
    return kernels;
}

}  // namespace stage::raster
