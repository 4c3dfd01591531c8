// Layers draw where their coordinates say, in the picture's pixels or its
// canvas, and a bad layer is refused naming the entry, the layer and the key.
#include <gtest/gtest.h>

#include "pack_fixture.h"

namespace vc::assetgen::testing {
namespace {

// A sample position in the finished picture's pixels, counted from the top left, also when the
// layer is drawn in a canvas of another size.
struct Point {
    int x, y;
};

// One drawing and the pixels that must or must not be covered. Both lists are needed: without
// outside points, a layer that flooded the picture would pass.
struct LayerCase {
    const char* name;
    const char* layers;  // the "layers" list of a 100 × 100 blank picture
    std::vector<Point> inside;
    std::vector<Point> outside;
};

void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

// PackFixture supplies the manifest and pack helpers, the interface supplies GetParam().
class LayerShapeTest : public PackFixture, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerShapeTest, CoversItsPixelsOnly) {
    const LayerCase& c = GetParam();
    // The case's text is pasted in right after the "layers" key, so it may go on past the list and
    // add more members to the entry; the canvas case does this to set "canvas". The blank shape
    // leaves everything transparent except what the layers draw.
    write_manifest("m.json", std::string(R"({"pictures": [{"path": "d.png", "size": 100, "shape": "blank",
      "layers": )") + c.layers + "}]}");
    const GenerateReport report = generate();
    // Stops here on a refused manifest and prints the reasons, since there would be no picture to
    // decode.
    ASSERT_TRUE(report.ok()) << all(report.errors);
    const auto png = decode_png(pack("d.png"));
    ASSERT_TRUE(png);
    for (const Point& p : c.inside) {
        // Samples must be covered completely, because a pixel only partly covered would have an
        // alpha below 255. Keep new ones a little inside the edge.
        EXPECT_EQ(png->at(p.x, p.y)[3], 255) << "inside (" << p.x << ", " << p.y << ")";
        // 0x20 is the red part of the fill #204060 that all the cases share.
        EXPECT_EQ(png->at(p.x, p.y)[0], 0x20) << "(" << p.x << ", " << p.y << ")";
    }
    for (const Point& p : c.outside) { EXPECT_EQ(png->at(p.x, p.y)[3], 0) << "outside (" << p.x << ", " << p.y << ")"; }
}

// Samples lie close to the edges they test. The round-capped line runs from x 20 to 80 at width
// 20, so it reaches from 10 to 90: 12 and 87 are inside, 8 and 92 are not. The teeth start at 10,
// 18 and so on to 82, so 83 hits the last and 90 would need an eleventh. The canvas box [25, 0,
// 25, 25] doubles to x 50–100 and y 0–50, which puts (97, 47) inside and (97, 52) outside.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LayerShapeTest,
    ::testing::Values(
        LayerCase{"shape_in_a_box",
                  R"([{"draw": "circle", "box": [60, 10, 30, 30], "fill": "#204060"}])",
                  {{75, 25}, {62, 25}, {75, 12}},
                  {{58, 25}, {75, 42}, {30, 30}, {61, 11}}},
        // A 60 × 10 bar turned upright about its middle.
        LayerCase{"rotated_rect",
                  R"([{"draw": "rect", "box": [20, 45, 60, 10], "rotate": 90, "fill": "#204060"}])",
                  {{50, 22}, {50, 77}, {47, 50}},
                  {{25, 50}, {75, 50}, {50, 15}}},
        // A triangle; its concave neighbour area stays empty.
        LayerCase{"polygon",
                  R"([{"draw": "polygon", "points": [[10, 90], [50, 10], [90, 90]], "fill": "#204060"}])",
                  {{50, 20}, {15, 88}, {85, 88}, {50, 70}},
                  {{20, 30}, {80, 30}, {50, 95}}},
        // Round caps reach past both ends by half the width.
        LayerCase{"line_with_round_caps",
                  R"([{"draw": "line", "points": [[20, 50], [80, 50]], "width": 20, "fill": "#204060"}])",
                  {{12, 50}, {87, 50}, {50, 42}, {50, 58}},
                  {{8, 50}, {92, 50}, {50, 38}, {12, 42}}},
        // The top half of a ring of radius 30 round (50, 60).
        LayerCase{"arc",
                  R"([{"draw": "arc", "centre": [50, 60], "radius": 30, "from": 180, "to": 360, "width": 8,
                       "fill": "#204060"}])",
                  {{50, 30}, {20, 60}, {80, 60}, {29, 39}},
                  {{50, 60}, {50, 90}, {50, 20}}},
        // A smooth polygon passes through its corners but rounds them off.
        LayerCase{"smooth_polygon",
                  R"([{"draw": "polygon", "smooth": true, "points": [[50, 10], [90, 50], [50, 90], [10, 50]],
                       "fill": "#204060"}])",
                  {{50, 12}, {88, 50}, {50, 50}, {30, 30}},
                  {{85, 15}, {15, 85}, {50, 5}}},
        // Ten teeth 8 px apart: the gaps stay open.
        LayerCase{"repeat",
                  R"([{"draw": "rect", "box": [10, 20, 4, 60], "fill": "#204060",
                       "repeat": {"count": 10, "offset": [8, 0]}}])",
                  {{11, 50}, {19, 50}, {83, 50}},
                  {{16, 50}, {24, 50}, {90, 50}}},
        // Four petals turned round the middle.
        LayerCase{"repeat_turning_round_a_pivot",
                  R"([{"draw": "ellipse", "box": [42, 5, 16, 40], "pivot": [50, 50], "fill": "#204060",
                       "repeat": {"count": 4, "turn": 90}}])",
                  {{50, 10}, {90, 50}, {50, 90}, {10, 50}},
                  {{50, 50}, {20, 20}, {80, 80}}},
        // Drawn in a 50 × 50 canvas, scaled to the 100 × 100 picture.
        LayerCase{"canvas",
                  R"([{"draw": "rect", "box": [25, 0, 25, 25], "fill": "#204060"}], "canvas": [50, 50])",
                  {{52, 2}, {97, 47}},
                  {{47, 2}, {97, 52}}}),
    [](const ::testing::TestParamInfo<LayerCase>& p) { return std::string(p.param.name); });

using LayerPaintTest = PackFixture;

// Three columns show three stacks: x 0–9 has red over the blue shape, 10–19 has half white over
// that red, and 20–39 has half white straight over blue.
TEST_F(LayerPaintTest, LayersComposeInOrderWithOpacity) {
    write_manifest("m.json", R"({"pictures": [{"path": "o.png", "size": 40, "shape": "rect", "fill": "#0000ff",
      "layers": [{"draw": "rect", "box": [0, 0, 20, 40], "fill": "#ff0000"},
                 {"draw": "rect", "box": [10, 0, 30, 40], "fill": "#ffffff", "opacity": 0.5}]}]})");
    ASSERT_TRUE(generate().ok());
    const auto png = decode_png(pack("o.png"));
    ASSERT_TRUE(png);
    const std::uint8_t* red = png->at(5, 20);
    EXPECT_EQ(red[0], 255);
    EXPECT_EQ(red[2], 0);
    // Red stays 255 as both colours have it in full, while green goes halfway from 0 to 255, about
    // 128. The tolerance of 2 allows for rounding.
    const std::uint8_t* pink = png->at(15, 20);  // half white over red
    EXPECT_EQ(pink[0], 255);
    EXPECT_NEAR(pink[1], 128, 2);
    const std::uint8_t* pale_blue = png->at(30, 20);  // half white over blue
    EXPECT_NEAR(pale_blue[0], 128, 2);
    // Blue is full in both the base and the white, so the mix keeps it at 255, and a half-opaque
    // layer leaves the opaque base opaque.
    EXPECT_EQ(pale_blue[2], 255);
    EXPECT_EQ(pale_blue[3], 255);
}

TEST_F(LayerPaintTest, GradientFollowsATurnedLayer) {
    // Turned a quarter clockwise, the layer's top is on the picture's right.
    write_manifest("m.json", R"({"pictures": [{"path": "g.png", "size": 60, "shape": "blank",
      "layers": [{"draw": "rect", "box": [10, 10, 40, 40], "rotate": 90, "fill": "#ff0000", "fill_bottom": "#0000ff"}]}]})");
    ASSERT_TRUE(generate().ok());
    const auto png = decode_png(pack("g.png"));
    ASSERT_TRUE(png);
    // The box spans x 10 to 50, so x 47 is about 3 pixels from the layer's turned top. Some 6 % of
    // the way to blue still leaves red near 239, above the limit; x 12 is the mirror case for
    // blue.
    EXPECT_GT(png->at(47, 30)[0], 220);
    EXPECT_GT(png->at(12, 30)[2], 220);
    // Two points with the same x but at opposite ends of y must match, which shows that the
    // gradient now runs across the picture and not down it.
    EXPECT_NEAR(png->at(30, 12)[0], png->at(30, 47)[0], 2);
}

// One entry makes f0.png and f1.png; the second is turned by one hue step. Both layers start as
// the same red, so any difference between the halves comes from "keep_hue".
TEST_F(LayerPaintTest, FamilyTurnsLayerHuesExceptKeptOnes) {
    write_manifest("m.json", R"({"pictures": [{"pattern": "f{n}.png", "range": [0, 1], "size": 20, "hue_step": 120,
      "shape": "blank", "layers": [{"draw": "rect", "box": [0, 0, 10, 20], "fill": "#ff0000"},
                                   {"draw": "rect", "box": [10, 0, 10, 20], "fill": "#ff0000", "keep_hue": true}]}]})");
    ASSERT_TRUE(generate().ok());
    const auto second = decode_png(pack("f1.png"));
    ASSERT_TRUE(second);
    // 120 degrees on from red is pure green. The limits of 10 and 245 leave room for rounding in
    // the hue conversion.
    EXPECT_LT(second->at(5, 10)[0], 10);  // red turned to green
    EXPECT_GT(second->at(5, 10)[1], 245);
    EXPECT_EQ(second->at(15, 10)[0], 255);
}

// One refused entry. The fragment must be found as it stands in the message, so rewording a
// message in the generator means changing it here.
struct BadLayer {
    const char* name;
    const char* entry;   // members of an entry on line 2 of bad.json
    const char* reason;  // a fragment of the message
};

void PrintTo(const BadLayer& c, std::ostream* os) { *os << c.name; }

class BadLayerTest : public PackFixture, public ::testing::WithParamInterface<BadLayer> {};

TEST_P(BadLayerTest, NamesEntryLayerAndReason) {
    write_manifest("bad.json", std::string("{\"pictures\": [\n{\"path\": \"art/x.png\", \"size\": 50, ") +
                                   GetParam().entry + "}]}");
    const GenerateReport report = generate();
    ASSERT_FALSE(report.ok());
    const std::string errors = all(report.errors);
    // The file, line, index and path together let the reader find the entry, whichever rule
    // refused it.
    EXPECT_NE(errors.find("bad.json:2: pictures[0] \"art/x.png\""), std::string::npos) << errors;
    EXPECT_NE(errors.find(GetParam().reason), std::string::npos) << errors;
    // A refused entry must leave no picture behind, not even one without the bad layer.
    EXPECT_TRUE(pack_files().empty());
}

// Indices in the messages count from 0: "layers[1]" is the second layer and "point 1" the second
// point. The canvas case fails because 100 × 50 is twice as wide as high while the picture is
// square.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadLayerTest,
    ::testing::Values(
        BadLayer{"unknown_kind", R"("layers": [{"draw": "squiggle", "fill": "#fff"}])",
                 "layers[0] (squiggle): \"draw\": unknown value \"squiggle\""},
        BadLayer{"no_kind", R"("layers": [{"fill": "#fff"}])", "layers[0]: needs \"draw\""},
        BadLayer{"key_of_another_kind",
                 R"("layers": [{"draw": "rect", "fill": "#fff"}, {"draw": "polygon", "width": 3, "fill": "#fff",
                     "points": [[0, 0], [9, 0], [9, 9]]}])",
                 "layers[1] (polygon): \"width\" does not apply to a polygon layer"},
        BadLayer{"line_without_width", R"("layers": [{"draw": "line", "points": [[0, 0], [9, 9]], "fill": "#fff"}])",
                 "layers[0] (line): needs \"width\""},
        BadLayer{"too_few_points", R"("layers": [{"draw": "polygon", "points": [[0, 0], [9, 9]], "fill": "#fff"}])",
                 "\"points\": expected a list of at least 3 [x, y] points, found 2 points"},
        BadLayer{"bad_point", R"("layers": [{"draw": "line", "width": 2, "points": [[0, 0], [9]], "fill": "#fff"}])",
                 "\"points\": point 1: expected [x, y]"},
        BadLayer{"no_fill", R"("layers": [{"draw": "circle"}])", "layers[0] (circle): needs \"fill\""},
        BadLayer{"empty_box", R"("layers": [{"draw": "rect", "box": [0, 0, 0, 5], "fill": "#fff"}])",
                 "\"box\": expected [x, y, width, height]"},
        BadLayer{"canvas_out_of_proportion", R"("canvas": [100, 50], "layers": [{"draw": "rect", "fill": "#fff"}])",
                 "\"canvas\": [100, 50] does not have the picture's proportions (50 × 50)"},
        BadLayer{"repeat_without_count",
                 R"("layers": [{"draw": "rect", "fill": "#fff", "repeat": {"offset": [2, 0]}}])",
                 "layers[0] (rect): repeat: needs \"count\""}),
    [](const ::testing::TestParamInfo<BadLayer>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace vc::assetgen::testing
