/*
 * Computes 2D vector lengths, rectangle tests and affine transforms. A transform maps (x, y) to
 * (a*x + c*y + tx, b*x + d*y + ty); the product, the inverse and the factory functions all depend
 * on that layout. Each function returns a new value and leaves its operands unchanged.
 */
#include "stage/math/geometry.h"

#include <algorithm>
#include <cmath>

namespace stage {

const Vec2 Vec2::ZERO{0, 0};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Size Size::ZERO{0, 0};
const Rect Rect::ZERO{0, 0, 0, 0};
const AffineTransform AffineTransform::IDENTITY{};
const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};

float Vec2::length() const { return std::sqrt(x * x + y * y); }
float Vec2::distance(Vec2 o) const { return (*this - o).length(); }

bool Rect::containsPoint(Vec2 p) const {
    if (isEmpty()) return false;
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& o) const {
    if (isEmpty() || o.isEmpty()) return false;
    // Strict comparisons make rectangles that merely share an edge or corner count as
    // intersecting, in line with the inclusive edges of containsPoint().
    return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() || o.getMaxY() < getMinY());
}

Vec2 AffineTransform::apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

// Returns the axis-aligned box around the four mapped corners. Turning (0, 0, 2, 1) by 90 degrees
// clockwise gives (0, -2, 1, 2); at slanted angles the box is larger than the turned shape.
Rect AffineTransform::apply(const Rect& r) const {
    const Vec2 corners[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                             apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

AffineTransform AffineTransform::inverted() const {
    const float det = a * d - b * c;
    // A transform that flattens the plane has no inverse; the all-zero result sends every point to
    // (0, 0) and avoids dividing by zero.
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    const float inv = 1.0f / det;
    AffineTransform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

// The right operand acts first: translation(10, 0) * scale(2, 2) takes (1, 1) to (12, 2), not (22,
// 2).
AffineTransform AffineTransform::operator*(const AffineTransform& o) const {
    AffineTransform r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

AffineTransform AffineTransform::translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
AffineTransform AffineTransform::scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }

AffineTransform AffineTransform::rotationClockwise(float degrees) {
    float cs, sn;
    const double quarters = double(degrees) / 90.0;
    if (quarters == std::floor(quarters)) {
        // Quarter turns exactly, so a turned box keeps whole-number edges.
        static constexpr float kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, -1, 0, 1};
        // Adding 4 before the second remainder brings negative turns into 0..3: -90 degrees gives
        // -1, then index 3.
        const int q = int(((long long)(quarters) % 4 + 4) % 4);
        cs = kCos[q];
        sn = kSin[q];
    } else {
        const double rad = -double(degrees) * M_PI / 180.0;
        cs = float(std::cos(rad));
        sn = float(std::sin(rad));
    }
    return {cs, sn, -sn, cs, 0, 0};
}

}  // namespace stage
