/*
 * Draws ops from samples kept across frames while they repeat unchanged. beginFrame has to run
 * first in a frame: it counts how long each op has stayed, drops entries this frame lacks and
 * fills the table in which draw looks up entries by index. draw fills an entry's samples when
 * first needed, and otherwise draws directly.
 */
#include "sample_cache.h"

namespace stage::detail {

void SampleCache::beginFrame(const std::vector<raster::Op>& ops) {
    ++frame_;
    frameEntries_.clear();
    frameEntries_.reserve(ops.size());
    for (const raster::Op& op : ops) {
        Entry& e = entries_[samplesRecordOf(op)];
        // Equal ops in one frame share an entry, so the frame counts once: seen in frames 7 and 8
        // gives 2, a gap restarts at 1.
        if (e.lastFrame != frame_) {
            e.framesSeen = e.lastFrame + 1 == frame_ ? e.framesSeen + 1 : 1;
            e.lastFrame = frame_;
        }
        frameEntries_.push_back(&e);
    }
    // Erasing leaves the other entries where they are, so the pointers hold.
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.lastFrame == frame_) {
            ++it;
            continue;
        }
        bytes_ -= it->second.samples.size();
        it = entries_.erase(it);
    }
}

void SampleCache::draw(std::size_t index, const raster::Op& op, const raster::View& view, const raster::IRect& clip) {
    Entry* e = index < frameEntries_.size() ? frameEntries_[index] : nullptr;
    if (!e || e->unfit || e->framesSeen < kFramesBeforeKeeping) {
        raster::draw(op, view, clip);
        return;
    }
    const raster::IRect& b = op.bounds;
    const std::size_t size = std::size_t(b.area()) * 4;
    if (e->samples.empty()) {
        if (b.area() < kSmallest || bytes_ + size > kMostBytes || !raster::samplesWorthKeeping(op)) {
            // Sticks until a frame lacks the op and its entry is erased, even if bytes_ falls
            // before then.
            e->unfit = true;
            raster::draw(op, view, clip);
            return;
        }
        e->samples.assign(size, 0);
        bytes_ += size;
        raster::sampleInto(op, raster::View{e->samples.data(), (b.x1 - b.x0) * 4, b.x0, b.y0});
    }
    raster::drawSampled(op, raster::View{e->samples.data(), (b.x1 - b.x0) * 4, b.x0, b.y0}, view, clip);
}

void SampleCache::clear() {
    entries_.clear();
    frameEntries_.clear();
    bytes_ = 0;
}

}  // namespace stage::detail
