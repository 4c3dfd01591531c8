#include "picture/shape_field.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vc::assetgen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// std::hypot guards against overflow that picture sizes never reach, and
// costs several times more.
float length(float x, float y) { return std::sqrt(x * x + y * y); }

float box_distance(float px, float py, float hw, float hh, float corner) {
    const float qx = std::fabs(px) - (hw - corner);
    const float qy = std::fabs(py) - (hh - corner);
    const float outside = length(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - corner;
}

// Distance to an axis-aligned ellipse, first-order: exact on the edge, which
// is all that antialiasing needs.
float ellipse_distance(float px, float py, float a, float b) {
    const float k0 = length(px / a, py / b);
    const float k1 = length(px / (a * a), py / (b * b));
    if (k1 == 0.0f) return -std::min(a, b);
    return k0 * (k0 - 1.0f) / k1;
}

}  // namespace

ShapeField::ShapeField(const PictureSpec& spec)
    : shape_(spec.shape),
      width_(spec.width),
      cx_(static_cast<float>(spec.width) / 2.0f),
      cy_(static_cast<float>(spec.height) / 2.0f),
      hw_(cx_),
      hh_(cy_),
      corner_(std::min(spec.corner_radius, std::min(cx_, cy_))),
      ring_width_(spec.ring_width),
      limit_((spec.outline ? spec.outline_width : 0.0f) + 1.0f) {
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
            const float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
            raw.push_back({x, y});
            lo_y = std::min(lo_y, y);
            hi_y = std::max(hi_y, y);
        }
        for (const Point& p : raw) {
            polygon_.push_back(
                {cx_ + p.x / 16.0f * hw_, static_cast<float>(spec.height) * (hi_y - p.y) / (hi_y - lo_y)});
        }
    }
}

float ShapeField::distance(float x, float y) const {
    const float px = x - cx_;
    const float py = y - cy_;
    switch (shape_) {
        case Shape::Rect:
            return box_distance(px, py, hw_, hh_, 0.0f);
        case Shape::RoundedRect:
            return box_distance(px, py, hw_, hh_, corner_);
        case Shape::Circle:
            return length(px, py) - std::min(hw_, hh_);
        case Shape::Ellipse:
            return ellipse_distance(px, py, hw_, hh_);
        case Shape::Ring: {
            const float mid = std::min(hw_, hh_) - ring_width_ / 2.0f;
            return std::fabs(length(px, py) - mid) - ring_width_ / 2.0f;
        }
        case Shape::Blank:
        case Shape::Star:
        case Shape::Heart:
            break;
    }
    return limit_;
}

void ShapeField::polygon_row(float y, std::vector<float>& out) const {
    // Inside or outside from where the edges cross this row; the distance
    // only from the edges that come within limit() of it.
    std::vector<float> crossings;
    struct Edge {
        Point a;
        float ex, ey, inv_len2, lo_x, hi_x;
    };
    std::vector<Edge> near;
    const size_t n = polygon_.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point& a = polygon_[i];
        const Point& b = polygon_[j];
        if ((a.y > y) != (b.y > y)) crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
        if (std::min(a.y, b.y) - limit_ > y || std::max(a.y, b.y) + limit_ < y) continue;
        const float ex = b.x - a.x, ey = b.y - a.y;
        near.push_back(
            {a, ex, ey, 1.0f / (ex * ex + ey * ey), std::min(a.x, b.x) - limit_, std::max(a.x, b.x) + limit_});
    }
    std::sort(crossings.begin(), crossings.end());
    size_t passed = 0;  // crossings left of the current pixel
    const float limit2 = limit_ * limit_;
    for (int x = 0; x < width_; ++x) {
        const float px = static_cast<float>(x) + 0.5f;
        while (passed < crossings.size() && crossings[passed] < px) ++passed;
        const bool inside = passed % 2 == 1;
        float best = limit2;
        for (const Edge& e : near) {
            if (px < e.lo_x || px > e.hi_x) continue;
            const float wx = px - e.a.x, wy = y - e.a.y;
            const float t = std::clamp((wx * e.ex + wy * e.ey) * e.inv_len2, 0.0f, 1.0f);
            const float dx = wx - e.ex * t, dy = wy - e.ey * t;
            best = std::min(best, dx * dx + dy * dy);
        }
        const float d = std::sqrt(best);
        out[static_cast<size_t>(x)] = inside ? -d : d;
    }
}

void ShapeField::row(int y, std::vector<float>& out) const {
    out.resize(static_cast<size_t>(width_));
    const float py = static_cast<float>(y) + 0.5f;
    if (shape_ == Shape::Star || shape_ == Shape::Heart) {
        polygon_row(py, out);
        return;
    }
    for (int x = 0; x < width_; ++x) {
        out[static_cast<size_t>(x)] = std::clamp(distance(static_cast<float>(x) + 0.5f, py), -limit_, limit_);
    }
}

}  // namespace vc::assetgen
