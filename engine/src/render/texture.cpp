#include "stage/render/texture.h"

#include <atomic>

#include "png_decode.h"
#include "stage/platform/log.h"

namespace stage {

namespace {
std::atomic<std::uint64_t> lastTextureId{0};
}  // namespace

// Textures are made on worker threads too.
Texture2D::Texture2D() : id_(lastTextureId.fetch_add(1, std::memory_order_relaxed) + 1) {}

Texture2D* Texture2D::createWithPixels(int width, int height, std::vector<std::uint8_t> rgba, bool premultiplied) {
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) {
        logWarning("texture: %d x %d pixels need %zu bytes, got %zu", width, height,
                   std::size_t(width > 0 ? width : 0) * std::size_t(height > 0 ? height : 0) * 4, rgba.size());
        return nullptr;
    }
    if (!premultiplied) premultiplyRgba(rgba);
    auto* t = new Texture2D();
    t->width_ = width;
    t->height_ = height;
    t->pixels_ = std::move(rgba);
    unsigned alphas = 255;
    for (std::size_t i = 3; i < t->pixels_.size(); i += 4) alphas &= t->pixels_[i];
    t->opaque_ = alphas == 255;
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createFromPngFile(const std::string& fullPath) {
    DecodedPicture picture;
    std::string why;
    if (!decodePngFile(fullPath, picture, why)) {
        logAssetError("texture: %s", why.c_str());
        return nullptr;
    }
    Texture2D* t = createWithPixels(picture.width, picture.height, std::move(picture.rgba), true);
    if (t) t->setPath(fullPath);
    return t;
}

}  // namespace stage
