#pragma once

namespace stage {

enum class BlendFactor { ZERO, ONE, SRC_ALPHA, ONE_MINUS_SRC_ALPHA, DST_ALPHA, ONE_MINUS_DST_ALPHA };

struct BlendFunc {
    BlendFactor src = BlendFactor::ONE;
    BlendFactor dst = BlendFactor::ONE_MINUS_SRC_ALPHA;
    bool operator==(const BlendFunc&) const = default;
    // Standard blending of premultiplied colours.
    static const BlendFunc ALPHA_PREMULTIPLIED;
    // Source alpha / one: colours add up.
    static const BlendFunc ADDITIVE;
};

}  // namespace stage
