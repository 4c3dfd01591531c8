#pragma once
// The player's screen: the running scene drawn at the screen size, written as PNG on demand.

#include <memory>
#include <string>

#include "changed_area_check.h"

#include "stage/math/geometry.h"
#include "stage/render/render_target.h"

namespace vcplay {

class Screen {
public:
    explicit Screen(stage::Size size);
    // From now on every frame drawn is also drawn whole and compared.
    void checkChangedArea() { check_ = std::make_unique<ChangedAreaCheck>(); }
    // Draws the running scene (and a fade in progress).
    void render();
    // When checking, draws the frame just drawn again, whole, and compares.
    void check();
    // The first frame checked that a whole redraw would have drawn otherwise
    // ("frame N: pixel ..."), "" while there is none.
    const std::string& changedAreaDifference() const { return difference_; }
    const ChangedAreaCheck* changedAreaCheck() const { return check_.get(); }
    // Writes what was drawn last as a PNG, making the file's folder when it is missing.
    bool write(const std::string& path, std::string& error) const;
    stage::RenderTarget& target() { return target_; }

private:
    stage::RenderTarget target_;
    std::unique_ptr<ChangedAreaCheck> check_;
    std::string difference_;
};

}  // namespace vcplay
