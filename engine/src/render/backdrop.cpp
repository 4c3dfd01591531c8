/*
 * Keeps an image of a frame's first draws together with the records that describe it. heldOf
 * compares those records with a new frame's, hold draws what is missing or starts over from the
 * background, and copyTo hands back part of the image.
 */
#include "backdrop.h"

#include <algorithm>
#include <cstring>

namespace stage::detail {

std::size_t Backdrop::heldOf(Color4B background, int width, int height, const std::vector<DrawRecord>& draws) const {
    if (draws_.empty() || background != background_ || width != width_ || height != height_ ||
        draws.size() < draws_.size())
        return 0;
    // All or nothing: if the last of 5 kept draws differs, the result is 0, not 4, as its pixels
    // are already blended in.
    return std::equal(draws_.begin(), draws_.end(), draws.begin()) ? draws_.size() : 0;
}

void Backdrop::hold(Color4B background, int width, int height, const std::vector<raster::Op>& ops,
                    const std::vector<DrawRecord>& draws, std::size_t count, SampleCache& samples) {
    count = std::min(count, ops.size());
    std::size_t from = heldOf(background, width, height, draws);
    if (from == 0) {
        pixels_.resize(std::size_t(width) * height * 4);
        const std::uint8_t px[4] = {background.r, background.g, background.b, background.a};
        for (std::size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], px, 4);
        draws_.clear();
        background_ = background;
        width_ = width;
        height_ = height;
    }
    const raster::View view{pixels_.data(), width * 4, 0, 0};
    for (std::size_t i = from; i < count; ++i) samples.draw(i, ops[i], view, {0, 0, width, height});
    draws_.assign(draws.begin(), draws.begin() + long(count));
}

// Both buffers share one layout, so one offset serves both: at width 100, pixel (10, 2) starts at
// 2 * 400 + 40 = 840. Nothing clips r, so it must lie inside the target.
void Backdrop::copyTo(std::uint8_t* pixels, const raster::IRect& r) const {
    const std::size_t stride = std::size_t(width_) * 4, bytes = std::size_t(r.x1 - r.x0) * 4;
    for (int y = r.y0; y < r.y1; ++y) {
        const std::size_t at = std::size_t(y) * stride + std::size_t(r.x0) * 4;
        std::memcpy(pixels + at, pixels_.data() + at, bytes);
    }
}

void Backdrop::clear() {
    pixels_.clear();
    pixels_.shrink_to_fit();
    draws_.clear();
    width_ = height_ = 0;
}

}  // namespace stage::detail
