#pragma once
// The player's screen: the running scene drawn at the screen size, written as PNG on demand.

#include <string>

#include "stage/math/geometry.h"
#include "stage/render/render_target.h"

namespace vcplay {

class Screen {
public:
    explicit Screen(stage::Size size);
    // Draws the running scene (and a fade in progress).
    void render();
    // Writes what was drawn last as a PNG, making the file's folder when it is missing.
    bool write(const std::string& path, std::string& error) const;
    stage::RenderTarget& target() { return target_; }

private:
    stage::RenderTarget target_;
};

}  // namespace vcplay
