/*
 * Turns one picture layer into signed distances from its edge, one row of pixels at a time. The
 * constructor chooses a mode (nothing, closed formula, closed outline or open polyline), then
 * fixes the rotation, the gradient range and the pixel bounds. row() hands each request to the
 * routine for that mode, and all of them keep their results within limit_ on either side of zero.
 * Outlines and polylines are stored in picture space, while formula shapes and gradients work in
 * the layer's unrotated frame. After construction the methods only read the stored state.
 */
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

// Signed distance to a box centred on the origin, found by shrinking the box by `corner` and
// growing the result back, which rounds the corners. With hw 10, hh 5 and corner 2, the point (13,
// 0) gives qx 5 and qy -3, so 5 + 0 - 2 = 3 pixels outside. At the centre the max term is -3,
// giving -5, the distance to the nearest side.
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
    // k1 is zero at the centre, where the formula below would divide zero by zero; the nearest
    // edge there is the shorter half axis away.
    if (k1 == 0.0f) return -std::min(a, b);
    return k0 * (k0 - 1.0f) / k1;
}

// Corners alternate between the full radius and inner_ratio of it, starting with a tip at the top
// because y grows downwards. Five points give ten corners, 36 degrees apart. Width and height
// scale separately, so the star stretches with its box.
std::vector<Vec2> star_outline(const Layer& l) {
    std::vector<Vec2> out;
    const float cx = l.x + l.w / 2, cy = l.y + l.h / 2;
    const int corners = l.points * 2;
    for (int i = 0; i < corners; ++i) {
        const float angle = static_cast<float>(i) * kPi / static_cast<float>(l.points);
        const float r = (i % 2 == 0) ? 1.0f : l.inner_ratio;
        out.push_back({cx + l.w / 2 * r * std::sin(angle), cy - l.h / 2 * r * std::cos(angle)});
    }
    return out;
}

// The classic heart curve, stretched to fill the box.
std::vector<Vec2> heart_outline(const Layer& l) {
    constexpr int kSteps = 96;
    std::vector<Vec2> raw;
    // The curve's x runs from -16 to 16, but its y range is not symmetric, so it is measured here
    // and used to fit the box height below.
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
    std::vector<Vec2> out;
    for (const Vec2& p : raw) {
        // hi_y - p.y flips the curve, whose y grows upwards, into picture space, where it grows
        // downwards.
        out.push_back({l.x + l.w / 2 + p.x / 16.0f * l.w / 2, l.y + l.h * (hi_y - p.y) / (hi_y - lo_y)});
    }
    return out;
}

// A Catmull-Rom curve through every corner, flattened finely enough that no
// chord is visible.
std::vector<Vec2> smooth_through(const std::vector<Vec2>& p, bool closed) {
    const size_t n = p.size();
    // Neighbours beyond the ends: a closed path wraps round, so with four corners at(-1) is corner
    // 3, and the second addition of n keeps the remainder from going negative. An open path
    // repeats its end corner instead.
    auto at = [&](long i) {
        if (closed)
            return p[static_cast<size_t>((i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n))];
        return p[static_cast<size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))];
    };
    std::vector<Vec2> out;
    const long spans = closed ? static_cast<long>(n) : static_cast<long>(n) - 1;
    for (long i = 0; i < spans; ++i) {
        const Vec2 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // About one point for every two pixels of the straight distance between corners: 40 pixels
        // give 20 steps. The lower limit of 2 also covers corners that coincide.
        const int steps = std::clamp(static_cast<int>(length(p2.x - p1.x, p2.y - p1.y) / 2.0f), 2, 64);
        // t = 0 yields p1 exactly and t = 1 would yield p2, which is where the next span starts.
        // Stopping short of 1 avoids a duplicate, and is why an open path needs its last corner
        // added after the loop.
        for (int s = 0; s < steps; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(steps);
            const float t2 = t * t, t3 = t2 * t;
            auto blend = [&](float a, float b, float c, float d) {
                return 0.5f * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (3 * b - a - 3 * c + d) * t3);
            };
            out.push_back({blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    if (!closed) out.push_back(p.back());
    return out;
}

// Samples the arc from `from` to `to`, both in degrees, with a point about every two pixels along
// the larger radius. A 90 degree arc of radius 100 is about 157 pixels long, giving 78 steps and
// 79 points, as both ends are included. When `to` is below `from` the sweep is negative and the
// arc simply runs backwards.
std::vector<Vec2> arc_points(const Layer& l) {
    const float sweep = (l.to - l.from) * kPi / 180.0f;
    const float r = std::max(l.radius.x, l.radius.y);
    const int steps = std::clamp(static_cast<int>(std::fabs(sweep) * r / 2.0f), 4, 720);
    std::vector<Vec2> out;
    for (int i = 0; i <= steps; ++i) {
        const float a = l.from * kPi / 180.0f + sweep * static_cast<float>(i) / static_cast<float>(steps);
        out.push_back({l.centre.x + l.radius.x * std::cos(a), l.centre.y + l.radius.y * std::sin(a)});
    }
    return out;
}

// Starts inside out, so the first point added sets both ends. If nothing is added lo stays above
// hi, which the constructor uses to recognise a layer with no points.
struct Bounds {
    float lo_x = std::numeric_limits<float>::max(), lo_y = std::numeric_limits<float>::max();
    float hi_x = std::numeric_limits<float>::lowest(), hi_y = std::numeric_limits<float>::lowest();
    void add(const Vec2& p) {
        lo_x = std::min(lo_x, p.x);
        lo_y = std::min(lo_y, p.y);
        hi_x = std::max(hi_x, p.x);
        hi_y = std::max(hi_y, p.y);
    }
};

}  // namespace

// The order matters: bounds are taken from the unrotated points first, because the gradient range
// and the default pivot come from them, and only then are the points turned and the pixel bounds
// computed.
ShapeField::ShapeField(const Layer& l)
    : shape_(l.shape), limit_((l.paint.outline ? l.paint.outline_width : 0.0f) + 1.0f) {
    // The layer's own frame: what it is before rotation.
    Bounds local;
    switch (l.kind) {
        case LayerKind::Shape:
            local.add({l.x, l.y});
            local.add({l.x + l.w, l.y + l.h});
            if (shape_ == Shape::Blank) {
                mode_ = Mode::Empty;
            } else if (shape_ == Shape::Star) {
                mode_ = Mode::Polygon;
                points_ = star_outline(l);
            } else if (shape_ == Shape::Heart) {
                mode_ = Mode::Polygon;
                points_ = heart_outline(l);
            } else {
                mode_ = Mode::Formula;
            }
            break;
        case LayerKind::Polygon:
            mode_ = Mode::Polygon;
            points_ = l.smooth ? smooth_through(l.path, true) : l.path;
            for (const Vec2& p : points_) local.add(p);
            break;
        case LayerKind::Line:
        case LayerKind::Arc:
            mode_ = Mode::Stroke;
            half_stroke_ = l.width / 2.0f;
            points_ = l.kind == LayerKind::Arc ? arc_points(l) : l.smooth ? smooth_through(l.path, false) : l.path;
            for (const Vec2& p : points_) local.add(p);
            // The points are the centre line, so the frame grows by half the stroke to let the
            // gradient span the painted height.
            local.add({local.lo_x - half_stroke_, local.lo_y - half_stroke_});
            local.add({local.hi_x + half_stroke_, local.hi_y + half_stroke_});
            break;
    }
    cx_ = (l.x + l.w / 2);
    cy_ = (l.y + l.h / 2);
    hw_ = l.w / 2;
    hh_ = l.h / 2;
    // A radius above half the shorter side would make the inner box of box_distance() negative: a
    // 20 by 10 box asking for 8 gets 5.
    corner_ = std::min(l.corner_radius, std::min(hw_, hh_));
    ring_width_ = l.ring_width;
    grad_top_ = local.lo_y;
    // A path with no height would otherwise make gradient_at() divide by zero.
    grad_span_ = std::max(local.hi_y - local.lo_y, 1e-3f);
    // Without an explicit pivot an arc turns about its own centre, and other layers about the
    // middle of their unrotated frame.
    pivot_ = l.pivot.value_or(
        l.kind == LayerKind::Arc ? l.centre : Vec2{(local.lo_x + local.hi_x) / 2, (local.lo_y + local.hi_y) / 2});
    const float angle = l.rotation * kPi / 180.0f;
    sin_ = std::sin(angle);
    cos_ = std::cos(angle);

    // Polygons and strokes are turned once, here; formulas turn each pixel back.
    auto turn = [&](Vec2 p) {
        const float dx = p.x - pivot_.x, dy = p.y - pivot_.y;
        return Vec2{pivot_.x + dx * cos_ - dy * sin_, pivot_.y + dx * sin_ + dy * cos_};
    };
    Bounds drawn;
    if (mode_ == Mode::Formula) {
        // The turned corners of the frame enclose the turned shape, so their bounds are enough
        // even though they can be looser than the shape itself.
        for (Vec2 c : {Vec2{local.lo_x, local.lo_y}, Vec2{local.hi_x, local.lo_y}, Vec2{local.lo_x, local.hi_y},
                       Vec2{local.hi_x, local.hi_y}}) {
            drawn.add(turn(c));
        }
    } else {
        if (l.rotation != 0.0f) {
            for (Vec2& p : points_) p = turn(p);
        }
        for (const Vec2& p : points_) drawn.add(p);
    }
    // The pixel bounds keep their zero defaults here, an empty range.
    if (mode_ == Mode::Empty || drawn.lo_x > drawn.hi_x) return;
    // Leaves room for the outline and antialiasing, for half the stroke because `drawn` holds only
    // the centre line, and for one spare pixel. A stroke 6 wide without an outline grows by 2 - 1
    // + 3 + 1 = 5.
    const float grow = limit_ + half_stroke_ + 1.0f;
    left_ = static_cast<int>(std::floor(drawn.lo_x - grow));
    top_ = static_cast<int>(std::floor(drawn.lo_y - grow));
    right_ = static_cast<int>(std::ceil(drawn.hi_x + grow));
    bottom_ = static_cast<int>(std::ceil(drawn.hi_y + grow));
}

// The inverse of `turn` in the constructor, so the signs of the sine terms must stay opposite to
// those there. At 90 degrees `turn` takes the offset (10, 0) to (0, 10), and this takes it back.
Vec2 ShapeField::to_layer(float x, float y) const {
    const float dx = x - pivot_.x, dy = y - pivot_.y;
    return {pivot_.x + dx * cos_ + dy * sin_, pivot_.y - dx * sin_ + dy * cos_};
}

float ShapeField::gradient_at(float x, float y) const {
    return std::clamp((to_layer(x, y).y - grad_top_) / grad_span_, 0.0f, 1.0f);
}

float ShapeField::formula(float x, float y) const {
    const Vec2 p = to_layer(x, y);
    const float px = p.x - cx_;
    const float py = p.y - cy_;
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
            // A ring is the set of points within half its width of a middle circle. With half size
            // 50 and ring width 10 the middle is 45, so radii 40 and 50 both give 0 and radius 45
            // gives -5.
            const float mid = std::min(hw_, hh_) - ring_width_ / 2.0f;
            return std::fabs(length(px, py) - mid) - ring_width_ / 2.0f;
        }
        case Shape::Blank:
        case Shape::Star:
        case Shape::Heart:
            break;
    }
    // The constructor gives these three shapes another mode, so row() does not reach this; the
    // value counts as fully outside.
    return limit_;
}

void ShapeField::polygon_row(float y, int x0, int x1, std::vector<float>& out) const {
    // Inside or outside from where the edges cross this row; the distance
    // only from the edges that come within limit() of it.
    std::vector<float> crossings;
    struct Edge {
        Vec2 a;
        float ex, ey, inv_len2, lo_x, hi_x;
    };
    std::vector<Edge> near;
    const size_t n = points_.size();
    // j trails i and starts at the last point, so the closing edge is included without repeating
    // the first point.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vec2& a = points_[i];
        const Vec2& b = points_[j];
        // Comparing both ends with the same strict test counts a corner lying exactly on the row
        // once where the outline passes through it, and skips level edges, which would divide by
        // zero. An edge from (0, 0) to (10, 20) crosses y = 5 at x = 2.5.
        if ((a.y > y) != (b.y > y)) crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
        if (std::min(a.y, b.y) - limit_ > y || std::max(a.y, b.y) + limit_ < y) continue;
        const float ex = b.x - a.x, ey = b.y - a.y;
        const float len2 = ex * ex + ey * ey;
        near.push_back(
            {a, ex, ey, len2 > 0 ? 1.0f / len2 : 0.0f, std::min(a.x, b.x) - limit_, std::max(a.x, b.x) + limit_});
    }
    std::sort(crossings.begin(), crossings.end());
    // An odd count means inside. Crossings at 2.5 and 7.5 put pixels 3 to 7 inside. The sorted
    // order and rising x let the count only move forward.
    size_t passed = 0;  // crossings left of the current pixel
    const float limit2 = limit_ * limit_;
    for (int x = x0; x < x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f;
        while (passed < crossings.size() && crossings[passed] < px) ++passed;
        const bool inside = passed % 2 == 1;
        // Starting from limit² caps the distance at limit_ without a separate clamp.
        float best = limit2;
        for (const Edge& e : near) {
            if (px < e.lo_x || px > e.hi_x) continue;
            const float wx = px - e.a.x, wy = y - e.a.y;
            // Nearest point along the edge, held between its ends. A zero-length edge has inv_len2
            // 0, so t is 0 and the distance is to its single point.
            const float t = std::clamp((wx * e.ex + wy * e.ey) * e.inv_len2, 0.0f, 1.0f);
            const float dx = wx - e.ex * t, dy = wy - e.ey * t;
            best = std::min(best, dx * dx + dy * dy);
        }
        const float d = std::sqrt(best);
        out[static_cast<size_t>(x - x0)] = inside ? -d : d;
    }
}

void ShapeField::stroke_row(float y, int x0, int x1, std::vector<float>& out) const {
    // A union of round-capped segments: the nearest segment decides, so joints
    // have no seams and the ends are round.
    const float reach = half_stroke_ + limit_;
    struct Segment {
        Vec2 a;
        float ex, ey, inv_len2, lo_x, hi_x;
    };
    std::vector<Segment> near;
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        const Vec2& a = points_[i];
        const Vec2& b = points_[i + 1];
        if (std::min(a.y, b.y) - reach > y || std::max(a.y, b.y) + reach < y) continue;
        const float ex = b.x - a.x, ey = b.y - a.y;
        const float len2 = ex * ex + ey * ey;
        near.push_back(
            {a, ex, ey, len2 > 0 ? 1.0f / len2 : 0.0f, std::min(a.x, b.x) - reach, std::max(a.x, b.x) + reach});
    }
    const float reach2 = reach * reach;
    for (int x = x0; x < x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f;
        float best = reach2;
        for (const Segment& s : near) {
            if (px < s.lo_x || px > s.hi_x) continue;
            const float wx = px - s.a.x, wy = y - s.a.y;
            const float t = std::clamp((wx * s.ex + wy * s.ey) * s.inv_len2, 0.0f, 1.0f);
            const float dx = wx - s.ex * t, dy = wy - s.ey * t;
            best = std::min(best, dx * dx + dy * dy);
        }
        // With no segment in reach, the root is half_stroke_ + limit_ and the result is limit_.
        // The lower clamp matters inside wide strokes: on the centre line of one 10 wide the raw
        // value is -5.
        out[static_cast<size_t>(x - x0)] = std::clamp(std::sqrt(best) - half_stroke_, -limit_, limit_);
    }
}

void ShapeField::row(int y, int x0, int x1, std::vector<float>& out) const {
    // A reversed or empty range gives an empty `out`, and the loops below then write nothing.
    out.resize(static_cast<size_t>(std::max(0, x1 - x0)));
    const float py = static_cast<float>(y) + 0.5f;
    switch (mode_) {
        case Mode::Empty:
            std::fill(out.begin(), out.end(), limit_);
            return;
        case Mode::Polygon:
            polygon_row(py, x0, x1, out);
            return;
        case Mode::Stroke:
            stroke_row(py, x0, x1, out);
            return;
        case Mode::Formula:
            break;
    }
    for (int x = x0; x < x1; ++x) {
        out[static_cast<size_t>(x - x0)] = std::clamp(formula(static_cast<float>(x) + 0.5f, py), -limit_, limit_);
    }
}

}  // namespace vc::assetgen
