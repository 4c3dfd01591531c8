#pragma once

#include <optional>
#include <string_view>

namespace vc::assetgen {

// Straight (not premultiplied) alpha, every channel in 0..1.
struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    bool operator==(const Colour&) const = default;
};

// Accepts "#rgb", "#rrggbb" and "#rrggbbaa"; anything else is nullopt.
std::optional<Colour> parse_colour(std::string_view text);

// Turns the hue by `degrees` on the colour wheel; saturation, lightness and
// alpha stay, so a numbered family keeps one softness across its members.
Colour rotate_hue(const Colour& colour, float degrees);

Colour mix(const Colour& from, const Colour& to, float t);

}  // namespace vc::assetgen
