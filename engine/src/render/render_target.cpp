/*
 * Gathers clears and draws for a CPU pixel buffer of four bytes a pixel, and rasterises them only
 * when the pixels are needed. Outside a frame, a full queue, a large read, a pixel lookup or a
 * copy resolves what waits. Between beginFrame and endFrame the draws are held, so that endFrame
 * can compare them with the last shown frame and redraw only the rectangles that differ. The fill
 * colour, the dirty rectangle and the shown frame describe what the pixels hold now, so each path
 * that writes pixels has to update them too.
 */
#include "stage/render/render_target.h"

#include <algorithm>
#include <cstring>

#include "pending_draws.h"

namespace stage {
namespace detail {
namespace {

void fillRow(std::uint8_t* row, int n, Color4B c) {
    if (c == Color4B{}) {
        std::memset(row, 0, std::size_t(n) * 4);
        return;
    }
    const std::uint8_t px[4] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < n; ++i) std::memcpy(row + std::size_t(i) * 4, px, 4);
}

// Fills `r` but for the rectangles in `covers`.
void fillAround(const RenderTarget& t, const raster::IRect& r, Color4B c, const std::vector<raster::IRect>& covers) {
    if (r.empty()) return;
    for (int y = r.y0; y < r.y1; ++y) {
        std::uint8_t* row = t.pixels.data() + std::size_t(y) * t.width * 4;
        int x = r.x0;
        // Each pass either jumps past a cover or fills up to the next one. With a row of 0 to 10
        // and a cover of 3 to 6, it fills 0 to 3, jumps to 6, then fills 6 to 10. Overlapping
        // covers need no merging, as the next pass looks again from the new x.
        while (x < r.x1) {
            // The cover holding x on this row that reaches furthest, else the nearest one to the right.
            int skipTo = x, next = r.x1;
            for (const raster::IRect& k : covers) {
                if (y < k.y0 || y >= k.y1 || k.x1 <= x) continue;
                if (k.x0 <= x)
                    skipTo = std::max(skipTo, k.x1);
                else
                    next = std::min(next, k.x0);
            }
            if (skipTo > x) {
                x = skipTo;
                continue;
            }
            fillRow(row + std::size_t(x) * 4, next - x, c);
            x = next;
        }
    }
}

// The largest rectangles the waiting operations paint opaquely over whatever
// was there: a clear need not reach them.
std::vector<raster::IRect> opaqueCovers(const std::vector<raster::Op>& ops, const raster::IRect& area) {
    constexpr std::size_t kMost = 4;
    std::vector<raster::IRect> covers;
    for (const raster::Op& op : ops) {
        // Leaving a cover unfilled holds only if the same operations are drawn over the area
        // afterwards, as both callers do.
        const raster::IRect k = raster::opaqueCover(op).intersect(area);
        // Covers below a sixteenth of the area are dropped: for an area of 1600 pixels, one of 100
        // stays and one of 99 goes.
        if (k.area() * 16 < area.area()) continue;
        covers.push_back(k);
    }
    std::sort(covers.begin(), covers.end(),
              [](const raster::IRect& a, const raster::IRect& b) { return a.area() > b.area(); });
    // fillAround scans the whole list for each span, so the list is kept short.
    if (covers.size() > kMost) covers.resize(kMost);
    return covers;
}

raster::IRect whole(const RenderTarget& t) { return {0, 0, t.width, t.height}; }

// A target whose size was set by hand gets storage of that size.
bool storageFits(const RenderTarget& t, PendingDraws& p) {
    const std::size_t bytes = std::size_t(t.width) * t.height * 4;
    if (t.pixels.size() == bytes) return true;
    // The new storage is all zeros, so the state below must say the same: a known zero fill,
    // nothing dirty and no earlier frame to compare with.
    t.pixels.assign(bytes, 0);
    p.shown.reset();
    p.fillKnown = true;
    p.fill = Color4B{};
    p.dirty = {};
    return false;
}

}  // namespace

// Writes no pixels: the caller must already have filled them with `contents`. A frame in progress
// stays open, but its waiting clear is gone, so endFrame will draw it whole.
void PendingDraws::reset(Color4B contents) {
    ops.clear();
    clearTo.reset();
    fillKnown = true;
    fill = contents;
    dirty = {};
    shown.reset();
    samples.clear();
    backdrop.clear();
    lastHead = 0;
}

void PendingDraws::markClear(Color4B c) {
    // A clear covers the whole target, so nothing queued before it can show. The fill and dirty
    // state stay as they are, since the pixels don't change until the clear is carried out.
    ops.clear();
    clearTo = c;
}

void PendingDraws::record(const RenderTarget& target, raster::Op&& op) {
    // A frame keeps all its draws until its end, to tell what changed.
    if (ops.size() >= kMaxOps && !inFrame) resolve(target);
    ops.push_back(std::move(op));
}

void PendingDraws::beginFrame(Color4B background) {
    markClear(background);
    inFrame = true;
    frameSplit = false;
}

void PendingDraws::endFrame(const RenderTarget& target) {
    if (!inFrame) return;
    // Set before any drawing, so that the resolve below does not count as a split of this frame.
    inFrame = false;
    const bool split = frameSplit;
    frameSplit = false;
    if (!target.resolveOnRender) {
        // Whoever resolves it later draws it whole.
        shown.reset();
        return;
    }
    ++stats.frames;
    // After a split, some of the frame's draws are already in the pixels and gone from the queue,
    // so its records would be incomplete. Resolving here also drops the shown frame, which makes
    // the next one draw whole.
    if (!target.redrawsChangesOnly || split || !clearTo) {
        resolve(target);
        ++stats.whole;
        stats.pixels += std::uint64_t(target.width) * target.height;
        return;
    }
    // Both ways of drawing below reset clearTo and empty the queue, so the colour and the records
    // are taken first.
    const Color4B background = *clearTo;
    std::vector<DrawRecord> draws;
    draws.reserve(ops.size());
    for (const raster::Op& op : ops) draws.push_back(recordOf(op));
    // redraw does not fix up the storage as rasterise does, so a buffer of the wrong size must be
    // turned away here.
    const bool comparable = shown && shown->background == background && shown->width == target.width &&
                            shown->height == target.height &&
                            target.pixels.size() == std::size_t(target.width) * target.height * 4;
    if (comparable) {
        const std::vector<raster::IRect> area = changedArea(shown->draws, draws);
        for (const raster::IRect& r : area) stats.pixels += std::uint64_t(r.area());
        if (area.empty()) ++stats.unchanged;
        samples.beginFrame(ops);
        // The backdrop takes the first draws once they have stayed the same for three frames.
        std::size_t head = 0;
        while (head < draws.size() && head < shown->draws.size() && draws[head] == shown->draws[head]) ++head;
        // Two comparisons in a row must agree. If 10 leading draws match in the second frame and 8
        // in the third, steady is 0 and then min(8, 10) = 8.
        const std::size_t steady = std::min(head, lastHead);
        lastHead = head;
        std::size_t held = backdrop.heldOf(background, target.width, target.height, draws);
        if (steady > held) {
            backdrop.hold(background, target.width, target.height, ops, draws, steady, samples);
            held = steady;
        }
        // Runs even when nothing changed, because it also empties the queue and settles the fill
        // state.
        redraw(target, area, held);
    } else {
        lastHead = 0;
        samples.beginFrame(ops);
        std::vector<raster::Op> drawn;
        rasterise(target, drawn);
        ++stats.whole;
        stats.pixels += std::uint64_t(target.width) * target.height;
    }
    // Stored after the drawing, since rasterise drops the shown frame when it has to replace the
    // storage.
    shown = Frame{background, target.width, target.height, std::move(draws)};
}

// Rebuilds each rectangle from its base upwards, in queue order and clipped to it. The first
// `held` draws come from the backdrop. Needs a waiting clear and storage of the right size.
void PendingDraws::redraw(const RenderTarget& target, const std::vector<raster::IRect>& area, std::size_t held) {
    const raster::View view{target.pixels.data(), target.width * 4, 0, 0};
    for (const raster::IRect& r : area) {
        if (held > 0)
            backdrop.copyTo(target.pixels.data(), r);
        else
            fillAround(target, r, *clearTo, opaqueCovers(ops, r));
        for (std::size_t i = held; i < ops.size(); ++i)
            if (!ops[i].bounds.intersect(r).empty()) samples.draw(i, ops[i], view, r);
    }
    // Outside the draws a whole redraw leaves the background, and so does this one.
    dirty = {};
    for (const raster::Op& op : ops) dirty = dirty.unite(op.bounds);
    fillKnown = true;
    fill = *clearTo;
    clearTo.reset();
    ops.clear();
}

void PendingDraws::resolve(const RenderTarget& target) {
    std::vector<raster::Op> drawn;
    resolveKeeping(target, drawn);
}

// Appends the rasterised operations to `drawn`, so they outlive the queue for as long as the
// caller wants them.
void PendingDraws::resolveKeeping(const RenderTarget& target, std::vector<raster::Op>& drawn) {
    // With nothing waiting the pixels stay as they are, and the shown frame remains a valid base.
    if (clearTo || !ops.empty()) {
        // The pixels change outside a frame's end: the next frame cannot build on them.
        shown.reset();
        if (inFrame) frameSplit = true;
    }
    rasterise(target, drawn);
}

void PendingDraws::rasterise(const RenderTarget& target, std::vector<raster::Op>& drawn) {
    // Comes first because it may move the pixels and reset the fill state, and both are used
    // below.
    storageFits(target, *this);
    if (clearTo) {
        // If the last fill had the same colour, only what was drawn since differs from it. On a
        // 100 by 100 target with one 10 by 10 draw, that is 100 pixels to refill instead of 10000.
        const raster::IRect stale = fillKnown && fill == *clearTo ? dirty : whole(target);
        fillAround(target, stale, *clearTo, opaqueCovers(ops, stale));
        fillKnown = true;
        fill = *clearTo;
        dirty = {};
        clearTo.reset();
    }
    if (ops.empty()) return;
    const raster::View view{target.pixels.data(), target.width * 4, 0, 0};
    for (const raster::Op& op : ops) {
        raster::draw(op, view, whole(target));
        // Without a clear in between, this grows over the draws of earlier calls as well.
        dirty = dirty.unite(op.bounds);
    }
    drawn.insert(drawn.end(), std::make_move_iterator(ops.begin()), std::make_move_iterator(ops.end()));
    ops.clear();
}

void PendingDraws::read(const RenderTarget& target, int x, int y, int w, int h, std::uint8_t* out) {
    if (w <= 0 || h <= 0) return;
    // Parts of the request outside the target stay zero. For x = -2 and w = 5, the first two
    // columns are zero and copyOut starts at column 2.
    std::memset(out, 0, std::size_t(w) * h * 4);
    storageFits(target, *this);
    const raster::IRect r = raster::IRect{x, y, x + w, y + h}.intersect(whole(target));
    if (r.empty()) return;
    // A large read is as dear as resolving, and resolving serves later reads too.
    if ((clearTo || !ops.empty()) && r.area() * 4 >= long(target.width) * target.height) resolve(target);

    const int rw = r.x1 - r.x0;
    auto copyOut = [&](const std::uint8_t* src, std::size_t srcStride) {
        for (int row = r.y0; row < r.y1; ++row)
            std::memcpy(out + (std::size_t(row - y) * w + (r.x0 - x)) * 4, src + std::size_t(row - r.y0) * srcStride,
                        std::size_t(rw) * 4);
    };
    if (!clearTo && ops.empty()) {
        copyOut(target.pixels.data() + (std::size_t(r.y0) * target.width + r.x0) * 4, std::size_t(target.width) * 4);
        return;
    }
    // Compose just this rectangle: the (cleared) base, then every pending draw clipped to it.
    scratch.resize(std::size_t(r.area()) * 4);
    const std::size_t stride = std::size_t(rw) * 4;
    for (int row = r.y0; row < r.y1; ++row) {
        std::uint8_t* dst = scratch.data() + std::size_t(row - r.y0) * stride;
        if (clearTo) {
            const std::uint8_t px[4] = {clearTo->r, clearTo->g, clearTo->b, clearTo->a};
            for (int i = 0; i < rw; ++i) std::memcpy(dst + i * 4, px, 4);
        } else {
            std::memcpy(dst, target.pixels.data() + (std::size_t(row) * target.width + r.x0) * 4, stride);
        }
    }
    // The scratch buffer starts at the rectangle's corner while the operations keep target
    // coordinates, so the view carries that corner. The queue and the target's pixels are
    // untouched, so a small read does not split a frame.
    const raster::View view{scratch.data(), int(stride), r.x0, r.y0};
    for (const raster::Op& op : ops) raster::draw(op, view, r);
    copyOut(scratch.data(), stride);
}

}  // namespace detail

RenderTarget::RenderTarget() = default;

RenderTarget::RenderTarget(const RenderTarget& o)
    : width(o.width),
      height(o.height),
      scaleX(o.scaleX),
      scaleY(o.scaleY),
      resolveOnRender(o.resolveOnRender),
      redrawsChangesOnly(o.redrawsChangesOnly) {
    // The waiting draws must reach the source's pixels before they are copied. The copy starts
    // with no pending state of its own.
    o.resolve();
    pixels = o.pixels;
}

RenderTarget& RenderTarget::operator=(const RenderTarget& o) {
    if (this != &o) {
        o.resolve();
        width = o.width;
        height = o.height;
        pixels = o.pixels;
        scaleX = o.scaleX;
        scaleY = o.scaleY;
        resolveOnRender = o.resolveOnRender;
        redrawsChangesOnly = o.redrawsChangesOnly;
        // The old pending state described pixels that have just been replaced. Dropping it also
        // ends a frame that was open on this target.
        pending_.reset();
    }
    return *this;
}

RenderTarget::RenderTarget(RenderTarget&&) noexcept = default;
RenderTarget& RenderTarget::operator=(RenderTarget&&) noexcept = default;
RenderTarget::~RenderTarget() = default;

void RenderTarget::resize(int w, int h) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    // Zeroed pixels are what the reset below declares. Negative sizes have become 0, and draws
    // still waiting are lost.
    pixels.assign(std::size_t(width) * height * 4, 0);
    pending().reset(Color4B{});
}

void RenderTarget::clear(Color4B c) { pending().markClear(c); }

Color4B RenderTarget::pixel(int x, int y) const {
    // A position outside gives a zero colour and resolves nothing.
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    resolve();
    const std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void RenderTarget::resolve() const { pending().resolve(*this); }

void RenderTarget::beginFrame(Color4B background) { pending().beginFrame(background); }

void RenderTarget::endFrame() { pending().endFrame(*this); }

// Asking does not create the pending state: a target without one has no open frame.
bool RenderTarget::inFrame() const { return pending_ && pending_->inFrame; }

const RedrawStats& RenderTarget::redrawStats() const { return pending().stats; }

bool RenderTarget::hasPendingDraws() const { return pending_ && (pending_->clearTo || !pending_->ops.empty()); }

detail::PendingDraws& RenderTarget::pending() const {
    if (!pending_) pending_ = std::make_unique<detail::PendingDraws>();
    return *pending_;
}

}  // namespace stage
