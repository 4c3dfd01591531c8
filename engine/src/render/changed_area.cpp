#include "changed_area.h"

#include <bit>
#include <dtl/dtl.hpp>
#include <functional>
#include <string_view>

namespace stage::detail {
namespace {

// Every field of an operation decides what it draws, so each one is in the record.
static_assert(sizeof(raster::Op) == 184, "a field added to raster::Op belongs in recordOf");

class Words {
public:
    explicit Words(std::array<std::uint64_t, DrawRecord::kWords>& out) : out_(out) {}
    void add(std::uint64_t w) { out_.at(n_++) = w; }
    void add(double d) { add(std::bit_cast<std::uint64_t>(d)); }
    void add(int a, int b) { add(std::uint64_t(std::uint32_t(a)) | std::uint64_t(std::uint32_t(b)) << 32); }
    std::size_t count() const { return n_; }

private:
    std::array<std::uint64_t, DrawRecord::kWords>& out_;
    std::size_t n_ = 0;
};

// Merging two rectangles costs the pixels their union adds.
long waste(const raster::IRect& a, const raster::IRect& b) { return a.unite(b).area() - a.area() - b.area(); }

// Rectangles to redraw, each whole, so two may overlap: two merge when their
// union costs no more pixels than both (a sprite that moved a little), and
// past kMostRects the pair whose union wastes least merges. The waste of
// every pair is kept, so a frame of many particles does not work it out
// again for each of them.
class Region {
public:
    void add(raster::IRect r) {
        if (r.empty()) return;
        for (std::size_t i = 0; i < rects_.size();) {
            if (waste(rects_[i], r) > 0) {
                ++i;
                continue;
            }
            r = r.unite(rects_[i]);
            remove(i);
            i = 0;
        }
        const std::size_t n = rects_.size();
        rects_.push_back(r);
        for (std::size_t i = 0; i < n; ++i) wastes_[i][n] = wastes_[n][i] = waste(rects_[i], r);
        if (rects_.size() <= kMostRects) return;
        std::size_t bestA = 0, bestB = 1;
        for (std::size_t a = 0; a < rects_.size(); ++a)
            for (std::size_t b = a + 1; b < rects_.size(); ++b)
                if (wastes_[a][b] < wastes_[bestA][bestB]) bestA = a, bestB = b;
        const raster::IRect merged = rects_[bestA].unite(rects_[bestB]);
        remove(bestB);  // bestA < bestB: the last rectangle, moved into bestB, is not bestA
        remove(bestA);
        add(merged);
    }
    std::vector<raster::IRect> take() { return std::move(rects_); }

private:
    // The last rectangle takes the place of rectangle i.
    void remove(std::size_t i) {
        const std::size_t last = rects_.size() - 1;
        if (i != last) {
            rects_[i] = rects_[last];
            for (std::size_t j = 0; j < last; ++j) wastes_[i][j] = wastes_[j][i] = wastes_[last][j];
            wastes_[i][i] = 0;
        }
        rects_.pop_back();
    }

    std::vector<raster::IRect> rects_;
    std::array<std::array<long, kMostRects + 1>, kMostRects + 1> wastes_{};
};

class SameDraw : public dtl::Compare<const DrawRecord*> {
public:
    bool impl(const DrawRecord* const& a, const DrawRecord* const& b) const override { return *a == *b; }
};

// Past this many draws between the common start and end, the longest common
// subsequence costs too much (it grows with the square of the draws that
// differ: about 1 ms for 128 against 128 on one core), and a greedy match
// that looks this far ahead for the next equal pair takes its place.
constexpr std::size_t kMostMatched = 256;
constexpr std::size_t kLookAhead = 32;

// Pairs equal draws in order in one pass: where two differ, the nearer of the
// next draw before that equals the one after, or the other way round, within
// kLookAhead, skips the draws in between; failing both, the two are changed.
void matchGreedily(const std::vector<const DrawRecord*>& was, const std::vector<const DrawRecord*>& is,
                   Region& region) {
    std::size_t i = 0, j = 0;
    while (i < was.size() && j < is.size()) {
        if (*was[i] == *is[j]) {
            ++i, ++j;
            continue;
        }
        std::size_t k = 1;
        for (; k <= kLookAhead; ++k) {
            if (i + k < was.size() && *was[i + k] == *is[j]) {
                for (; k > 0; --k) region.add(was[i++]->bounds);
                break;
            }
            if (j + k < is.size() && *was[i] == *is[j + k]) {
                for (; k > 0; --k) region.add(is[j++]->bounds);
                break;
            }
        }
        if (k > kLookAhead) {
            region.add(was[i++]->bounds);
            region.add(is[j++]->bounds);
        }
    }
    for (; i < was.size(); ++i) region.add(was[i]->bounds);
    for (; j < is.size(); ++j) region.add(is[j]->bounds);
}

}  // namespace

namespace {

DrawRecord recordWith(const raster::Op& op, const std::uint8_t (&color)[4]) {
    DrawRecord r;
    r.bounds = op.bounds;
    Words w(r.words);
    w.add(op.texture ? op.texture->getId() : std::uint64_t(0));
    for (double d : {op.sX, op.sY, op.s0, op.tX, op.tY, op.t0, op.uX, op.uY, op.u0, op.vX, op.vY, op.v0, op.blurStepX,
                     op.blurStepY})
        w.add(d);
    w.add(op.texMinX, op.texMinY);
    w.add(op.texMaxX, op.texMaxY);
    w.add(op.bounds.x0, op.bounds.y0);
    w.add(op.bounds.x1, op.bounds.y1);
    w.add(op.solidRed, op.solidBlue);
    w.add(op.blurSamples, 0);
    std::uint64_t bytes = 0;
    for (int i = 0; i < 4; ++i) bytes |= std::uint64_t(color[i]) << (8 * i) | std::uint64_t(op.mask[i]) << (32 + 8 * i);
    w.add(bytes);
    w.add(std::uint64_t(op.blend.src) | std::uint64_t(op.blend.dst) << 16 | std::uint64_t(op.routine) << 32);
    r.hash = std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(r.words.data()), r.words.size() * sizeof r.words[0]));
    return r;
}

}  // namespace

DrawRecord recordOf(const raster::Op& op) { return recordWith(op, op.color); }

DrawRecord samplesRecordOf(const raster::Op& op) {
    static constexpr std::uint8_t kWhite[4] = {255, 255, 255, 255};
    return recordWith(op, kWhite);
}

std::vector<raster::IRect> changedArea(const std::vector<DrawRecord>& before, const std::vector<DrawRecord>& after) {
    // Most frames change a few draws: match the common start and end directly.
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;

    Region region;
    std::vector<const DrawRecord*> was, is;
    for (std::size_t i = head; i < before.size() - tail; ++i) was.push_back(&before[i]);
    for (std::size_t i = head; i < after.size() - tail; ++i) is.push_back(&after[i]);
    if (was.size() + is.size() > kMostMatched) {
        matchGreedily(was, is, region);
        return region.take();
    }
    if (was.empty() || is.empty()) {
        for (const DrawRecord* d : was) region.add(d->bounds);
        for (const DrawRecord* d : is) region.add(d->bounds);
        return region.take();
    }
    // The longest common subsequence keeps the most draws matched, in order.
    dtl::Diff<const DrawRecord*, std::vector<const DrawRecord*>, SameDraw> diff(was, is);
    diff.compose();
    for (const auto& [draw, info] : diff.getSes().getSequence())
        if (info.type != dtl::SES_COMMON) region.add(draw->bounds);
    return region.take();
}

}  // namespace stage::detail
