/*
 * Directs drawing into an off-screen target by opening and closing groups in the renderer's queue.
 * Nothing is drawn at these calls; what is queued between begin and end is carried out by
 * Renderer::render.
 */
#include "stage/render/render_texture.h"

#include <algorithm>
#include <cmath>

#include "core/autoreleased.h"
#include "stage/director/director.h"
#include "stage/render/renderer.h"

namespace stage {

namespace {
std::uint8_t toByte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    RenderTexture* rt = detail::initializedAndAutoreleased(new RenderTexture);
    if (!rt) return nullptr;
    rt->target_.resize(width, height);
    rt->setContentSize(Size(float(width), float(height)));
    return rt;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    // The target holds premultiplied colour.
    const float alpha = std::clamp(a, 0.0f, 1.0f);
    // Half-transparent full red gives 0.5 * 255 = 127.5, rounded to 128, in both red and alpha.
    const Color4B c{toByte(r * alpha), toByte(g * alpha), toByte(b * alpha), toByte(alpha)};
    // Passing `this` keeps the texture, and so its target, referenced until the group has run.
    Director::getInstance()->getRenderer()->pushGroup(&target_, true, c, getGlobalZOrder(), this);
}

void RenderTexture::begin() {
    Director::getInstance()->getRenderer()->pushGroup(&target_, false, Color4B{}, getGlobalZOrder(), this);
}

void RenderTexture::end() { Director::getInstance()->getRenderer()->popGroup(); }

}  // namespace stage
