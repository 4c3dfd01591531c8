#pragma once
// Holds the screen's changed-area drawing to a whole redraw: each frame drawn
// is drawn again, whole, into a target of its own, and the first pixel in
// which the two differ is kept.

#include <cstdint>
#include <string>

#include "stage/render/render_target.h"

namespace vcplay {

class ChangedAreaCheck {
public:
    // Draws the running scene whole and compares it with `screen`, as just
    // drawn; false (and `difference` set) at the first pixel that differs.
    bool compare(const stage::RenderTarget& screen, std::string& difference);
    std::uint64_t framesCompared() const { return frames_; }

private:
    stage::RenderTarget whole_;
    std::uint64_t frames_ = 0;
};

}  // namespace vcplay
