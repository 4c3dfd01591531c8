// A pattern with a range expands to one file per number, each told apart by
// its label, its hue or its pitch; "also" draws each member again elsewhere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "pack_fixture.h"

namespace vc::assetgen::testing {
namespace {

using NumberedFamilyTest = PackFixture;

// Reads the file as WAV whatever its extension: 44 bytes of header, then 16-bit samples. The file
// must hold at least those 44 bytes, because the subtraction below is unsigned. The samples are
// copied without swapping bytes, so the host must be little-endian like the format.
std::vector<std::int16_t> wav_samples(const std::filesystem::path& file) {
    const std::vector<std::uint8_t> bytes = read_bytes(file);
    std::vector<std::int16_t> samples((bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
    return samples;
}

// Counts the sign changes between neighbouring samples, with zero taken as positive: 5, 0, -3
// counts one crossing and 5, 0, 3 none. Fewer than two samples give 0.
int zero_crossings(const std::vector<std::int16_t>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

// Both ends of a range belong to it: [2, 5] makes four pictures and [0, 1] two sounds, six entries
// in all. The exact list also rules out stray files.
TEST_F(NumberedFamilyTest, ExpandsExactlyTheRange) {
    write_manifest("family.json", R"({
    "pictures": [{"pattern": "shopItem/{n}.png", "range": [2, 5], "size": 16}],
    "sounds": [{"pattern": "sounds/pick_{n}.mp3", "range": [0, 1], "kind": "silence"}]
  })");
    const GenerateReport report = generate();
    ASSERT_TRUE(report.ok()) << all(report.errors);
    EXPECT_EQ(report.entries, 6u);
    EXPECT_EQ(pack_files(), (std::vector<std::string>{"shopItem/2.png", "shopItem/3.png", "shopItem/4.png",
                                                      "shopItem/5.png", "sounds/pick_0.mp3", "sounds/pick_1.mp3"}));
}

// Four members at 90 degrees apart get turns of 0, 90, 180 and 270, so their colours differ; a
// fifth would be back at 360 and repeat the first. The turn counts from the start of the range,
// not from the number itself: item_3 keeps the plain fill.
TEST_F(NumberedFamilyTest, HueStepGivesEachMemberItsOwnColourStartingFromTheFill) {
    write_manifest("family.json", R"({"pictures": [{"pattern": "item_{n}.png", "range": [3, 6],
      "size": 8, "fill": "#f08080", "hue_step": 90}]})");
    ASSERT_TRUE(generate().ok());
    std::set<std::uint32_t> colours;
    for (int n = 3; n <= 6; ++n) {
        const auto png = decode_png(pack("item_" + std::to_string(n) + ".png"));
        ASSERT_TRUE(png);
        const std::uint8_t* px = png->at(4, 4);
        // Packs red, green and blue into one number, so #f08080 becomes 0xf08080 and the set
        // counts distinct colours. Alpha is left out.
        colours.insert(static_cast<std::uint32_t>(px[0] << 16 | px[1] << 8 | px[2]));
    }
    EXPECT_EQ(colours.size(), 4u);
    const auto first = decode_png(pack("item_3.png"));
    EXPECT_EQ(first->at(4, 4)[0], 0xf0);
    EXPECT_EQ(first->at(4, 4)[1], 0x80);
    EXPECT_EQ(first->at(4, 4)[2], 0x80);
}

TEST_F(NumberedFamilyTest, LabelCarriesTheNumber) {
    write_manifest("family.json", R"({"pictures": [{"pattern": "btn_{n}.png", "range": [0, 1],
      "size": 40, "label": "{n}"}]})");
    ASSERT_TRUE(generate().ok());
    // Same fill, same everything but the label: the pictures must differ.
    const auto zero = decode_png(pack("btn_0.png"));
    const auto one = decode_png(pack("btn_1.png"));
    // Both must hold a picture before they are dereferenced below.
    ASSERT_TRUE(zero && one);
    EXPECT_NE(zero->rgba, one->rgba);
}

// The step is in semitones, so 12 doubles 440 Hz to 880 Hz. The tolerances are narrower than one
// semitone: a step of 11 would give about 831 crossings and fail.
TEST_F(NumberedFamilyTest, PitchStepRaisesEachMember) {
    write_manifest("family.json", R"({"sounds": [{"pattern": "t_{n}.mp3", "range": [0, 1],
      "kind": "tone", "frequency": 440, "duration": 0.5, "pitch_step": 12}]})");
    ASSERT_TRUE(generate().ok());
    const int low = zero_crossings(wav_samples(pack("t_0.mp3")));
    const int high = zero_crossings(wav_samples(pack("t_1.mp3")));
    // 440 Hz for 0.5 s crosses zero about 440 times; an octave up, twice that.
    EXPECT_NEAR(low, 440, 10);
    EXPECT_NEAR(high, 880, 20);
}

// A wide drawing and its square thumbnail: the copy shows the whole canvas
// with room above and below, and each member keeps its own hue.
TEST_F(NumberedFamilyTest, AlsoDrawsEachMemberAgainAtAnotherSizeAndView) {
    // The copy's canvas starts 25 units above the drawing and is 100 units square, shown on 40
    // pixels, so one unit is 0.4 pixel. The 50-unit-high drawing therefore fills rows 10 to 29,
    // and rows 2 and 37 stay clear. Pixel (10, 20) of the copy matches (25, 25) of the full
    // picture, in the left rectangle, and (30, 20) matches (75, 25), in the right one.
    write_manifest("family.json", R"({"pictures": [{"pattern": "lips/{n}.png", "range": [0, 1], "size": [100, 50],
      "canvas": [100, 50], "shape": "blank", "hue_step": 120, "layers": [
        {"draw": "rect", "box": [0, 0, 50, 50], "fill": "#ff0000"},
        {"draw": "rect", "box": [50, 0, 50, 50], "fill": "#0000ff", "keep_hue": true}],
      "also": [{"pattern": "lips/small/{n}.png", "size": 40, "canvas": [0, -25, 100, 100]}]}]})");
    const GenerateReport report = generate();
    ASSERT_TRUE(report.ok()) << all(report.errors);
    // Two members, each drawn once in full and once as a copy.
    EXPECT_EQ(report.entries, 4u);
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        const auto full = decode_png(pack("lips/" + std::to_string(n) + ".png"));
        const auto small = decode_png(pack("lips/small/" + std::to_string(n) + ".png"));
        ASSERT_TRUE(full && small);
        EXPECT_EQ(small->width, 40);
        EXPECT_EQ(small->height, 40);
        EXPECT_EQ(small->at(2, 2)[3], 0);   // above the drawing
        EXPECT_EQ(small->at(2, 37)[3], 0);  // below it
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(small->at(10, 20)[k], full->at(25, 25)[k]);
            EXPECT_EQ(small->at(30, 20)[k], full->at(75, 25)[k]);
        }
    }
    // Turning #ff0000 by 120 degrees gives green. Comparing copy and original alone would also
    // pass if neither had been turned.
    EXPECT_NE(decode_png(pack("lips/small/1.png"))->at(10, 20)[1], 0);  // the second member turned to green
}

// An entry with a pattern needs a pattern in its copies as well, or members 0 and 1 would both
// write a/small.png. A label is allowed on a picture but not on a copy. Both mistakes are expected
// from one run, so checking must go on past the first.
TEST_F(NumberedFamilyTest, ACopyIsNamedLikeItsEntry) {
    write_manifest("family.json", R"({"pictures": [
      {"pattern": "a/{n}.png", "range": [0, 1], "also": [{"path": "a/small.png", "size": 8}]},
      {"path": "b.png", "also": [{"path": "b_small.png", "size": 8, "label": "x"}]}]})");
    const GenerateReport report = generate();
    ASSERT_FALSE(report.ok());
    const std::string errors = all(report.errors);
    EXPECT_NE(errors.find("pictures[0] \"a/{n}.png\": \"also\"[0]: needs \"pattern\" (and not \"path\")"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("\"also\"[0]: unknown key \"label\""), std::string::npos) << errors;
}

}  // namespace
}  // namespace vc::assetgen::testing
