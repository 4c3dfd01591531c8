#pragma once
// A pixel buffer drawing goes into: the screen or a render texture.
// Premultiplied RGBA8, rows bottom first (row 0 is the lowest), y up like design space.
//
// Drawing is deferred: the renderer records the quads executed into a target
// and rasterises them only when the pixels are needed, and a clear only marks
// the target. So reading one pixel after drawing a sprite pays for that pixel
// alone. resolve() brings `pixels` up to date; pixel(), copies and the
// renderer's read-back do it (or compose the few pixels asked for) themselves.
// The renderer resolves the screen at the end of every render() unless the
// screen's `resolveOnRender` is false.

#include <cstdint>
#include <memory>
#include <vector>

#include "stage/math/geometry.h"

namespace stage {

namespace detail {
struct PendingDraws;
}

// What the frames drawn into a target redrew.
struct RedrawStats {
    std::uint64_t frames = 0;     // frames ended
    std::uint64_t whole = 0;      // of them, redrawn whole
    std::uint64_t unchanged = 0;  // of them, with nothing to redraw
    std::uint64_t pixels = 0;     // pixels redrawn by all of them
};

struct RenderTarget {
    int width = 0, height = 0;  // pixels
    // width*height*4; current after resolve(). Written only by the target and
    // the renderer (the target remembers which parts it drew).
    mutable std::vector<std::uint8_t> pixels;
    // Design window → target pixels; the whole design window maps onto the target.
    float scaleX = 1, scaleY = 1;
    // False leaves the draws of a render() pending, for whoever resolves the
    // target later (screen capture does it on its worker thread).
    bool resolveOnRender = true;
    // Frames redraw only where they differ from the frame the pixels hold (see
    // endFrame); false redraws every frame whole. The pixels are the same.
    bool redrawsChangesOnly = true;

    RenderTarget();
    RenderTarget(const RenderTarget& other);  // copies the resolved pixels
    RenderTarget& operator=(const RenderTarget& other);
    RenderTarget(RenderTarget&& other) noexcept;
    RenderTarget& operator=(RenderTarget&& other) noexcept;
    ~RenderTarget();

    // Sets the size; the content becomes transparent black.
    void resize(int w, int h);
    // Fills the whole target (premultiplied colour), dropping pending draws.
    // Deferred like a draw: where the draws that follow paint opaquely, the
    // fill is never done.
    void clear(Color4B c);
    Color4B pixel(int x, int y) const;  // (0, 0) lower left; zero outside
    // Rasterises pending draws and clears into `pixels`.
    void resolve() const;
    bool hasPendingDraws() const;

    // A frame: beginFrame clears to `background` (deferred) and opens it; the
    // renderer does not resolve the target while it is open; endFrame closes
    // it and resolves (when `resolveOnRender`). With `redrawsChangesOnly`, when
    // the pixels still hold the previous frame (nothing was drawn or cleared
    // between the two, nothing resolved inside this one, same size and
    // background), endFrame redraws only the rectangles where this frame's
    // draws differ from that one's, and nothing when none do.
    void beginFrame(Color4B background);
    void endFrame();
    bool inFrame() const;
    const RedrawStats& redrawStats() const;

    // The renderer's bookkeeping (private to the engine).
    detail::PendingDraws& pending() const;

private:
    mutable std::unique_ptr<detail::PendingDraws> pending_;
};

}  // namespace stage
