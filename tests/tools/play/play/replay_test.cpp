// End-to-end: velvetcrest-play replays scripts to the same trace, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "input_script.h"
#include "pack_locator.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the player with `args`; its exit status.
int play(const std::string& args) {
    std::string cmd = std::string(VC_PLAY_EXE) + " --quiet --no-photo " + args + " > /dev/null";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The trace without its last line (why the run ended, which differs between a
// recording run and its replay).
std::string withoutEndLine(const std::string& trace) {
    std::size_t last = trace.rfind("\"event\":\"end\"");
    if (last == std::string::npos) return trace;
    return trace.substr(0, trace.rfind('\n', last) + 1);
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(Replay, AShippedRecordingGivesTheSameTraceTwice) {
    vcplay::TemporaryFolder dir;
    const std::string script = std::string(VC_PLAY_FIXTURES) + "/launch_to_selection.json";
    const std::string a = dir.path() + "/a.jsonl", b = dir.path() + "/b.jsonl";
    ASSERT_EQ(play("--replay " + script + " --trace " + a), 0);
    ASSERT_EQ(play("--replay " + script + " --trace " + b), 0);
    const std::string first = readFile(a), second = readFile(b);
    EXPECT_EQ(first, second);

    // Every event of the script reached the game, at its frame.
    std::string error;
    auto parsed = vcplay::loadInputScript(script, error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(count(first, "\"event\":\"input\""), parsed->events.size());
    EXPECT_NE(first.find("{\"t\":16.667,\"frame\":500,\"event\":\"input\",\"kind\":\"down\",\"x\":150,\"y\":500}"),
              std::string::npos);
    EXPECT_NE(first.find("\"event\":\"scene_entered\",\"scene\":\"Policy\""), std::string::npos);
    EXPECT_GE(count(first, "\"event\":\"scene_entered\""), 2u);
    // The run's temporary folder never shows in the trace.
    EXPECT_EQ(first.find("/tmp/"), std::string::npos);
}

TEST(Replay, ARecordedRunReplaysToItsOwnTrace) {
    // The autoplayers play and their input is recorded, the way the desktop
    // player records a mouse; the replay must do exactly what they did, for as
    // long as the recorded run lasted.
    vcplay::TemporaryFolder dir;
    const std::string rec = dir.path() + "/rec.json", t0 = dir.path() + "/t0.jsonl";
    const std::string t1 = dir.path() + "/t1.jsonl", t2 = dir.path() + "/t2.jsonl";
    // Status 1 would be an autoplayer stuck in an activity: a fault of its own, not of the replay.
    ASSERT_LE(play("--seconds 40 --size 480x720 --seed 11 --record " + rec + " --trace " + t0), 1);
    ASSERT_EQ(play("--replay " + rec + " --trace " + t1), 0);
    ASSERT_EQ(play("--replay " + rec + " --trace " + t2), 0);

    const std::string recorded = withoutEndLine(readFile(t0));
    // The autoplayers did touch the game (the main menu's play button at least).
    ASSERT_NE(recorded.find("\"event\":\"input\""), std::string::npos);
    EXPECT_EQ(withoutEndLine(readFile(t1)), recorded);
    EXPECT_EQ(readFile(t1), readFile(t2));
}

namespace {

// The trace of a replay of `script` (JSON text), and the player's exit status.
struct Replayed {
    int status = -1;
    std::string trace;
};
Replayed replay(const std::string& script, const std::string& args = "") {
    vcplay::TemporaryFolder dir;
    const std::string path = dir.path() + "/script.json", trace = dir.path() + "/t.jsonl";
    std::ofstream(path) << script;
    Replayed r;
    r.status = play("--replay " + path + " --trace " + trace + " " + args);
    r.trace = readFile(trace);
    return r;
}

}  // namespace

TEST(Replay, YesInTheExitDialogEndsTheRunWithStatusZero) {
    // The selection's dialog: the back key once its 3 s gate is open, then "yes" where the dialog shows it.
    const Replayed r = replay(R"({"scene": "GamePlaySceneSelection", "events": [
        {"time": 3.5, "back": true}, {"time": 4.2, "tap": [205, 400]}, {"time": 6, "tap": [320, 480]}]})");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.trace.find("exit dialog: shown"), std::string::npos);
    EXPECT_NE(
        r.trace.find("{\"t\":4.200,\"frame\":126,\"event\":\"end\",\"reason\":\"the game asked to quit (status 0)\"}"),
        std::string::npos)
        << r.trace.substr(r.trace.size() > 400 ? r.trace.size() - 400 : 0);
}

TEST(Replay, AClosedInterstitialReplaysAtItsFrame) {
    // The desktop's close button, recorded: the host answers at once instead of after the run's delay.
    const Replayed r = replay(R"({"scene": "GamePlaySceneHairWish", "adCloseDelay": 30, "events": [
        {"frame": 75, "closeAd": true}], "endFrame": 90})");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.trace.find("{\"t\":2.500,\"frame\":75,\"event\":\"input\",\"kind\":\"closeAd\"}"), std::string::npos);
    // The reply comes in the next frame, and the bridge hands it to the overlay one frame later.
    EXPECT_NE(
        r.trace.find(
            R"({"t":2.533,"frame":76,"event":"host_in","message":"{\"calling_method_name\":\"onCloseReturn\"}"})"),
        std::string::npos);
    EXPECT_NE(r.trace.find(R"({"t":2.567,"frame":77,"event":"log","line":"ad overlay: gone"})"), std::string::npos);
}
