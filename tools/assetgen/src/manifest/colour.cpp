/*
 * Parses colour text, turns a colour's hue and blends two colours. Turning a hue converts RGB to
 * hue, saturation and lightness, changes the hue alone and converts back; alpha is passed
 * alongside because Hsl has no field for it. Nothing here keeps state, and bad text gives nullopt,
 * which FieldReader::colour turns into an error message.
 */
#include "manifest/colour.h"

#include <algorithm>
#include <cmath>

namespace vc::assetgen {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Hsl {
    float h, s, l;  // h in degrees 0..360
};

Hsl to_hsl(const Colour& c) {
    const float hi = std::max({c.r, c.g, c.b});
    const float lo = std::min({c.r, c.g, c.b});
    const float l = (hi + lo) / 2.0f;
    const float d = hi - lo;
    // Greys, black and white stop here; going on would divide by a zero d.
    if (d <= 0.0f) return {0.0f, 0.0f, l};
    const float s = d / (1.0f - std::fabs(2.0f * l - 1.0f));
    float h;
    // The largest channel picks the part of the wheel. With r 1, g 0, b 0.5 the red branch gives
    // -0.5, so -30 degrees, which is lifted to 330 below.
    if (hi == c.r) {
        h = std::fmod((c.g - c.b) / d, 6.0f);
    } else if (hi == c.g) {
        h = (c.b - c.r) / d + 2.0f;
    } else {
        h = (c.r - c.g) / d + 4.0f;
    }
    h *= 60.0f;
    if (h < 0.0f) h += 360.0f;
    return {h, s, l};
}

Colour from_hsl(const Hsl& hsl, float alpha) {
    const float c = (1.0f - std::fabs(2.0f * hsl.l - 1.0f)) * hsl.s;
    const float hp = hsl.h / 60.0f;
    const float x = c * (1.0f - std::fabs(std::fmod(hp, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    // One case per 60 degree sector; the remainder brings a hue of exactly 360 back to sector 0.
    switch (static_cast<int>(hp) % 6) {
        case 0:
            r = c;
            g = x;
            break;
        case 1:
            r = x;
            g = c;
            break;
        case 2:
            g = c;
            b = x;
            break;
        case 3:
            g = x;
            b = c;
            break;
        case 4:
            r = x;
            b = c;
            break;
        default:
            r = c;
            b = x;
            break;
    }
    const float m = hsl.l - c / 2.0f;
    return {std::clamp(r + m, 0.0f, 1.0f), std::clamp(g + m, 0.0f, 1.0f), std::clamp(b + m, 0.0f, 1.0f), alpha};
}

}  // namespace

std::optional<Colour> parse_colour(std::string_view text) {
    if (text.empty() || text.front() != '#') return std::nullopt;
    text.remove_prefix(1);
    int digits[8];
    // Must come before the loop: it keeps the writes inside the eight digits.
    if (text.size() != 3 && text.size() != 6 && text.size() != 8) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        digits[i] = hex_digit(text[i]);
        if (digits[i] < 0) return std::nullopt;
    }
    auto channel = [&](size_t i) {
        // Times 17 doubles the digit: "8" becomes 0x88, 136, and "f" becomes 255.
        if (text.size() == 3) return static_cast<float>(digits[i] * 17) / 255.0f;
        return static_cast<float>(digits[2 * i] * 16 + digits[2 * i + 1]) / 255.0f;
    };
    Colour c{channel(0), channel(1), channel(2), 1.0f};
    if (text.size() == 8) c.a = channel(3);
    return c;
}

Colour rotate_hue(const Colour& colour, float degrees) {
    Hsl hsl = to_hsl(colour);
    if (hsl.s == 0.0f) return colour;  // greys have no hue to turn
    // fmod keeps the sign: hue 30 turned by -90 gives -60, corrected to 300 on the next line.
    hsl.h = std::fmod(hsl.h + degrees, 360.0f);
    if (hsl.h < 0.0f) hsl.h += 360.0f;
    return from_hsl(hsl, colour.a);
}

Colour mix(const Colour& from, const Colour& to, float t) {
    // t is not clamped, so a value outside 0..1 goes past the end colours.
    auto lerp = [t](float a, float b) { return a + (b - a) * t; };
    return {lerp(from.r, to.r), lerp(from.g, to.g), lerp(from.b, to.b), lerp(from.a, to.a)};
}

}  // namespace vc::assetgen
