#pragma once
// What a target has been asked to draw but has not rasterised yet.

#include <cstdint>
#include <optional>
#include <vector>

#include "backdrop.h"
#include "changed_area.h"
#include "raster/rasterizer.h"
#include "sample_cache.h"
#include "stage/render/render_target.h"
#include "stage/math/geometry.h"

namespace stage::detail {

struct PendingDraws {
    std::vector<raster::Op> ops;     // in execution order, after `clearTo`
    std::optional<Color4B> clearTo;  // a clear not yet applied to the pixels
    // The pixels outside `dirty` are known to hold `fill`, so a clear to the
    // same colour only has to reset `dirty`.
    bool fillKnown = false;
    Color4B fill;
    raster::IRect dirty;
    std::vector<std::uint8_t> scratch;

    // Frames (RenderTarget::beginFrame / endFrame).
    struct Frame {
        Color4B background;
        int width = 0, height = 0;
        std::vector<DrawRecord> draws;
    };
    std::optional<Frame> shown;  // the frame the pixels hold, while nothing else touched them
    bool inFrame = false;
    bool frameSplit = false;  // part of the open frame was rasterised before its end
    RedrawStats stats;
    SampleCache samples;       // of the draws a redraw repeats
    Backdrop backdrop;         // the pixels of the frames' first draws, while they stay
    std::size_t lastHead = 0;  // the draws the last frame began with as the one before it did

    // Past this many queued operations they are rasterised at once.
    static constexpr std::size_t kMaxOps = 256;

    void record(const RenderTarget& target, raster::Op&& op);
    void markClear(Color4B c);
    void beginFrame(Color4B background);
    void endFrame(const RenderTarget& target);
    void resolve(const RenderTarget& target);
    // The same, handing the drawn operations (and the textures they hold) to
    // `drawn` instead of releasing them: for a worker thread, whose caller
    // releases them on the main thread.
    void resolveKeeping(const RenderTarget& target, std::vector<raster::Op>& drawn);
    // Pixels [x, x + w) × [y, y + h) as they will be, into `out` (rows bottom
    // first, zero outside the target), without rasterising anything else.
    void read(const RenderTarget& target, int x, int y, int w, int h, std::uint8_t* out);
    void reset(Color4B contents);

private:
    void rasterise(const RenderTarget& target, std::vector<raster::Op>& drawn);
    // Redraws `area` alone (the rest of the pixels already holds this frame).
    // `held`: the first draws the backdrop holds.
    void redraw(const RenderTarget& target, const std::vector<raster::IRect>& area, std::size_t held);
};

}  // namespace stage::detail
