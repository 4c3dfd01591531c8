/*
 * Checks the window size chosen for a wanted screen size on a display with a given usable area.
 * Each row of the table gives both sizes and the expected result, and one test body compares them
 * and checks that the proportions survive the rounding.
 */
#include "window_fit.h"

#include <gtest/gtest.h>

namespace {

using vcdesktop::fitWindow;
using vcdesktop::WindowSize;

struct FitCase {
    const char* name;
    WindowSize screen, usable, expected;
};

class WindowFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(WindowFitTest, FitsTheDisplayKeepingTheScreensProportions) {
    const FitCase& c = GetParam();
    const WindowSize got = fitWindow(c.screen, c.usable);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
    // A usable height of 0 means the display is unknown; the height is then compared with itself,
    // which holds for any result.
    EXPECT_LE(got.height, c.usable.height > 0 ? c.usable.height : got.height);
    // The same proportions, to the pixel the rounding down allows.
    EXPECT_NEAR(double(got.width) / got.height, double(c.screen.width) / c.screen.height, 2.0 / got.height);
}

// The expected sizes leave 48 pixels of height and 24 of width free. The laptop has 728 - 48 = 680
// rows, and 680 * 2 / 3 is cut to 453; the narrow display has 500 - 24 = 476 columns, and 476 * 3
// / 2 = 714.
INSTANTIATE_TEST_SUITE_P(Displays, WindowFitTest,
                         ::testing::Values(FitCase{"room_to_spare", {640, 960}, {1920, 1160}, {640, 960}},
                                           FitCase{"laptop", {640, 960}, {1366, 728}, {453, 680}},
                                           FitCase{"exactly_tall_enough", {640, 960}, {1280, 1008}, {640, 960}},
                                           FitCase{"narrow_portrait_display", {640, 960}, {500, 1900}, {476, 714}},
                                           FitCase{"large_screen_asked_for", {1280, 1920}, {2560, 1400}, {901, 1352}},
                                           FitCase{"unknown_display", {640, 960}, {0, 0}, {640, 960}}),
                         [](const ::testing::TestParamInfo<FitCase>& p) { return std::string(p.param.name); });

}  // namespace
