#pragma once

#include <string>
#include <vector>

#include "manifest/asset_entry.h"

namespace vc::assetgen {

class LabelFont;

// The smallest size a label is set at: below it a child sees a smudge.
inline constexpr unsigned kMinLabelPixels = 10;

// What a label must stay inside: the picture's base shape, given as its
// distance field (one value per pixel, row-major; empty for a blank shape,
// when the picture's edge is the only limit) and its outline width.
struct LabelBounds {
    int width = 0;
    int height = 0;
    const std::vector<float>* distance = nullptr;
    float outline_width = 0.0f;
    std::string shape_name;  // for messages: "star", "rounded_rect", ...
};

// Sets the label centred in the picture and writes its coverage mask. A
// label without a size starts at half the picture's height (less where its
// ink would pass 80% of the width) and shrinks until its ink lies inside the
// shape's fill; a given size is kept. False with `error` set, saying what fits,
// when the ink would leave the fill or the picture.
bool lay_out_label(const Label& label, const LabelBounds& bounds, LabelFont& font, std::vector<float>& mask,
                   std::string& error);

}  // namespace vc::assetgen
