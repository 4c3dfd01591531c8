#pragma once
// The pixels of a frame's first draws, kept while those draws stay the same:
// a redraw of part of the screen copies them there instead of drawing those
// draws again, and draws only the rest. The background and the scenery under
// whatever moves are most of what a redraw would otherwise repeat.

#include <cstdint>
#include <vector>

#include "changed_area.h"
#include "raster/rasterizer.h"
#include "sample_cache.h"
#include "stage/math/geometry.h"

namespace stage::detail {

class Backdrop {
public:
    // How many of this frame's first draws (over `background`, on a target of
    // width × height) the kept pixels hold: 0 when they hold none of them.
    std::size_t heldOf(Color4B background, int width, int height, const std::vector<DrawRecord>& draws) const;
    // Holds the first `count` of `ops` (recorded as `draws`), drawing only
    // those past what it holds already.
    void hold(Color4B background, int width, int height, const std::vector<raster::Op>& ops,
              const std::vector<DrawRecord>& draws, std::size_t count, SampleCache& samples);
    // Its pixels of `r` into `pixels` (a target of the same size).
    void copyTo(std::uint8_t* pixels, const raster::IRect& r) const;
    void clear();

private:
    std::vector<std::uint8_t> pixels_;
    std::vector<DrawRecord> draws_;  // what pixels_ holds, over background_
    Color4B background_;
    int width_ = 0, height_ = 0;
};

}  // namespace stage::detail
