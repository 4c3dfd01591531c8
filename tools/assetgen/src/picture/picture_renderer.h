#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "manifest/asset_entry.h"

namespace vc::assetgen {

class LabelFont;

// Straight-alpha RGBA8, rows from top to bottom, as PNG stores it.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Paints the shape (fill or gradient, outline) and then the label over it.
// `font` may be null when the picture has no label. False with `error` set
// when the label cannot be drawn.
bool render_picture(const PictureSpec& spec, LabelFont* font, Image& out, std::string& error);

}  // namespace vc::assetgen
