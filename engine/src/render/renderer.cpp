#include "stage/render/renderer.h"

#include <cstring>

namespace stage {

struct Renderer::Impl {
    bool mask[4] = {true, true, true, true};
    RenderTarget* bound = nullptr;
    std::size_t queued = 0;
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

void Renderer::addQuad(const QuadDraw&) { ++impl_->queued; }
void Renderer::addCommand(CustomCommand*) { ++impl_->queued; }
void Renderer::pushGroup(RenderTarget*, bool, Color4B) {}
void Renderer::popGroup() {}
void Renderer::render(RenderTarget*) { impl_->queued = 0; }

void Renderer::setColorMask(bool r, bool g, bool b, bool a) {
    impl_->mask[0] = r;
    impl_->mask[1] = g;
    impl_->mask[2] = b;
    impl_->mask[3] = a;
}

void Renderer::getColorMask(bool out[4]) const { std::memcpy(out, impl_->mask, sizeof impl_->mask); }
RenderTarget* Renderer::getBoundTarget() const { return impl_->bound; }

void Renderer::readPixels(int, int, int w, int h, std::uint8_t* out) const {
    if (w > 0 && h > 0) std::memset(out, 0, std::size_t(w) * h * 4);
}

std::size_t Renderer::queuedCount() const { return impl_->queued; }

}  // namespace stage
