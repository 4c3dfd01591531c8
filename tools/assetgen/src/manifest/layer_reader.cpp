/*
 * Reads a picture's "layers" list into Layer values measured in the picture's pixels. Each item is
 * read in canvas units by read_layer, expanded by add_repeated into one or more copies, then
 * shifted by the canvas origin and scaled to the picture. The kKinds table decides which names and
 * keys are accepted. Errors are collected and reading goes on, so a returned layer may hold
 * fallback values, and the error list alone tells whether the result is usable. read_shape,
 * read_shape_details and read_paint stand outside the unnamed namespace so that other readers can
 * share them.
 */
#include "manifest/layer_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <sstream>

namespace vc::assetgen {
namespace {

// Coordinates may reach past the picture (a shape cut by the edge), within reason.
constexpr double kFar = 8192.0;

// The keys member is only a view of an array. In kKinds that array lives as long as the table,
// because the braces are written in its initializer; a list taken from a shorter-lived object
// would dangle.
struct KindInfo {
    const char* name;
    LayerKind kind;
    Shape shape;
    std::initializer_list<const char*> keys;  // besides the ones every layer has
};

// One row serves the name lookup, the key check and the error texts, so a new kind starts here.
// Polygon, line and arc have Shape::Blank merely to fill the field. There is no "blank" row, so a
// layer cannot ask for that shape.
const KindInfo kKinds[] = {
    {"rect", LayerKind::Shape, Shape::Rect, {"box"}},
    {"rounded_rect", LayerKind::Shape, Shape::RoundedRect, {"box", "corner_radius"}},
    {"circle", LayerKind::Shape, Shape::Circle, {"box"}},
    {"ellipse", LayerKind::Shape, Shape::Ellipse, {"box"}},
    {"star", LayerKind::Shape, Shape::Star, {"box", "points", "inner_ratio"}},
    {"heart", LayerKind::Shape, Shape::Heart, {"box"}},
    {"ring", LayerKind::Shape, Shape::Ring, {"box", "ring_width"}},
    {"polygon", LayerKind::Polygon, Shape::Blank, {"points", "smooth"}},
    {"line", LayerKind::Line, Shape::Blank, {"points", "smooth", "width"}},
    {"arc", LayerKind::Arc, Shape::Blank, {"centre", "radius", "from", "to", "width"}},
};

// "comment" is accepted so that a manifest can carry notes; its value is not read here.
constexpr std::initializer_list<const char*> kEveryLayer = {"draw",    "rotate",      "pivot",   "repeat",
                                                            "fill",    "fill_bottom", "outline", "outline_width",
                                                            "opacity", "keep_hue",    "comment"};

std::string kind_names() {
    std::string out;
    for (const KindInfo& k : kKinds) out += std::string(out.empty() ? "" : ", ") + k.name;
    return out;
}

bool listed(std::initializer_list<const char*> list, const char* key) {
    return std::any_of(list.begin(), list.end(), [&](const char* k) { return std::strcmp(k, key) == 0; });
}

// Every key must be one this kind of layer uses, so a stroke width on a
// polygon does not silently do nothing.
void check_layer_keys(const json_t* layer, const KindInfo& kind, const std::string& where,
                      std::vector<std::string>& errors) {
    const char* key;
    json_t* value;
    json_object_foreach(const_cast<json_t*>(layer), key, value) {
        if (listed(kEveryLayer, key) || listed(kind.keys, key)) continue;
        // The message lists what the kind does take: "corner_radius" on a circle is answered with
        // "it takes box and the paint keys".
        std::string known;
        for (const char* k : kind.keys) known += std::string(known.empty() ? "" : ", ") + k;
        errors.push_back(where + ": \"" + key + "\" does not apply to a " + kind.name + " layer (it takes " + known +
                         " and the paint keys)");
    }
}

// A copy of the layer moved by `by` and turned by `turn` more degrees. A
// given pivot stays where it is, so copies can turn round one point.
Layer moved(const Layer& l, Vec2 by, float turn) {
    // Box corner, path and centre are all moved whatever the kind is, since a kind leaves the ones
    // it does not use at their defaults.
    Layer c = l;
    c.x += by.x;
    c.y += by.y;
    for (Vec2& p : c.path) p = {p.x + by.x, p.y + by.y};
    c.centre = {c.centre.x + by.x, c.centre.y + by.y};
    c.rotation += turn;
    return c;
}

// "repeat": {"count": n, "offset": [dx, dy], "turn": degrees}: the layer and
// n - 1 copies, each moved and turned one step further (teeth, bristles,
// petals round a pivot).
void add_repeated(const json_t* json, const std::string& where, Layer layer, std::vector<std::string>& errors,
                  std::vector<Layer>& out) {
    const json_t* repeat = json_object_get(json, "repeat");
    // Without "repeat" the layer passes through as the only result. A "repeat" that is not an
    // object adds an error and yields no layer at all.
    if (repeat == nullptr) {
        out.push_back(std::move(layer));
        return;
    }
    const std::string at = where + ": repeat";
    if (!json_is_object(repeat)) {
        errors.push_back(at + ": expected {\"count\": n, \"offset\": [dx, dy], \"turn\": degrees}");
        return;
    }
    check_keys(repeat, {"count", "offset", "turn", "comment"}, at, errors);
    FieldReader f({repeat}, at, errors);
    // The fallback count of 1 below still lets the offset and turn be checked, so one run shows
    // all the mistakes in the object.
    if (!f.has("count")) errors.push_back(at + ": needs \"count\"");
    const int count = f.integer("count", 1, 1, 200);
    const Vec2 offset = f.point("offset", -kFar, kFar).value_or(Vec2{});
    const float turn = static_cast<float>(f.number("turn", 0.0, -360.0, 360.0));
    // Each step is computed from the original layer, so rounding does not build up from copy to
    // copy. With count 3, offset [10, 0] and turn 30, the copies sit at 0, 10 and 20 and are
    // turned by 0, 30 and 60 degrees.
    for (int i = 0; i < count; ++i) {
        const float k = static_cast<float>(i);
        out.push_back(moved(layer, {offset.x * k, offset.y * k}, turn * k));
    }
}

// The whole layer moved, its pivot too (unlike a repeat's copies).
void shift_layer(Layer& l, Vec2 by) {
    if (by.x == 0.0f && by.y == 0.0f) return;
    const std::optional<Vec2> pivot = l.pivot;
    l = moved(l, by, 0.0f);
    // moved() leaves the pivot alone, so it is shifted here by the same amount; otherwise a
    // rotated layer would swing round a point left behind.
    if (pivot) l.pivot = Vec2{pivot->x + by.x, pivot->y + by.y};
}

// Scales lengths and positions only. Angles, the star's point count and inner ratio, and the
// opacity do not depend on size and stay. A new length field in Layer has to be added here, or it
// would keep its canvas size.
void scale_layer(Layer& l, float s) {
    if (s == 1.0f) return;
    l.x *= s;
    l.y *= s;
    l.w *= s;
    l.h *= s;
    l.corner_radius *= s;
    l.ring_width *= s;
    for (Vec2& p : l.path) p = {p.x * s, p.y * s};
    l.centre = {l.centre.x * s, l.centre.y * s};
    l.radius = {l.radius.x * s, l.radius.y * s};
    l.width *= s;
    if (l.pivot) l.pivot = Vec2{l.pivot->x * s, l.pivot->y * s};
    l.paint.outline_width *= s;
}

Layer read_layer(const json_t* json, const std::string& where, float canvas_w, float canvas_h,
                 std::vector<std::string>& errors) {
    Layer l;
    FieldReader f({json}, where, errors);
    const std::optional<std::string> draw = f.text("draw");
    const KindInfo* kind = nullptr;
    for (const KindInfo& k : kKinds) {
        if (draw && *draw == k.name) kind = &k;
    }
    if (kind == nullptr) {
        if (!draw) {
            errors.push_back(where + ": needs \"draw\": one of " + kind_names());
        } else {
            f.fail("draw", "unknown value \"" + *draw + "\" (expected one of " + kind_names() + ")");
        }
        // Without a known kind there is no telling which keys apply, so the remaining checks are
        // skipped and the default layer is returned with its error already listed.
        return l;
    }
    check_layer_keys(json, *kind, where, errors);
    l.kind = kind->kind;
    l.shape = kind->shape;
    // Half of this is the widest outline that read_paint accepts. A shape replaces it with the
    // short side of its box, a line or arc with its stroke width, and a polygon keeps the canvas's
    // short side. A stroke 6 wide thus allows an outline of up to 3.
    float small_side = std::min(canvas_w, canvas_h);
    switch (l.kind) {
        case LayerKind::Shape: {
            // A shape without a box fills the whole canvas, and a rejected box leaves these values
            // in place too.
            l.w = canvas_w;
            l.h = canvas_h;
            const std::vector<double> box = f.numbers("box", -kFar, kFar);
            // An empty list means that the key is absent or that numbers() has already reported
            // it, so neither case adds an error here.
            if (!box.empty() && (box.size() != 4 || box[2] <= 0 || box[3] <= 0)) {
                f.fail("box", "expected [x, y, width, height] with a width and height above 0");
            } else if (box.size() == 4) {
                l.x = static_cast<float>(box[0]);
                l.y = static_cast<float>(box[1]);
                l.w = static_cast<float>(box[2]);
                l.h = static_cast<float>(box[3]);
            }
            small_side = std::min(l.w, l.h);
            read_shape_details(f, l.w, l.h, l);
            break;
        }
        case LayerKind::Polygon:
        case LayerKind::Line: {
            const bool polygon = l.kind == LayerKind::Polygon;
            if (!f.has("points")) errors.push_back(where + ": needs \"points\": [[x, y], ...]");
            // A polygon needs three corners to enclose an area, a line two. This "points" is a
            // list, unlike the star's count of the same name, which read_shape_details reads for
            // shapes only.
            l.path = f.points("points", polygon ? 3 : 2, -kFar, kFar);
            l.smooth = f.boolean("smooth").value_or(false);
            break;
        }
        case LayerKind::Arc: {
            if (!f.has("centre") || !f.has("radius")) errors.push_back(where + ": needs \"centre\" and \"radius\"");
            l.centre = f.point("centre", -kFar, kFar).value_or(Vec2{});
            // A single number gives a circular arc and a pair an elliptical one. Any other type
            // goes to point(), which reports it; an absent radius was reported above and becomes 1
            // by 1.
            if (const json_t* r = f.find("radius"); r != nullptr && json_is_number(r)) {
                const float radius = static_cast<float>(f.number("radius", 1.0, 0.5, kFar));
                l.radius = {radius, radius};
            } else {
                l.radius = f.point("radius", 0.5, kFar).value_or(Vec2{1, 1});
            }
            // The range goes past a full turn both ways, so an arc across the 0 direction can be
            // written as 350 to 370.
            l.from = static_cast<float>(f.number("from", 0.0, -720.0, 720.0));
            l.to = static_cast<float>(f.number("to", 360.0, -720.0, 720.0));
            if (l.from == l.to) f.fail("to", "equals \"from\": the arc would be empty");
            break;
        }
    }
    if (l.kind == LayerKind::Line || l.kind == LayerKind::Arc) {
        if (!f.has("width")) errors.push_back(where + ": needs \"width\", the stroke's thickness");
        l.width = static_cast<float>(f.number("width", 1.0, 0.5, kFar));
        // Must be set before read_paint below, which takes it as the limit for the outline.
        small_side = l.width;
    }
    l.rotation = static_cast<float>(f.number("rotate", 0.0, -360.0, 360.0));
    l.pivot = f.point("pivot", -kFar, kFar);
    // Required because a Colour starts as opaque black, so a forgotten fill would paint a black
    // layer.
    if (!f.has("fill")) errors.push_back(where + ": needs \"fill\" (\"#00000000\" for none)");
    read_paint(f, small_side, l.paint);
    l.paint.opacity = static_cast<float>(f.number("opacity", 1.0, 0.0, 1.0));
    l.paint.keep_hue = f.boolean("keep_hue").value_or(false);
    return l;
}

}  // namespace

// Accepts "blank", which the layer table does not. An unknown name is reported by choice() and
// gives the fallback.
Shape read_shape(FieldReader& f, const char* key, Shape fallback) {
    return f.choice<Shape>(key,
                           {{"blank", Shape::Blank},
                            {"rect", Shape::Rect},
                            {"rounded_rect", Shape::RoundedRect},
                            {"circle", Shape::Circle},
                            {"ellipse", Shape::Ellipse},
                            {"star", Shape::Star},
                            {"heart", Shape::Heart},
                            {"ring", Shape::Ring}},
                           fallback);
}

// Reads every detail whatever the shape is; for layers, check_layer_keys has already reported
// those that do not apply. Defaults and limits follow the short side: a 100 by 50 box gets a
// corner radius of 10, at most 25, and a ring width of 6, also at most 25.
void read_shape_details(FieldReader& f, float w, float h, Layer& out) {
    const double small_side = std::min(w, h);
    out.corner_radius = static_cast<float>(f.number("corner_radius", small_side * 0.2, 0.0, small_side / 2.0));
    out.points = f.integer("points", 5, 3, 32);
    out.inner_ratio = static_cast<float>(f.number("inner_ratio", 0.45, 0.05, 0.95));
    out.ring_width = static_cast<float>(f.number("ring_width", small_side * 0.12, 0.5, small_side / 2.0));
}

void read_paint(FieldReader& f, float small_side, Paint& out) {
    // An absent or bad fill leaves the value already in out, while fill_bottom and outline are
    // overwritten and become empty when not given.
    if (auto c = f.colour("fill")) out.fill = *c;
    out.fill_bottom = f.colour("fill_bottom");
    out.outline = f.colour("outline");
    // The default width depends on the outline colour read just above: 3 with one, 0 without.
    out.outline_width = static_cast<float>(f.number("outline_width", out.outline ? 3.0 : 0.0, 0.0, small_side / 2.0));
}

std::vector<Layer> read_layers(FieldReader& f, int width, int height) {
    const json_t* list = f.find("layers");
    // Absent and rejected lists both return empty; only the second adds an error.
    if (list == nullptr) return {};
    if (!json_is_array(list) || json_array_size(list) == 0) {
        f.fail("layers", "expected a non-empty list of layers, found " + describe_json_type(list));
        return {};
    }
    // The canvas is the part of the drawing the picture shows: [width, height]
    // from the top left, or [x, y, width, height] from (x, y) (a thumbnail
    // of a wide drawing shows it with room above and below).
    float canvas_x = 0.0f, canvas_y = 0.0f;
    float canvas_w = static_cast<float>(width), canvas_h = static_cast<float>(height);
    if (const json_t* c = f.find("canvas")) {
        const std::vector<double> values = f.numbers("canvas", -4096.0, 4096.0);
        if (values.size() != 2 && values.size() != 4) {
            // numbers() returns an empty list once it has reported a fault, so only a well-formed
            // list of the wrong length gets this message.
            if (json_is_array(c) && !values.empty())
                f.fail("canvas", "expected [width, height] or [x, y, width, height]");
            return {};
        }
        const bool offset = values.size() == 4;
        if (offset) {
            canvas_x = static_cast<float>(values[0]);
            canvas_y = static_cast<float>(values[1]);
        }
        canvas_w = static_cast<float>(values[offset ? 2 : 0]);
        canvas_h = static_cast<float>(values[offset ? 3 : 1]);
        // Also keeps the division by canvas_w below away from zero and negative sizes.
        if (canvas_w < 1.0f || canvas_h < 1.0f) {
            f.fail("canvas", "width and height must be at least 1");
            return {};
        }
        // One scale for both axes, so circles stay round and strokes even.
        if (std::fabs(canvas_w * static_cast<float>(height) - canvas_h * static_cast<float>(width)) >
            0.01f * canvas_w * static_cast<float>(height)) {
            // The sides are compared by cross products with 1 percent of slack. For a 200 by 100
            // picture, a 400 by 201 canvas differs by 200 out of 40000 and passes; 400 by 210
            // differs by 2000 and fails.
            std::ostringstream reason;
            reason << "[" << canvas_w << ", " << canvas_h << "] does not have the picture's proportions (" << width
                   << " × " << height << ")";
            f.fail("canvas", reason.str());
            return {};
        }
    }
    const float scale = static_cast<float>(width) / canvas_w;
    std::vector<Layer> layers;
    for (size_t i = 0; i < json_array_size(list); ++i) {
        const json_t* item = json_array_get(list, i);
        std::string where = f.where() + ": layers[" + std::to_string(i) + "]";
        if (!json_is_object(item)) {
            // Only this item is dropped; the later ones are still read, so their errors show up in
            // the same run.
            f.fail("layers", "item " + std::to_string(i) + " is " + describe_json_type(item) + ", not an object");
            continue;
        }
        // Adds the kind to the location, as in "layers[2] (star)", before the name is known to be
        // valid.
        if (const json_t* d = json_object_get(item, "draw"); json_is_string(d)) {
            where += std::string(" (") + json_string_value(d) + ")";
        }
        std::vector<Layer> copies;
        add_repeated(item, where, read_layer(item, where, canvas_w, canvas_h, f.errors()), f.errors(), copies);
        for (Layer& l : copies) {
            // Shift first, then scale, because the canvas origin is in canvas units. With canvas
            // [100, 0, 200, 100] and a 100 by 50 picture the scale is 0.5, so x 150 becomes 50 and
            // then 25. Repeat offsets were applied before this and are therefore scaled too.
            shift_layer(l, {-canvas_x, -canvas_y});
            scale_layer(l, scale);
            // Keeps the manifest's order, with copies next to each other, because later layers are
            // painted over earlier ones.
            layers.push_back(std::move(l));
        }
    }
    return layers;
}

}  // namespace vc::assetgen
