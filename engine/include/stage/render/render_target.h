#pragma once
// A pixel buffer drawing goes into: the screen or a render texture.
// Premultiplied RGBA8, rows bottom first (row 0 is the lowest), y up like design space.

#include <cstdint>
#include <vector>

#include "stage/math/geometry.h"

namespace stage {

struct RenderTarget {
    int width = 0, height = 0;             // pixels
    std::vector<std::uint8_t> pixels;      // width*height*4
    // Design window → target pixels; the whole design window maps onto the target.
    float scaleX = 1, scaleY = 1;

    void resize(int w, int h);
    void clear(Color4B c);
    Color4B pixel(int x, int y) const;     // (0, 0) lower left
};

}  // namespace stage
