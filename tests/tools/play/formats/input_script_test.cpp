/*
 * Checks how script text becomes a flat list of input events plus the run's setup, and how that
 * turns back into text. Tests that look only at events go through eventsOf, which wraps bare
 * entries in a script; tests of the setup or of refusals call parseInputScript themselves. A
 * refused script gives a result that tests false and a reason in the error string. The last test
 * goes the other way: it builds a script in code, serializes it and parses the text again.
 */
#include "input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vcplay::InputEvent;
using vcplay::InputKind;
using vcplay::parseInputScript;

namespace {

// Only the entries are passed in, so the script has no other member and the parser's defaults
// apply. A refused script records a failure with the parser's reason and yields an empty list, so
// the calling test goes on to its own checks instead of dereferencing an empty result.
std::vector<InputEvent> eventsOf(const std::string& eventsJson) {
    std::string error;
    auto s = parseInputScript("{\"events\": [" + eventsJson + "]}", error);
    EXPECT_TRUE(s) << error;
    return s ? s->events : std::vector<InputEvent>{};
}

}  // namespace

// A tap is a down and an up in one frame. A drag splits its path evenly: 3 frames from (0, 0) to
// (30, 60), starting at frame 7, give a down at 7 and moves at 8, 9 and 10 in steps of (10, 20),
// with the up in the same frame as the last move. A touches list takes one frame per point, so its
// second point is both a move and the up at frame 21.
TEST(InputScript, ExpandsTapsDragsAndSequencesIntoFramedPrimitives) {
    auto e = eventsOf(R"({"frame": 5, "tap": [10, 20]},
                         {"frame": 7, "drag": {"from": [0, 0], "to": [30, 60], "frames": 3}},
                         {"frame": 20, "touches": [[1, 1], [2, 2]]},
                         {"frame": 30, "back": true},
                         {"frame": 31, "closeAd": true},
                         {"frame": 40, "background": true},
                         {"frame": 40, "foreground": true})");
    std::vector<InputEvent> want = {
        {5, InputKind::TouchDown, {10, 20}}, {5, InputKind::TouchUp, {10, 20}},   {7, InputKind::TouchDown, {0, 0}},
        {8, InputKind::TouchMove, {10, 20}}, {9, InputKind::TouchMove, {20, 40}}, {10, InputKind::TouchMove, {30, 60}},
        {10, InputKind::TouchUp, {30, 60}},  {20, InputKind::TouchDown, {1, 1}},  {21, InputKind::TouchMove, {2, 2}},
        {21, InputKind::TouchUp, {2, 2}},    {30, InputKind::Back, {}},           {31, InputKind::CloseAd, {}},
        {40, InputKind::Background, {}},     {40, InputKind::Foreground, {}},
    };
    EXPECT_EQ(e, want);
}

// The finger belongs to the whole entry, so the drag's moves and its up carry 3 like its down.
// Entries without the member get finger 0, as the last up shows. Fingers overlap in time: the drag
// starts in frame 2, finger 99 taps within that frame, and finger 0 lifts in frame 3 between two
// of the drag's moves.
TEST(InputScript, AFingerNumbersEveryEventItsEntryExpandsInto) {
    auto e = eventsOf(R"({"frame": 1, "down": [1, 1], "finger": 0},
                         {"frame": 2, "drag": {"from": [0, 0], "to": [4, 4], "frames": 2}, "finger": 3},
                         {"frame": 2, "tap": [9, 9], "finger": 99},
                         {"frame": 3, "up": [1, 1]})");
    std::vector<InputEvent> want = {
        {1, InputKind::TouchDown, {1, 1}, 0},  {2, InputKind::TouchDown, {0, 0}, 3},
        {2, InputKind::TouchDown, {9, 9}, 99}, {2, InputKind::TouchUp, {9, 9}, 99},
        {3, InputKind::TouchMove, {2, 2}, 3},  {3, InputKind::TouchUp, {1, 1}, 0},
        {4, InputKind::TouchMove, {4, 4}, 3},  {4, InputKind::TouchUp, {4, 4}, 3},
    };
    EXPECT_EQ(e, want);
}

TEST(InputScript, SortsByFrameKeepingTheOrderWithinAFrame) {
    // A drag's later moves land after a tap given further down the list, but
    // events of one frame stay in the order written.
    auto e = eventsOf(R"({"frame": 0, "drag": {"from": [0, 0], "to": [2, 2], "frames": 2}},
                         {"frame": 1, "down": [5, 5]},
                         {"frame": 1, "up": [5, 5]})");
    // The drag makes four events (down at 0, moves at 1 and 2, up at 2) and the single touches two
    // more. The size is asserted because the lines below index into the list.
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[1], (InputEvent{1, InputKind::TouchMove, {1, 1}}));
    EXPECT_EQ(e[2], (InputEvent{1, InputKind::TouchDown, {5, 5}}));
    EXPECT_EQ(e[3], (InputEvent{1, InputKind::TouchUp, {5, 5}}));
    // The drag was written first, yet its second move comes after both events of frame 1.
    EXPECT_EQ(e[4].frame, 2u);
}

// With no frame rate in the script, 1 second is 30 frames. A time between two frames goes to the
// later one: 0.0334 s is 1.002 frames and becomes 2, and 0.1000001 s is just past frame 3 and
// becomes 4. An exact boundary must stay put, so 0.1 s has to give 3 in spite of 0.1 having no
// exact binary form.
TEST(InputScript, SecondsRoundUpToTheNextFrameBoundary) {
    struct Case {
        const char* time;
        std::uint64_t frame;
    } cases[] = {{"0", 0}, {"0.1", 3}, {"0.1000001", 4}, {"1", 30}, {"0.0334", 2}, {"2.5", 75}};
    for (const Case& c : cases) {
        // The time is pasted in as text, so the parser sees the digits as written in the table.
        auto e = eventsOf(std::string(R"({"time": )") + c.time + R"(, "back": true})");
        ASSERT_EQ(e.size(), 1u) << c.time;
        EXPECT_EQ(e[0].frame, c.frame) << c.time;
    }
}

TEST(InputScript, ReadsTheRunSetup) {
    std::string error;
    auto s = parseInputScript(R"({"frameRate": 30, "screen": [800, 1000], "scene": "MainMenu", "seed": 7,
                                  "adCloseDelay": 4, "bannerDelay": 0.5, "events": []})",
                              error);
    // Stops the test here on failure, as the lines below reach through the result.
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->adCloseDelay, 4.0);
    EXPECT_EQ(s->bannerDelay, 0.5);
    EXPECT_EQ(s->screen, stage::Size(800, 1000));
    EXPECT_EQ(s->startScene, "MainMenu");
    EXPECT_EQ(s->seed, 7);
    EXPECT_TRUE(s->events.empty());
}

// Each text breaks one rule, and the reason must contain the given fragment. Fragments are short
// so that the rest of the wording can change, but they name the member at fault or, for broken
// JSON and a repeated key, the line. Several numbers are valid JSON and fail only on range:
// 9223372036854775807 still fits a signed 64-bit integer, 86400.1 is a fraction over a day in
// seconds, and a 16384 by 16384 screen has 268435456 pixels.
TEST(InputScript, RejectsMalformedScriptsWithAReason) {
    struct Case {
        const char* text;
        const char* mentions;
    } cases[] = {
        {"{\"events\": [", "line 1"},
        {"[]", "JSON object"},
        {"{}", "\"events\""},
        {R"({"events": [{"tap": [1, 2]}]})", "event 0: needs \"frame\" or \"time\""},
        {R"({"events": [{"frame": 1, "time": 1, "tap": [1, 2]}]})", "not both"},
        {R"({"events": [{"frame": -1, "tap": [1, 2]}]})", "\"frame\""},
        {R"({"events": [{"frame": 1.5, "tap": [1, 2]}]})", "\"frame\""},
        {R"({"events": [{"frame": 1, "tap": [1]}]})", "[x, y]"},
        {R"({"events": [{"frame": 1, "tap": ["a", 2]}]})", "[x, y]"},
        {R"({"events": [{"frame": 1}]})", "needs one of"},
        {R"({"events": [{"frame": 1, "tap": [1, 2], "up": [1, 2]}]})", "both"},
        {R"({"events": [{"frame": 1, "tap": [1, 2], "colour": 3}]})", "unknown member \"colour\""},
        {R"({"events": [{"frame": 1, "drag": {"from": [0, 0], "to": [1, 1], "frames": 0}}]})", "\"frames\""},
        {R"({"events": [{"frame": 1, "drag": {"from": [0, 0]}}]})", "\"to\""},
        {R"({"events": [{"frame": 1, "touches": []}]})", "non-empty"},
        {R"({"events": [{"frame": 1, "back": 1}]})", "\"back\" must be true"},
        {R"({"events": [], "screen": [0, 10]})", "\"screen\""},
        {R"({"events": [], "screen": [100000, 100000]})", "\"screen\""},
        {R"({"events": [], "screen": [16384, 16384]})", "\"screen\""},
        {R"({"events": [{"time": 1e300, "tap": [1, 2]}]})", "\"time\""},
        {R"({"events": [{"frame": 1, "tap": [1, 5e124]}]})", "\"tap\" must lie within"},
        {R"({"events": [{"time": 86400.1, "tap": [1, 2]}]})", "\"time\""},
        {R"({"events": [{"frame": 9223372036854775807, "tap": [1, 2]}]})", "\"frame\""},
        {R"({"events": [], "endFrame": 9223372036854775000})", "\"endFrame\""},
        {R"({"events": [], "frameRate": 0})", "\"frameRate\""},
        {R"({"events": [], "endFrame": -1})", "\"endFrame\""},
        {R"({"events": [], "adCloseDelay": -1})", "\"adCloseDelay\""},
        {R"({"events": [], "bannerDelay": "soon"})", "\"bannerDelay\""},
        {R"({"events": [{"frame": 1, "closeAd": false}]})", "\"closeAd\" must be true"},
        {R"({"events": [], "events": []})", "line 1"},
        {R"({"events": [{"frame": 1, "tap": [1, 2], "finger": -1}]})",
         "\"finger\" must be a whole number from 0 to 99"},
        {R"({"events": [{"frame": 1, "tap": [1, 2], "finger": 100}]})", "\"finger\""},
        {R"({"events": [{"frame": 1, "tap": [1, 2], "finger": 1.5}]})", "\"finger\""},
        {R"({"events": [{"frame": 1, "back": true, "finger": 1}]})", "\"back\" has no finger"},
        {R"({"events": [{"frame": 1, "background": true, "finger": 1}]})", "\"background\" has no finger"},
        {R"({"events": [{"frame": 1, "foreground": false}]})", "\"foreground\" must be true"},
    };
    // Neither check is fatal, so one wrong case does not hide the ones after it.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseInputScript(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " → " << error;
    }
}

// The recording holds primitives only, in frame order, so the parser's sort must leave them as
// they are. It also takes values a lossy writer would drop or bend: a negative seed, a banner
// delay of 0, points outside the screen, a second finger, and several events sharing frame 3.
TEST(InputScript, SerializedRecordingsReadBackToTheSameEventsAndSetup) {
    vcplay::InputScript rec;
    rec.screen = stage::Size(720, 1280);
    rec.startScene = "GamePlaySceneSelection";
    rec.seed = -3;
    rec.endFrame = 95;
    rec.adCloseDelay = 4.25;
    rec.bannerDelay = 0;
    rec.grownUpGate = true;
    // Coordinates as a scaled window gives them: not short decimals.
    rec.events = {
        {0, InputKind::TouchDown, {320.0f / 1.125f, 0.1f}},
        {3, InputKind::TouchMove, {1e-7f, 959.99994f}},
        {3, InputKind::TouchUp, {-4.5f, 1234.5678f}},
        {3, InputKind::TouchDown, {7, 8}, 2},
        {4, InputKind::TouchCancel, {1, 2}},
        {4, InputKind::TouchUp, {7, 8}, 2},
        {90, InputKind::Back, {}},
        {91, InputKind::CloseAd, {}},
        {92, InputKind::Background, {}},
        {92, InputKind::Foreground, {}},
    };
    // The text must carry enough digits to give each float back. Nine significant digits do that
    // for a 32-bit float; with six, 959.99994 would already read back as 960.
    std::string text = vcplay::serializeInputScript(rec);
    std::string error;
    auto back = parseInputScript(text, error);
    ASSERT_TRUE(back) << error << "\n" << text;
    EXPECT_EQ(back->events, rec.events);
    EXPECT_EQ(back->screen, rec.screen);
    EXPECT_EQ(back->startScene, rec.startScene);
    EXPECT_EQ(back->seed, rec.seed);
    EXPECT_EQ(back->endFrame, rec.endFrame);
    EXPECT_EQ(back->adCloseDelay, rec.adCloseDelay);
    EXPECT_EQ(back->bannerDelay, rec.bannerDelay);
    EXPECT_TRUE(back->grownUpGate);
    // Writing the parsed script again must give the same text, which also covers members that are
    // not compared one by one above.
    EXPECT_EQ(vcplay::serializeInputScript(*back), text);
}
