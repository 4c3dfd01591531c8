/*
 * Defines blend presets for premultiplied source-over and for additive drawing weighted by source
 * alpha.
 */
#include "stage/render/blend.h"

namespace stage {

const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{BlendFactor::SRC_ALPHA, BlendFactor::ONE};

}  // namespace stage
