// Pictures come out as RGBA8 PNGs of the asked size, with the shape where it
// belongs: checked by decoding the files back with libpng.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "pack_fixture.h"

namespace vc::assetgen::testing {
namespace {

struct Point {
    int x, y;
};

// Inside points must be fully opaque and have exactly the fill colour, outside points fully
// transparent. A pixel the edge only partly covers fits neither list, so points are chosen clear
// of the outline.
struct ShapeCase {
    const char* name;
    const char* fields;  // JSON members added to an 80 × 60 picture
    std::vector<Point> inside;
    std::vector<Point> outside;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ShapeTest : public PackFixture, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTest, FillsInsideAndLeavesOutsideTransparent) {
    const ShapeCase& c = GetParam();
    // The fields are pasted in after a comma and before the closing brace, so a case must give at
    // least one member and no trailing comma.
    write_manifest("shapes.json", std::string(R"({"pictures": [{"path": "p/shape.png", "size": [80, 60],
      "fill": "#40c080", )") + c.fields +
                                      "}]}");
    const GenerateReport report = generate();
    ASSERT_TRUE(report.ok()) << all(report.errors);

    const auto png = decode_png(pack("p/shape.png"));
    ASSERT_TRUE(png);
    // Checked through the flag because decode_png() converts the pixels to RGBA whatever the file
    // holds.
    EXPECT_TRUE(png->rgba8);
    EXPECT_EQ(png->width, 80);
    EXPECT_EQ(png->height, 60);
    for (const Point& p : c.inside) {
        const std::uint8_t* px = png->at(p.x, p.y);
        EXPECT_EQ(px[3], 255) << "inside (" << p.x << ", " << p.y << ")";
        EXPECT_EQ(px[0], 0x40);
        EXPECT_EQ(px[1], 0xc0);
        EXPECT_EQ(px[2], 0x80);
    }
    for (const Point& p : c.outside) { EXPECT_EQ(png->at(p.x, p.y)[3], 0) << "outside (" << p.x << ", " << p.y << ")"; }
}

// The points follow from a centre at (40, 30). For the circle, (12, 30) lies 28 from it, inside
// the radius of 30, and (5, 30) lies 35 away. The ellipse has half-axes 40 and 30, so (72, 6)
// gives 0.64 + 0.64 = 1.28, which is over 1 and outside. The ring covers distances 20 to 30: (65,
// 30) at 25 is on it, (50, 30) at 10 is in the hole. For the star (40, 56) is the gap between the
// lower points, and for the heart (40, 5) is the notch at the top.
INSTANTIATE_TEST_SUITE_P(
    AllShapes, ShapeTest,
    ::testing::Values(
        ShapeCase{"rect", R"("shape": "rect")", {{0, 0}, {79, 59}, {40, 30}}, {}},
        ShapeCase{"rounded_rect",
                  R"("shape": "rounded_rect", "corner_radius": 20)",
                  {{40, 30}, {40, 0}, {0, 30}},
                  {{0, 0}, {79, 0}, {0, 59}, {79, 59}}},
        // 80 × 60: the circle is the largest centred one, radius 30.
        ShapeCase{"circle", R"("shape": "circle")", {{40, 30}, {40, 1}, {12, 30}}, {{5, 30}, {74, 30}, {0, 0}}},
        ShapeCase{"ellipse", R"("shape": "ellipse")", {{40, 30}, {2, 30}, {40, 1}}, {{0, 0}, {72, 6}, {6, 54}}},
        ShapeCase{"star", R"("shape": "star")", {{40, 30}, {40, 5}}, {{40, 56}, {0, 59}, {79, 0}}},
        ShapeCase{"heart", R"("shape": "heart")", {{40, 35}, {20, 15}, {60, 15}}, {{40, 5}, {0, 59}, {79, 59}}},
        ShapeCase{"ring",
                  R"("shape": "ring", "ring_width": 10)",
                  {{65, 30}, {15, 30}, {40, 5}},
                  {{40, 30}, {50, 30}, {0, 0}}},
        ShapeCase{"blank", R"("shape": "blank")", {}, {{40, 30}, {0, 0}, {79, 59}}}),
    [](const ::testing::TestParamInfo<ShapeCase>& p) { return std::string(p.param.name); });

using PictureTest = PackFixture;

TEST_F(PictureTest, EdgesAreAntialiased) {
    write_manifest("m.json", R"({"pictures": [{"path": "c.png", "size": 61, "shape": "circle",
      "fill": "#ffffff"}]})");
    ASSERT_TRUE(generate().ok());
    const auto png = decode_png(pack("c.png"));
    ASSERT_TRUE(png);
    int partial = 0;
    for (int y = 0; y < png->height; ++y) {
        // Counts pixels whose alpha is neither 0 nor 255, each comparison adding 0 or 1.
        for (int x = 0; x < png->width; ++x) partial += png->at(x, y)[3] > 0 && png->at(x, y)[3] < 255;
    }
    // A hard-edged circle of this size has none; one pixel of ramp gives about
    // one per edge pixel (2πr ≈ 190).
    EXPECT_GT(partial, 100);
}

// The outline takes rows 0 to 3, so row 1 is pure green while rows 6 and 93, equally far from
// their ends, show the fill. A linear blend over the full height is about 6.5 % along at row 6,
// with red near 238 and blue near 17, which the limits of 230 and 25 just allow.
TEST_F(PictureTest, GradientRunsTopToBottomInsideTheOutline) {
    write_manifest("m.json", R"({"pictures": [{"path": "g.png", "size": [40, 100],
      "fill": "#ff0000", "fill_bottom": "#0000ff", "outline": "#00ff00", "outline_width": 4}]})");
    ASSERT_TRUE(generate().ok());
    const auto png = decode_png(pack("g.png"));
    ASSERT_TRUE(png);
    const std::uint8_t* band = png->at(20, 1);
    EXPECT_EQ(band[1], 255);
    EXPECT_EQ(band[0], 0);
    const std::uint8_t* top = png->at(20, 6);
    const std::uint8_t* bottom = png->at(20, 93);
    EXPECT_GT(top[0], 230);
    EXPECT_LT(top[2], 25);
    EXPECT_GT(bottom[2], 230);
    EXPECT_LT(bottom[0], 25);
    EXPECT_EQ(png->at(1, 50)[1], 255);  // the outline runs down the sides too
}

// The blank shape leaves the label as the only ink, so the bounds of all non-transparent pixels
// are the bounds of the text.
TEST_F(PictureTest, LabelIsDrawnCentredInItsColour) {
    write_manifest("m.json", R"({"pictures": [{"path": "l.png", "size": [120, 80],
      "shape": "blank", "label": "Hi", "label_colour": "#ff0000"}]})");
    ASSERT_TRUE(generate().ok());
    const auto png = decode_png(pack("l.png"));
    ASSERT_TRUE(png);
    // The bounds start reversed, so the first ink pixel sets all four. Without ink left stays
    // above right, and the assertion after the loop stops the test before bottom - top could
    // overflow.
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    for (int y = 0; y < png->height; ++y) {
        for (int x = 0; x < png->width; ++x) {
            const std::uint8_t* px = png->at(x, y);
            if (px[3] == 0) continue;
            // Also holds for faint edge pixels: smoothing may lower the alpha but must not darken
            // the colour.
            EXPECT_EQ(px[0], 255);
            EXPECT_EQ(px[1], 0);
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_LE(left, right) << "no label ink";
    // Columns run from 0 to 119, so centred ink has left + right = 119. Comparing sums avoids
    // halving; a difference of 3 means the text is 1.5 pixels off centre.
    EXPECT_LE(std::abs((left + right) - 119), 3);
    EXPECT_LE(std::abs((top + bottom) - 79), 3);
    EXPECT_GT(bottom - top, 20);  // sized to the picture, not a speck
}

// generate() hands over the font member on each call, so setting it first is enough. b.png has no
// label and needs no font, yet it must not be written either: a missing font stops the whole run.
TEST_F(PictureTest, MissingFontFailsNamingItAndWritesNothing) {
    font = root / "no-such-font.ttf";
    write_manifest("m.json", R"({"pictures": [{"path": "a.png", "label": "A"},
      {"path": "b.png"}]})");
    const GenerateReport report = generate();
    ASSERT_FALSE(report.ok());
    EXPECT_NE(all(report.errors).find("no-such-font.ttf"), std::string::npos);
    EXPECT_NE(all(report.errors).find("fonts-dejavu-core"), std::string::npos);
    EXPECT_TRUE(pack_files().empty());
}

TEST_F(PictureTest, CharacterMissingFromFontFailsThatEntryOnly) {
    write_manifest("m.json", R"({"pictures": [{"path": "smile.png", "label": "\u6f22"},
      {"path": "plain.png"}]})");
    const GenerateReport report = generate();
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors[0].find("m.json:1"), std::string::npos) << report.errors[0];
    EXPECT_NE(report.errors[0].find("U+6F22"), std::string::npos) << report.errors[0];
    EXPECT_EQ(pack_files(), std::vector<std::string>{"plain.png"});
}

}  // namespace
}  // namespace vc::assetgen::testing
