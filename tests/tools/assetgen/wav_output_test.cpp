// Sounds are 16-bit PCM mono 22050 Hz WAV files of the asked length, whatever
// their name ends in, at the asked level and without clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "pack_fixture.h"

namespace vc::assetgen::testing {
namespace {

// Puts four little-endian bytes together: the rate 22050 is stored as 22 56 00 00 in hex, and 0x22
// + 0x56 * 256 = 22050. The top byte is made unsigned before its shift, since as an int a value of
// 128 or more would reach the sign bit. The caller makes sure that at + 3 is inside the vector.
std::uint32_t u32(const std::vector<std::uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t u16(const std::vector<std::uint8_t>& b, size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
// The length 4 is passed because a chunk tag has no terminating zero after it.
std::string tag(const std::vector<std::uint8_t>& b, size_t at) {
    return std::string(reinterpret_cast<const char*>(&b[at]), 4);
}

struct SoundCase {
    const char* kind;
    double duration;
    const char* extra;  // more JSON members
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.kind; }

class WavTest : public PackFixture, public ::testing::WithParamInterface<SoundCase> {
protected:
    // Runs the generator on a manifest with this one sound, hands the whole file back in `bytes`
    // and returns what follows the 44-byte header as samples. A shorter file gives no samples, so
    // the tests assert on the size or on emptiness before they index.
    std::vector<std::int16_t> generate_one(std::vector<std::uint8_t>& bytes) {
        const SoundCase& c = GetParam();
        char entry[256];
        // `extra` is pasted straight after the volume, so it is either empty or starts with its
        // own comma. The finished entry has to fit in 256 bytes, as snprintf would cut it short
        // and leave broken JSON.
        std::snprintf(entry, sizeof entry,
                      R"({"sounds": [{"path": "sounds/x.mp3", "kind": "%s", "duration": %g,
                   "volume": 0.6 %s}]})",
                      c.kind, c.duration, c.extra);
        write_manifest("m.json", entry);
        const GenerateReport report = generate();
        EXPECT_TRUE(report.ok()) << all(report.errors);
        bytes = read_bytes(pack("sounds/x.mp3"));
        if (bytes.size() < 44) return {};
        std::vector<std::int16_t> samples((bytes.size() - 44) / 2);
        // The copy takes the bytes in the machine's own order, so it reads the samples correctly
        // on a little-endian host.
        std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
        return samples;
    }
};

TEST_P(WavTest, HeaderAndLengthAreRight) {
    std::vector<std::uint8_t> b;
    const std::vector<std::int16_t> samples = generate_one(b);
    ASSERT_GE(b.size(), 44u);
    // Rounded rather than cut, so a product that lands just below a whole number loses no sample.
    // For the tone, 0.12 * 22050 gives 2646 samples, 5292 data bytes and a file of 5336.
    const auto expected = static_cast<std::uint32_t>(std::lround(GetParam().duration * 22050));
    EXPECT_EQ(tag(b, 0), "RIFF");
    // The RIFF size leaves out the tag and the size field itself, 8 bytes together.
    EXPECT_EQ(u32(b, 4), b.size() - 8);
    EXPECT_EQ(tag(b, 8), "WAVE");
    EXPECT_EQ(tag(b, 12), "fmt ");
    EXPECT_EQ(u32(b, 16), 16u);
    EXPECT_EQ(u16(b, 20), 1u);  // PCM
    EXPECT_EQ(u16(b, 22), 1u);  // mono
    EXPECT_EQ(u32(b, 24), 22050u);
    EXPECT_EQ(u32(b, 28), 44100u);  // bytes per second
    EXPECT_EQ(u16(b, 32), 2u);
    EXPECT_EQ(u16(b, 34), 16u);
    EXPECT_EQ(tag(b, 36), "data");
    EXPECT_EQ(u32(b, 40), expected * 2);
    EXPECT_EQ(b.size(), 44 + expected * 2);
    EXPECT_EQ(samples.size(), expected);
}

TEST_P(WavTest, PeaksAtTheVolumeAndStartsAndEndsQuietly) {
    std::vector<std::uint8_t> b;
    const std::vector<std::int16_t> s = generate_one(b);
    ASSERT_FALSE(s.empty());
    int peak = 0;
    for (std::int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    const std::string kind = GetParam().kind;
    if (kind == "silence") {
        EXPECT_EQ(peak, 0);
        return;
    }
    // 0.6 * 32767 is 19660.2, so peaks from 19659 to 19662 pass.
    EXPECT_NEAR(peak, 0.6 * 32767, 2);
    if (kind == "bed") {
        // A loop: the jump from the last sample back to the first is no bigger
        // than the steps inside the sound.
        int step = 0;
        for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.back() - s.front()), step);
    } else {
        // 330 is about one hundredth of full scale.
        EXPECT_LT(std::abs(s.front()), 330) << "click at the start";
        EXPECT_LT(std::abs(s.back()), 330) << "click at the end";
    }
}

// The kind becomes part of the test's name, so each one must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, WavTest,
                         ::testing::Values(SoundCase{"tone", 0.12, R"(, "frequency": 880, "waveform": "square")"},
                                           SoundCase{"chime", 0.8, R"(, "notes": [523, 659, 784])"},
                                           SoundCase{"sweep", 0.45, R"(, "from": 2400, "to": 300)"},
                                           SoundCase{"noise", 0.4, R"(, "bursts": 3, "brightness": 0.9)"},
                                           SoundCase{"silence", 0.1, ""},
                                           SoundCase{"bed", 3.7, R"(, "notes": [261.63, 329.63, 392])"}),
                         [](const ::testing::TestParamInfo<SoundCase>& p) { return std::string(p.param.kind); });

}  // namespace
}  // namespace vc::assetgen::testing
