// The stuck judgement: a refusal of input may last as long as the waits the
// game scripted meanwhile, plus the platform's slack; not a frame more.
#include <gtest/gtest.h>

#include "stuck_watch.h"

namespace {

using vcplay::StuckWatch;

constexpr double kFrame = 1.0 / 30;

struct Frame {
    bool refused;
    double timeLeft;  // the game's longest finite action still running
};

// Runs `frames` one frame apart from t = 0 and gives the time when the watch
// first judged the scene stuck (-1: never).
double stuckAt(double slack, const std::vector<std::pair<int, Frame>>& spans) {
    StuckWatch watch(slack);
    int n = 0;
    for (const auto& [count, f] : spans)
        for (int i = 0; i < count; ++i, ++n) {
            // The action's time left counts down as frames pass.
            const double left = f.timeLeft > 0 ? std::max(0.0, f.timeLeft - i * kFrame) : 0;
            watch.observe(n * kFrame, f.refused, left);
            if (watch.stuck()) return n * kFrame;
        }
    return -1;
}

TEST(StuckWatch, ARefusalMayLastAsLongAsItsScriptedWaitsAndTheSlack) {
    struct Case {
        const char* what;
        double slack;
        std::vector<std::pair<int, Frame>> spans;
        double stuckAfter;  // -1: never
    } cases[] = {
        {"input taken all along", 1, {{600, {false, 0}}}, -1},
        {"a 9 s wait, then open", 1, {{270, {true, 9}}, {30, {false, 0}}}, -1},
        {"waits started one after another",
         1,
         {{90, {true, 3}}, {90, {true, 3}}, {90, {true, 3}}, {10, {false, 0}}},
         -1},
        {"refused with nothing scripted: stuck once the slack is over", 1, {{60, {true, 0}}}, 1.0 + kFrame},
        {"a 2 s wait, then nothing: stuck 1 s after it ended", 1, {{60, {true, 2}}, {60, {true, 0}}}, 3.0 + kFrame},
        {"a longer slack waits longer", 2.5, {{120, {true, 0}}}, 2.5 + kFrame},
        {"each refusal is judged on its own",
         1,
         {{25, {true, 0}}, {5, {false, 0}}, {25, {true, 0}}, {5, {false, 0}}},
         -1},
    };
    for (const Case& c : cases) {
        const double at = stuckAt(c.slack, c.spans);
        if (c.stuckAfter < 0)
            EXPECT_EQ(at, -1) << c.what;
        else
            EXPECT_NEAR(at, c.stuckAfter, kFrame + 1e-9) << c.what;
    }
}

TEST(StuckWatch, KeepsTheLongestRefusal) {
    StuckWatch watch(1);
    for (int i = 0; i < 90; ++i) watch.observe(i * kFrame, true, 5);
    watch.observe(3, false, 0);
    for (int i = 0; i < 30; ++i) watch.observe(4 + i * kFrame, true, 5);
    EXPECT_NEAR(watch.longestRefusal(), 89 * kFrame, 1e-9);
    EXPECT_NEAR(watch.refusedFor(4 + 29 * kFrame), 29 * kFrame, 1e-9);
    watch.observe(6, false, 0);
    EXPECT_EQ(watch.refusedFor(6), 0);
    EXPECT_FALSE(watch.stuck());
}

}  // namespace
