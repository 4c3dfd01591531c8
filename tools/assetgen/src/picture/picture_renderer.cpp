/*
 * Paints a picture in floating point and converts it to bytes at the end. The base shape goes
 * first, then the further layers in order, then the label on top. Shapes are drawn from distances
 * to their edge, negative inside, which also give the antialiasing. While the base is painted its
 * distances can be kept, and the label layout uses them to hold the text inside the fill. The
 * output image is filled in only after the label has been laid out, so a failure leaves it as it
 * was.
 */
#include "picture/picture_renderer.h"

#include <algorithm>
#include <cmath>

#include "picture/label_font.h"
#include "picture/label_layout.h"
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

// Premultiplied colours need no division here: a top alpha of 0.25 keeps 0.75 of each channel
// underneath, alpha included.
Pixel over(const Pixel& top, const Pixel& under) {
    const float keep = 1.0f - top.a;
    return {top.r + under.r * keep, top.g + under.g * keep, top.b + under.b * keep, top.a + under.a * keep};
}

// Adding 0.5 rounds to the nearest byte: 0.5 becomes 128, and 1.0 becomes 255.5, which truncates
// to 255.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Turns the distance at a pixel's centre into the share of the pixel covered, over a ramp one
// pixel wide: -0.5 is full, 0 is half, 0.5 is none.
float coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

const char* shape_name(Shape shape) {
    switch (shape) {
        case Shape::Blank:
            return "blank";
        case Shape::Rect:
            return "rect";
        case Shape::RoundedRect:
            return "rounded_rect";
        case Shape::Circle:
            return "circle";
        case Shape::Ellipse:
            return "ellipse";
        case Shape::Star:
            return "star";
        case Shape::Heart:
            return "heart";
        case Shape::Ring:
            return "ring";
    }
    return "shape";
}

// The colour of one pixel of a layer: fill or gradient inside, the outline
// band at the edge. Band and inside cover disjoint parts of the pixel, so
// they add.
Pixel paint_pixel(const Paint& paint, float d, const Colour& fill, bool outlined) {
    const float shape = coverage(d);
    if (shape <= 0.0f) return {};
    Pixel p;
    if (outlined) {
        // The band lies inside the shape's edge. With a width of 4, d = -2 gives shape 1 and inner
        // 0, all outline; d = -4 gives inner 0.5, half fill and half outline.
        const float inner = coverage(d + paint.outline_width);
        const Pixel a = premultiplied(fill, inner);
        const Pixel b = premultiplied(*paint.outline, shape - inner);
        p = {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
    } else {
        p = premultiplied(fill, shape);
    }
    // All four channels are scaled, because the colour is already multiplied by alpha.
    if (paint.opacity < 1.0f) p = {p.r * paint.opacity, p.g * paint.opacity, p.b * paint.opacity, p.a * paint.opacity};
    return p;
}

void paint_layer(const Layer& layer, int w, int h, std::vector<Pixel>& canvas, std::vector<float>* keep_distance) {
    const ShapeField field(layer);
    // Only the part of the field's box that lies on the canvas is visited, so a layer may stick
    // out of the picture.
    const int x0 = std::max(0, field.left()), x1 = std::min(w, field.right());
    const int y0 = std::max(0, field.top()), y1 = std::min(h, field.bottom());
    const Paint& paint = layer.paint;
    const bool outlined = paint.outline && paint.outline_width > 0.0f;
    std::vector<float> distances;
    for (int y = y0; y < y1; ++y) {
        field.row(y, x0, x1, distances);
        const float py = static_cast<float>(y) + 0.5f;
        for (int x = x0; x < x1; ++x) {
            const float d = distances[static_cast<size_t>(x - x0)];
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            // Stored before the skip below, so pixels outside the shape but within the box get
            // their distance too.
            if (keep_distance != nullptr) (*keep_distance)[i] = d;
            if (d >= 0.5f) continue;
            const Colour fill = paint.fill_bottom ? mix(paint.fill, *paint.fill_bottom,
                                                        field.gradient_at(static_cast<float>(x) + 0.5f, py))
                                                  : paint.fill;
            canvas[i] = over(paint_pixel(paint, d, fill, outlined), canvas[i]);
        }
    }
}

}  // namespace

bool render_picture(const PictureSpec& spec, LabelFont* font, Image& out, std::string& error) {
    const int w = spec.width;
    const int h = spec.height;
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<Pixel> canvas(pixels);

    // The base shape's distances are kept where a label must stay inside them.
    const bool label_in_shape = spec.label && spec.base.shape != Shape::Blank;
    std::vector<float> base_distance;
    float label_band = spec.base.paint.outline ? spec.base.paint.outline_width : 0.0f;
    // Pixels outside the box that paint_layer visits keep this starting value.
    if (label_in_shape) base_distance.assign(pixels, ShapeField(spec.base).limit());
    paint_layer(spec.base, w, h, canvas, label_in_shape && spec.base.shape != Shape::Ring ? &base_distance : nullptr);
    if (label_in_shape && spec.base.shape == Shape::Ring) {
        // A ring's label sits in its hole: the circle inside the band.
        Layer hole = spec.base;
        hole.shape = Shape::Circle;
        // The hole is a centred circle, narrower by the band on both sides: a 200 × 200 ring with
        // a band of 30 gives side 140, and x and y move by 30.
        const float side = std::min(hole.w, hole.h) - 2.0f * hole.ring_width;
        hole.x += (hole.w - side) / 2.0f;
        hole.y += (hole.h - side) / 2.0f;
        // Keeps the circle at least one pixel wide when the band leaves no hole.
        hole.w = hole.h = std::max(side, 1.0f);
        hole.paint.outline.reset();
        std::vector<Pixel> unused(pixels);
        // Run only for the distances; the painted pixels go to a scratch canvas, so the hole never
        // shows in the picture.
        paint_layer(hole, w, h, unused, &base_distance);
        label_band = 0.0f;
    }
    // Further layers record no distances: the label is held to the base shape, whatever is painted
    // over it.
    for (const Layer& layer : spec.layers) paint_layer(layer, w, h, canvas, nullptr);

    std::vector<float> label_mask;
    if (spec.label) {
        if (font == nullptr) {
            error = "label needs a font";
            return false;
        }
        LabelBounds bounds{w, h, label_in_shape ? &base_distance : nullptr, label_band,
                           spec.base.shape == Shape::Ring ? "ring's hole" : shape_name(spec.base.shape)};
        if (!lay_out_label(*spec.label, bounds, *font, label_mask, error)) return false;
    }

    out.width = w;
    out.height = h;
    out.rgba.assign(pixels * 4, 0);
    for (size_t i = 0; i < pixels; ++i) {
        Pixel p = canvas[i];
        // The label is composed while the pixel is still premultiplied, before the division below.
        // The mask is empty when there is no label.
        if (!label_mask.empty() && label_mask[i] > 0.0f) p = over(premultiplied(spec.label->colour, label_mask[i]), p);
        std::uint8_t* o = &out.rgba[i * 4];
        // Dividing by alpha returns to straight colour: red 0.25 at alpha 0.5 is stored as 128.
        // Fully transparent pixels would divide by zero, so they keep the zeros from assign.
        if (p.a > 0.0f) {
            o[0] = to_byte(p.r / p.a);
            o[1] = to_byte(p.g / p.a);
            o[2] = to_byte(p.b / p.a);
            o[3] = to_byte(p.a);
        }
    }
    return true;
}

}  // namespace vc::assetgen
