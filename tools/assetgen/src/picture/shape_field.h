#pragma once

#include <vector>

#include "manifest/asset_entry.h"

namespace vc::assetgen {

// Signed distance, in pixels, from pixel centres to the edge of the shape:
// negative inside, positive outside. Coverage of a pixel is then
// clamp(0.5 - distance), which gives one pixel of antialiasing on every edge.
//
// Only distances up to limit() matter for coverage (the outline width plus
// one pixel); beyond it the value is clamped to ±limit(), which lets the
// polygon shapes skip the edges that are far from the row being drawn.
class ShapeField {
public:
    explicit ShapeField(const PictureSpec& spec);

    float limit() const { return limit_; }

    // Distances for the centres of every pixel of row `y` (y downwards, 0 at
    // the top); `out` holds the picture's width.
    void row(int y, std::vector<float>& out) const;

private:
    struct Point {
        float x, y;
    };
    float distance(float x, float y) const;  // the shapes that are formulas
    void polygon_row(float y, std::vector<float>& out) const;

    Shape shape_;
    int width_;
    float cx_, cy_;  // centre
    float hw_, hh_;  // half width and height
    float corner_;
    float ring_width_;
    float limit_;
    std::vector<Point> polygon_;  // star and heart outlines
};

}  // namespace vc::assetgen
