#pragma once
// The sampled pixels of draws that stay in place from frame to frame. A
// redraw of part of a frame draws such a sprite again wherever something
// changed over or under it; blending samples kept from an earlier frame
// gives the bytes sampling its texture again would, for less work. Samples
// are kept before the tint, so a sprite fading in place keeps them too.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "changed_area.h"
#include "raster/rasterizer.h"

namespace stage::detail {

class SampleCache {
public:
    // Starts a frame that draws `ops`: what the frame before sampled and
    // this one does not is forgotten.
    void beginFrame(const std::vector<raster::Op>& ops);
    // What raster::draw(op, view, clip) does, op being this frame's op `index`.
    void draw(std::size_t index, const raster::Op& op, const raster::View& view, const raster::IRect& clip);
    void clear();
    std::size_t bytes() const { return bytes_; }

private:
    struct Entry {
        std::uint64_t lastFrame = 0;
        int framesSeen = 0;  // consecutive frames up to lastFrame
        bool unfit = false;  // drawn directly: not worth keeping
        std::vector<std::uint8_t> samples;
    };
    struct Hash {
        std::size_t operator()(const DrawRecord& r) const { return r.hash; }
    };
    // Kept from the second frame a draw stays in place on: one that moves
    // every frame is drawn directly.
    static constexpr int kFramesBeforeKeeping = 2;
    static constexpr long kSmallest = 32 * 32;            // smaller draws cost little to sample again
    static constexpr std::size_t kMostBytes = 64u << 20;  // at most this much is kept

    std::unordered_map<DrawRecord, Entry, Hash> entries_;
    std::vector<Entry*> frameEntries_;  // by op index, this frame
    std::uint64_t frame_ = 0;
    std::size_t bytes_ = 0;
};

}  // namespace stage::detail
