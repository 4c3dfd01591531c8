#pragma once

#include <vector>

#include "manifest/asset_entry.h"

namespace vc::assetgen {

// Signed distance, in pixels, from a point of the picture to the edge of its
// shape: negative inside, positive outside. Coverage of a pixel is then
// clamp(0.5 - distance), which gives one pixel of antialiasing on every edge.
class ShapeField {
 public:
  explicit ShapeField(const PictureSpec& spec);

  // (x, y) in picture pixels, y downwards, (0, 0) at the top-left corner.
  float distance(float x, float y) const;

 private:
  struct Point {
    float x, y;
  };
  float polygon_distance(float x, float y) const;

  Shape shape_;
  float cx_, cy_;  // centre
  float hw_, hh_;  // half width and height
  float corner_;
  float ring_width_;
  std::vector<Point> polygon_;  // star and heart outlines
};

}  // namespace vc::assetgen
