// The picture particles are drawn with when their file names none.

#include <algorithm>
#include <cmath>

#include "stage/particles/particle_system.h"

namespace stage {

// Built on first use and then shared; the static RefPtr keeps its own reference, so callers get a
// borrowed pointer.
Texture2D* ParticleSystem::softDotTexture() {
    static RefPtr<Texture2D> dot = [] {
        constexpr int kSize = 32;
        std::vector<std::uint8_t> px(kSize * kSize * 4);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Pixel centres scaled to -1..1 about the middle: x 0 gives -0.96875 and x 31
                // gives 0.96875. The distance is capped at 1, so the corners are fully clear.
                const float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
                const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
                const float fall = (1 - r) * (1 - r);  // bright core, soft rim
                // Halfway out, fall is 0.25 and the alpha 64.
                const auto a = std::uint8_t(std::lround(255 * fall));
                std::uint8_t* p = &px[std::size_t(y * kSize + x) * 4];
                p[0] = p[1] = p[2] = p[3] = a;  // white, premultiplied
            }
        Texture2D* t = Texture2D::createWithPixels(kSize, kSize, std::move(px), true);
        return RefPtr<Texture2D>(t);
    }();
    return dot.get();
}

}  // namespace stage
