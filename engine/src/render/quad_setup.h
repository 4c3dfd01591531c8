#pragma once
// Turns a queued quad into a rasteriser operation for one target.

#include "raster/rasterizer.h"
#include "stage/render/render_command.h"
#include "stage/render/render_target.h"

namespace stage::raster {

// Reads the quad's program state now (uniforms take the values they have at
// execution). False when nothing would be drawn (degenerate quad, off the
// target, empty texture rectangle).
bool setUp(const QuadDraw& quad, const RenderTarget& target, const bool colorMask[4], Op& out);

}  // namespace stage::raster
