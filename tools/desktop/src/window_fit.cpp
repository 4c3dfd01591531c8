#include "window_fit.h"

#include <algorithm>
#include <cmath>

namespace vcdesktop {

WindowSize fitWindow(WindowSize screen, WindowSize usable) {
    if (screen.width <= 0 || screen.height <= 0 || usable.width <= 0 || usable.height <= 0) return screen;
    const double roomW = std::max(1, usable.width - kWindowFrameAllowance / 2);
    const double roomH = std::max(1, usable.height - kWindowFrameAllowance);
    const double scale = std::min({1.0, roomW / screen.width, roomH / screen.height});
    if (scale >= 1.0) return screen;
    // Rounded down on both sides from one scale, so the proportions hold to a pixel.
    return {std::max(1, int(std::floor(screen.width * scale))), std::max(1, int(std::floor(screen.height * scale)))};
}

}  // namespace vcdesktop
