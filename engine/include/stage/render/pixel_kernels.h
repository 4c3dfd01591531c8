#pragma once
// The instruction sets the software renderer's pixel routines come in. The
// renderer takes the best one the machine has when it starts; every set gives
// the same pixels, so the choice changes the speed alone (tests and
// benchmarks run each one).

#include <vector>

namespace stage {

enum class PixelKernels { Portable, Sse2, Avx2 };

const char* pixelKernelsName(PixelKernels kernels);  // "portable", "sse2", "avx2"
// What this machine can run, portable first, best last.
std::vector<PixelKernels> availablePixelKernels();
PixelKernels activePixelKernels();
// Switches every later draw to `kernels`; false (and no change) when the
// machine cannot run them.
bool usePixelKernels(PixelKernels kernels);

}  // namespace stage
