// A label's ink stays inside its shape's fill: a fitted label shrinks until it
// does, and a label that cannot is refused naming the entry and what fits.
#include <gtest/gtest.h>

#include <cmath>

#include "pack_fixture.h"

namespace vc::assetgen::testing {
namespace {

using LabelFitTest = PackFixture;

// No "label_size" is given, so the generator picks the size itself and may shrink the word; with a
// fixed size it would have to refuse instead.
TEST_F(LabelFitTest, FittedLabelShrinksToStayInsideAStar) {
    // Half the height would spill past the star's inner corners.
    write_manifest("m.json", R"({"pictures": [{"path": "s.png", "size": 96, "shape": "star", "fill": "#000000",
      "outline": "#00ff00", "outline_width": 3, "label": "crown", "label_colour": "#ff0000"}]})");
    const GenerateReport report = generate();
    ASSERT_TRUE(report.ok()) << all(report.errors);
    const auto png = decode_png(pack("s.png"));
    ASSERT_TRUE(png);
    // Counts the ink pixels so that the checks in the loop cannot pass merely because no label was
    // drawn.
    int red = 0;
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) {
            const std::uint8_t* px = png->at(x, y);
            // Only the label is red: the fill is black and the outline green. Pixels where the ink
            // fades into the fill lose red and are skipped, so this counts just the solid part of
            // the strokes.
            const bool ink = px[0] > 200 && px[1] < 60;
            red += ink;
            // Ink never lands on the outline band or outside the star.
            if (ink) { EXPECT_EQ(px[3], 255) << x << ", " << y; }
        }
    }
    EXPECT_GT(red, 20);
}

// The fields go into an entry that already has its path, and the reason is a fragment of the
// single error expected.
struct Refused {
    const char* name;
    const char* fields;
    const char* reason;
};

void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

class RefusedLabelTest : public PackFixture, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedLabelTest, NamesTheEntryAndWhatFits) {
    write_manifest("m.json", std::string("{\"pictures\": [\n\n{\"path\": \"misc/b.png\", ") + GetParam().fields +
                                 "},\n{\"path\": \"fine.png\"}]}");
    const GenerateReport report = generate();
    // Exactly one error: the good entry must add none, and the bad label must be reported once.
    ASSERT_EQ(report.errors.size(), 1u) << all(report.errors);
    EXPECT_NE(report.errors[0].find("m.json:3: \"misc/b.png\""), std::string::npos) << report.errors[0];
    EXPECT_NE(report.errors[0].find(GetParam().reason), std::string::npos) << report.errors[0];
    // The refused picture is not written, while its neighbour is.
    EXPECT_EQ(pack_files(), std::vector<std::string>{"fine.png"});
}

// The first two cases match different parts of the message for a label that is too large. In the
// ring, a band of 40 on either side of 96 leaves a hole of 16 pixels. The blank picture has no
// fill to stay inside, so its edge is the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedLabelTest,
    ::testing::Values(Refused{"given_size_too_large",
                              R"("size": [200, 60], "shape": "rounded_rect", "outline": "#fff", "label": "Hair colour",
                   "label_size": 40)",
                              "label \"Hair colour\" at 40 px runs"},
                      Refused{"given_size_says_what_fits",
                              R"("size": [200, 60], "shape": "rounded_rect", "label": "Hair colour", "label_size": 40)",
                              "px fits"},
                      Refused{"a_word_in_a_ring_with_a_small_hole",
                              R"("size": 96, "shape": "ring", "ring_width": 40, "label": "ring")",
                              "label \"ring\" does not fit inside its 96 × 96 ring's hole even at"},
                      Refused{"clipped_by_a_blank_picture", R"("size": [60, 40], "shape": "blank", "label": "mirror",
                   "label_size": 30)",
                              "past the edge of the 60 × 40 picture"}),
    [](const ::testing::TestParamInfo<Refused>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace vc::assetgen::testing
