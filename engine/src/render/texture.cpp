/*
 * Builds textures from finished pixels or around a picture still being decoded. A decoding texture
 * has its size and path at once; settle waits for the pixels and takes them over, or fills in
 * clear ones. Both ways end in describePixels, which derives the opaque flag and row extents and
 * so must run after pixels_ is filled.
 */
#include "stage/render/texture.h"

#include <atomic>
#include <cstring>

#include "picture_decoder.h"
#include "png_decode.h"
#include "stage/platform/log.h"

namespace stage {

namespace {
// Ids start at 1. Relaxed order is enough, since the ids only have to differ.
std::atomic<std::uint64_t> lastTextureId{0};

bool allOpaque(const std::vector<std::uint8_t>& rgba) {
    unsigned alphas = 255;
    // The AND stays 255 only if no alpha has a zero bit: 255 & 254 is 254. An empty buffer counts
    // as opaque.
    for (std::size_t i = 3; i < rgba.size(); i += 4) alphas &= rgba[i];
    return alphas == 255;
}

// The columns of a row of texels from its first texel that is not clear to its last.
Texture2D::RowExtent rowExtentOf(const std::uint8_t* row, int width) {
    // All four bytes must be zero; a texel with zero alpha but some colour is not clear.
    const auto clear = [row](int x) {
        std::uint32_t texel;
        std::memcpy(&texel, row + std::size_t(x) * 4, 4);
        return texel == 0;
    };
    int first = 0, last = width - 1;
    while (first < width && clear(first)) ++first;
    while (last > first && clear(last)) --last;
    // Texels 1 and 2 set in a row of 4 give {1, 2}; a wholly clear row gives {4, -1}, last before
    // first.
    return {first, first < width ? last : -1};
}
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
    t->describePixels();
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

Texture2D* Texture2D::createDecoding(int width, int height, std::shared_ptr<PendingPicture> picture) {
    auto* t = new Texture2D();
    t->width_ = width;
    t->height_ = height;
    t->path_ = picture->path;
    t->pending_ = std::move(picture);
    t->decoding_ = true;
    t->autorelease();
    return t;
}

bool Texture2D::settle() const {
    // The first caller does the work while others block; later calls just return decoded_.
    std::call_once(settled_, [this] {
        PendingPicture& p = *pending_;
        p.wait();
        // The file may have changed since its header was read: only the size promised will do.
        decoded_ = p.ok && p.picture.width == width_ && p.picture.height == height_;
        if (decoded_)
            pixels_ = std::move(p.picture.rgba);
        else
            pixels_.assign(std::size_t(width_) * std::size_t(height_) * 4, 0);
        // Frees a rejected picture's pixels too. pending_ itself stays, as
        // TextureCache::finishDecoding reads its reason afterwards.
        p.picture = DecodedPicture();
        describePixels();
        // Stored last, with release order, so a thread that sees false through isDecoding also
        // sees the finished pixels and extents.
        decoding_.store(false, std::memory_order_release);
    });
    return decoded_;
}

void Texture2D::describePixels() const {
    opaque_ = allOpaque(pixels_);
    extents_.resize(std::size_t(height_));
    for (int y = 0; y < height_; ++y)
        extents_[std::size_t(y)] = rowExtentOf(&pixels_[std::size_t(y) * std::size_t(width_) * 4], width_);
}

bool Texture2D::isDecoding() const { return decoding_; }

}  // namespace stage
