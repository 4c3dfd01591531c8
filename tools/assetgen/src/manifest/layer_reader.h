#pragma once

#include <string>
#include <vector>

#include "manifest/asset_entry.h"
#include "manifest/field_reader.h"

namespace vc::assetgen {

// The shape names a picture's "shape" and a layer's "draw" accept.
Shape read_shape(FieldReader& f, const char* key, Shape fallback);

// corner_radius, points, inner_ratio and ring_width of a shape whose box is
// w × h; the defaults scale with the box.
void read_shape_details(FieldReader& f, float w, float h, Layer& out);

// fill, fill_bottom, outline, outline_width; `small_side` bounds the outline.
void read_paint(FieldReader& f, float small_side, Paint& out);

// The picture's "layers", drawn in the picture's "canvas" (default: its own
// pixels) and scaled to its width × height. Errors name `where`, the layer's
// index and kind.
std::vector<Layer> read_layers(FieldReader& f, int width, int height);

}  // namespace vc::assetgen
