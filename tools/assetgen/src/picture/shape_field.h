#pragma once

#include <vector>

#include "manifest/asset_entry.h"

namespace vc::assetgen {

// Signed distance, in pixels, from pixel centres to the edge of one layer:
// negative inside, positive outside. Coverage of a pixel is then
// clamp(0.5 - distance), which gives one pixel of antialiasing on every edge.
//
// Only distances up to limit() matter for coverage (the outline width plus
// one pixel); beyond it the value is clamped to ±limit(), which lets polygons
// and strokes skip the edges that are far from the row being drawn.
class ShapeField {
public:
    explicit ShapeField(const Layer& layer);

    float limit() const { return limit_; }

    // The pixels the layer can touch, [left, right) × [top, bottom); may lie
    // partly or wholly outside the picture.
    int left() const { return left_; }
    int top() const { return top_; }
    int right() const { return right_; }
    int bottom() const { return bottom_; }

    // Distances for the centres of pixels x0 .. x1 - 1 of row `y` (y
    // downwards); `out` gets x1 - x0 values.
    void row(int y, int x0, int x1, std::vector<float>& out) const;

    // Where the point lies between the layer's top (0) and bottom (1), in its
    // own unrotated frame: what a gradient follows.
    float gradient_at(float x, float y) const;

private:
    enum class Mode { Empty, Formula, Polygon, Stroke };

    float formula(float x, float y) const;  // the shapes that are formulas, in the layer's frame
    void polygon_row(float y, int x0, int x1, std::vector<float>& out) const;
    void stroke_row(float y, int x0, int x1, std::vector<float>& out) const;
    Vec2 to_layer(float x, float y) const;  // undoes the rotation
    void set_bounds(float lo_x, float lo_y, float hi_x, float hi_y);

    Mode mode_ = Mode::Empty;
    Shape shape_;
    float cx_ = 0, cy_ = 0;  // box centre
    float hw_ = 0, hh_ = 0;  // half width and height
    float corner_ = 0;
    float ring_width_ = 0;
    float half_stroke_ = 0;
    float limit_;
    float sin_ = 0, cos_ = 1;  // rotation
    Vec2 pivot_;
    float grad_top_ = 0, grad_span_ = 1;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    std::vector<Vec2> points_;  // Polygon: the outline; Stroke: the polyline; in picture space
};

}  // namespace vc::assetgen
