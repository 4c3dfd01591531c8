#include "picture/shape_field.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vc::assetgen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float box_distance(float px, float py, float hw, float hh, float corner) {
  const float qx = std::fabs(px) - (hw - corner);
  const float qy = std::fabs(py) - (hh - corner);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - corner;
}

// Distance to an axis-aligned ellipse, first-order: exact on the edge, which
// is all that antialiasing needs.
float ellipse_distance(float px, float py, float a, float b) {
  const float k0 = std::hypot(px / a, py / b);
  const float k1 = std::hypot(px / (a * a), py / (b * b));
  if (k1 == 0.0f) return -std::min(a, b);
  return k0 * (k0 - 1.0f) / k1;
}

}  // namespace

ShapeField::ShapeField(const PictureSpec& spec)
    : shape_(spec.shape),
      cx_(static_cast<float>(spec.width) / 2.0f),
      cy_(static_cast<float>(spec.height) / 2.0f),
      hw_(cx_),
      hh_(cy_),
      corner_(std::min(spec.corner_radius, std::min(cx_, cy_))),
      ring_width_(spec.ring_width) {
  if (shape_ == Shape::Star) {
    const int corners = spec.points * 2;
    for (int i = 0; i < corners; ++i) {
      const float angle = static_cast<float>(i) * kPi / static_cast<float>(spec.points);
      const float r = (i % 2 == 0) ? 1.0f : spec.inner_ratio;
      polygon_.push_back({cx_ + hw_ * r * std::sin(angle), cy_ - hh_ * r * std::cos(angle)});
    }
  } else if (shape_ == Shape::Heart) {
    // The classic heart curve, stretched to fill the picture.
    constexpr int kSteps = 96;
    std::vector<Point> raw;
    float lo_y = std::numeric_limits<float>::max(), hi_y = std::numeric_limits<float>::lowest();
    for (int i = 0; i < kSteps; ++i) {
      const float t = 2.0f * kPi * static_cast<float>(i) / kSteps;
      const float s = std::sin(t);
      const float x = 16.0f * s * s * s;
      const float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) -
                      std::cos(4 * t);
      raw.push_back({x, y});
      lo_y = std::min(lo_y, y);
      hi_y = std::max(hi_y, y);
    }
    for (const Point& p : raw) {
      polygon_.push_back({cx_ + p.x / 16.0f * hw_,
                          static_cast<float>(spec.height) * (hi_y - p.y) / (hi_y - lo_y)});
    }
  }
}

float ShapeField::polygon_distance(float x, float y) const {
  float best = std::numeric_limits<float>::max();
  bool inside = false;
  const size_t n = polygon_.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Point& a = polygon_[i];
    const Point& b = polygon_[j];
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float wx = x - a.x, wy = y - a.y;
    const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    best = std::min(best, std::hypot(wx - ex * t, wy - ey * t));
    if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * ex / ey) inside = !inside;
  }
  return inside ? -best : best;
}

float ShapeField::distance(float x, float y) const {
  const float px = x - cx_;
  const float py = y - cy_;
  switch (shape_) {
    case Shape::Blank: return std::numeric_limits<float>::max();
    case Shape::Rect: return box_distance(px, py, hw_, hh_, 0.0f);
    case Shape::RoundedRect: return box_distance(px, py, hw_, hh_, corner_);
    case Shape::Circle: return std::hypot(px, py) - std::min(hw_, hh_);
    case Shape::Ellipse: return ellipse_distance(px, py, hw_, hh_);
    case Shape::Ring: {
      const float mid = std::min(hw_, hh_) - ring_width_ / 2.0f;
      return std::fabs(std::hypot(px, py) - mid) - ring_width_ / 2.0f;
    }
    case Shape::Star:
    case Shape::Heart: return polygon_distance(x, y);
  }
  return std::numeric_limits<float>::max();
}

}  // namespace vc::assetgen
