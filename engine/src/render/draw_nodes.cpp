// The draw operations of the node classes that put pixels on a target.

#include <algorithm>

#include "stage/render/renderer.h"
#include "stage/scene/layer.h"
#include "stage/scene/sprite.h"
#include "stage/ui/progress_bar.h"

namespace stage {

namespace {

// The quad of node-space rectangle `r` carried to world space.
void setCorners(QuadDraw& q, const AffineTransform& t, const Rect& r) {
    q.corners[0] = t.apply(Vec2(r.getMinX(), r.getMinY()));
    q.corners[1] = t.apply(Vec2(r.getMaxX(), r.getMinY()));
    q.corners[2] = t.apply(Vec2(r.getMinX(), r.getMaxY()));
    q.corners[3] = t.apply(Vec2(r.getMaxX(), r.getMaxY()));
}

// A texture rectangle with a negative extent is sampled mirrored.
Rect mirrored(Rect r, bool x, bool y) {
    if (x) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (y) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

std::uint8_t mul(std::uint8_t a, std::uint8_t b) { return std::uint8_t(unsigned(a) * b / 255); }

}  // namespace

void Sprite::draw(Renderer* renderer, const AffineTransform& transform, std::uint8_t opacity, Color3B color) {
    const Size& size = getContentSize();
    if (!renderer || !texture_ || size.width <= 0 || size.height <= 0) return;
    // Fully transparent with a standard blend: the quad would change no pixel.
    if (opacity == 0 && !programState_ && (blend_ == BlendFunc::ALPHA_PREMULTIPLIED || blend_ == BlendFunc::ADDITIVE))
        return;
    QuadDraw q;
    q.texture = texture_;
    q.textureRect = mirrored(textureRect_, flipX_, flipY_);
    setCorners(q, transform, Rect(Vec2::ZERO, size));
    q.color = Color4B{color.r, color.g, color.b, opacity};
    q.blend = blend_;
    q.programState = programState_;
    q.globalZ = getGlobalZOrder();
    renderer->addQuad(q);
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform, std::uint8_t opacity, Color3B color) {
    const Size& size = getContentSize();
    if (!renderer || size.width <= 0 || size.height <= 0 || opacity == 0) return;
    QuadDraw q;
    setCorners(q, transform, Rect(Vec2::ZERO, size));
    q.color = Color4B{color.r, color.g, color.b, opacity};
    q.globalZ = getGlobalZOrder();
    renderer->addQuad(q);
}

void ProgressBar::draw(Renderer* renderer, const AffineTransform& transform, std::uint8_t opacity, Color3B color) {
    Sprite* sprite = sprite_.get();
    if (!renderer || !sprite || !sprite->getTexture()) return;
    Size size = getContentSize();
    if (size.width <= 0 || size.height <= 0) size = sprite->getContentSize();
    if (size.width <= 0 || size.height <= 0) return;

    // Along an axis with change rate 1 the shown fraction is the percentage;
    // it grows out of the midpoint (0: from the lower/left edge, 1: from the other).
    const float alpha = percentage_ / 100.0f;
    const Vec2 rate{std::clamp(changeRate_.x, 0.0f, 1.0f), std::clamp(changeRate_.y, 0.0f, 1.0f)};
    const Vec2 mid{std::clamp(midpoint_.x, 0.0f, 1.0f), std::clamp(midpoint_.y, 0.0f, 1.0f)};
    const float fx = 1 - rate.x * (1 - alpha), fy = 1 - rate.y * (1 - alpha);
    if (fx <= 0 || fy <= 0) return;
    const float minX = mid.x * (1 - fx), minY = mid.y * (1 - fy);
    const float maxX = minX + fx, maxY = minY + fy;

    const bool flipX = sprite->isFlippedX(), flipY = sprite->isFlippedY();
    const Rect& tr = sprite->getTextureRect();
    // Texture rows run top first; a flipped sprite shows the mirrored part of its rectangle.
    const float u0 = flipX ? 1 - maxX : minX;
    const float v0 = flipY ? minY : 1 - maxY;
    const Rect shown(tr.origin.x + u0 * tr.size.width, tr.origin.y + v0 * tr.size.height, fx * tr.size.width,
                     fy * tr.size.height);

    QuadDraw q;
    q.texture = sprite->getTexture();
    q.textureRect = mirrored(shown, flipX, flipY);
    setCorners(q, transform, Rect(minX * size.width, minY * size.height, fx * size.width, fy * size.height));
    const Color3B own = sprite->getColor();
    q.color =
        Color4B{mul(own.r, color.r), mul(own.g, color.g), mul(own.b, color.b), mul(sprite->getOpacity(), opacity)};
    q.blend = sprite->getBlendFunc();
    q.programState = sprite->getProgramState();
    q.globalZ = getGlobalZOrder();
    renderer->addQuad(q);
}

}  // namespace stage
