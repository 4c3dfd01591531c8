#include "picture/picture_renderer.h"

#include <algorithm>
#include <cmath>

#include "picture/label_font.h"
#include "picture/shape_field.h"

namespace vc::assetgen {
namespace {

// Premultiplied while painting, so layers compose with plain "over".
struct Pixel {
    float r = 0, g = 0, b = 0, a = 0;
};

Pixel premultiplied(const Colour& c, float coverage) {
    const float a = c.a * coverage;
    return {c.r * a, c.g * a, c.b * a, a};
}

Pixel over(const Pixel& top, const Pixel& under) {
    const float keep = 1.0f - top.a;
    return {top.r + under.r * keep, top.g + under.g * keep, top.b + under.b * keep, top.a + under.a * keep};
}

std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

float coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

}  // namespace

bool render_picture(const PictureSpec& spec, LabelFont* font, Image& out, std::string& error) {
    const int w = spec.width;
    const int h = spec.height;
    std::vector<float> label_mask;
    if (spec.label) {
        if (font == nullptr) {
            error = "label needs a font";
            return false;
        }
        if (!font->draw_centred(spec.label->text, spec.label->size, w, h, label_mask, error)) { return false; }
    }

    const ShapeField field(spec);
    const bool outlined = spec.outline && spec.outline_width > 0.0f;
    out.width = w;
    out.height = h;
    out.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    std::vector<float> distances;
    for (int y = 0; y < h; ++y) {
        field.row(y, distances);
        const float py = static_cast<float>(y) + 0.5f;
        const Colour fill =
            spec.fill_bottom ? mix(spec.fill, *spec.fill_bottom, py / static_cast<float>(h)) : spec.fill;
        for (int x = 0; x < w; ++x) {
            const float d = distances[static_cast<size_t>(x)];
            const float shape = coverage(d);
            Pixel p;
            if (shape > 0.0f) {
                if (outlined) {
                    // The outline band lies inside the edge, so the picture keeps its
                    // size; band and inside cover disjoint parts of the pixel, so they add.
                    const float inner = coverage(d + spec.outline_width);
                    const Pixel a = premultiplied(fill, inner);
                    const Pixel b = premultiplied(*spec.outline, shape - inner);
                    p = {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
                } else {
                    p = premultiplied(fill, shape);
                }
            }
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            if (!label_mask.empty() && label_mask[i] > 0.0f) {
                p = over(premultiplied(spec.label->colour, label_mask[i]), p);
            }
            std::uint8_t* o = &out.rgba[i * 4];
            if (p.a > 0.0f) {
                o[0] = to_byte(p.r / p.a);
                o[1] = to_byte(p.g / p.a);
                o[2] = to_byte(p.b / p.a);
                o[3] = to_byte(p.a);
            }
        }
    }
    return true;
}

}  // namespace vc::assetgen
