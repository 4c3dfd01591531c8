#pragma once
// The part of a target a frame has to redraw: where the draws of the frame the
// pixels hold and the draws of the next one differ. Both frames start from the
// same background, so a pixel that no unmatched draw covers is drawn by the
// same matched draws in the same order in both, and keeps its value.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/rasterizer.h"

namespace stage::detail {

// What one draw puts on a target, in a form that outlives the draw (it holds
// no texture): equal records draw equal pixels. Textures count by id, every
// other input of the rasteriser by its bits.
struct DrawRecord {
    static constexpr std::size_t kWords = 23;
    raster::IRect bounds;
    std::size_t hash = 0;
    std::array<std::uint64_t, kWords> words{};
    bool operator==(const DrawRecord& o) const { return hash == o.hash && words == o.words; }
};

DrawRecord recordOf(const raster::Op& op);
// The same but for the op's tint and opacity: equal records sample equal
// pixels before the tint.
DrawRecord samplesRecordOf(const raster::Op& op);

// Rectangles (at most kMostRects; they may overlap) covering every pixel that the draws
// `before` and `after` (each in execution order) may leave different.
constexpr std::size_t kMostRects = 16;
std::vector<raster::IRect> changedArea(const std::vector<DrawRecord>& before, const std::vector<DrawRecord>& after);

}  // namespace stage::detail
