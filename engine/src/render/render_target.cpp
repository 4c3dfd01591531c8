#include "stage/render/render_target.h"

namespace stage {
namespace detail {
struct PendingDraws {};
}  // namespace detail

RenderTarget::RenderTarget() = default;
RenderTarget::RenderTarget(const RenderTarget& o)
    : width(o.width), height(o.height), pixels(o.pixels), scaleX(o.scaleX), scaleY(o.scaleY) {}
RenderTarget& RenderTarget::operator=(const RenderTarget& o) {
    width = o.width;
    height = o.height;
    pixels = o.pixels;
    scaleX = o.scaleX;
    scaleY = o.scaleY;
    return *this;
}
RenderTarget::RenderTarget(RenderTarget&&) noexcept = default;
RenderTarget& RenderTarget::operator=(RenderTarget&&) noexcept = default;
RenderTarget::~RenderTarget() = default;

void RenderTarget::resize(int w, int h) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    pixels.assign(std::size_t(width) * height * 4, 0);
}

void RenderTarget::clear(Color4B c) {
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        pixels[i] = c.r;
        pixels[i + 1] = c.g;
        pixels[i + 2] = c.b;
        pixels[i + 3] = c.a;
    }
}

Color4B RenderTarget::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void RenderTarget::resolve() const {}
bool RenderTarget::hasPendingDraws() const { return false; }
detail::PendingDraws& RenderTarget::pending() const {
    if (!pending_) pending_ = std::make_unique<detail::PendingDraws>();
    return *pending_;
}

}  // namespace stage
