#pragma once
// Ops the block kernels do not cover: any blend factors, and the
// solid_colour and blur routines. One pixel at a time.

#include "rasterizer.h"

namespace stage::raster {

void drawGeneral(const Op& op, const View& view, const IRect& clip);

}  // namespace stage::raster
