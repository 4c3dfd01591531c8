// Pictures from outside pass only as PNGs the texture loader takes, within limits.
#include <gtest/gtest.h>

#include "engine/png_bytes.h"
#include "engine/temp_folder.h"
#include "stage/render/png_check.h"

namespace {

// Writes one good picture and several bad ones to a temporary folder and runs the file check on
// each. Limits of 64 pixels a side and 20000 bytes are set so that each bad case breaks on its own
// point: 65 columns, padding after a 64 x 64 picture, a false header, wrong content or missing
// data. The reason must stay empty on a pass and name the path on a failure.
TEST(PngCheck, OnlyWholePngsWithinTheLimitsPass) {
    vc_test::TempFolder dir;
    const std::string good = vc_test::pngBytes(40, 30);
    const stage::PngLimits limits{64, 20000};
    struct Case {
        const char* name;
        std::string bytes;
        bool passes;
    } cases[] = {
        {"a picture", good, true},
        {"too wide", vc_test::pngBytes(65, 10), false},
        {"too many bytes", vc_test::pngBytes(64, 64) + std::string(20000, '\0'), false},
        {"a header claiming 30000 x 30000", vc_test::withClaimedSize(good, 30000, 30000), false},
        {"text under a .png name", "<html>not found</html>", false},
        {"cut short", good.substr(0, good.size() / 2), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / (std::string(c.name) + ".png");
        vc_test::writeFile(path, c.bytes);
        std::string why;
        EXPECT_EQ(stage::checkPngFile(path, limits, why), c.passes) << why;
        EXPECT_EQ(why.empty(), c.passes);
        if (!c.passes) { EXPECT_NE(why.find(path), std::string::npos) << why; }
    }
    // A file that does not exist is refused like a bad one.
    std::string why;
    EXPECT_FALSE(stage::checkPngFile(dir / "missing.png", limits, why));
}

}  // namespace
