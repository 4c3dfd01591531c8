/*
 * Checks how the desktop player's command line turns into its options. Each test parses a list of
 * arguments into a fresh options object, then looks at the kind of the result before it trusts the
 * fields or the message text.
 */
#include "desktop_options.h"

#include <gtest/gtest.h>

#include "command_line.h"

using vctool::ParseResult;

namespace {

// The command line is built around `o`, so a successful read leaves its values there, while the
// returned result carries the outcome and any message.
ParseResult parse(vcdesktop::DesktopOptions& o, const std::vector<std::string>& args) {
    auto app = vcdesktop::desktopCommandLine(o);
    return vctool::readCommandLine(*app, args);
}

}  // namespace

TEST(DesktopOptions, ReadsTheSharedOptionsAndItsOwn) {
    vcdesktop::DesktopOptions o;
    // Values are given both as the next argument and after an equals sign, so both spellings are
    // covered in one go.
    ParseResult r = parse(o, {"--record", "my.json", "--size=480x720", "--seed", "3", "--frames", "90", "--screenshot",
                              "d.png", "--mute", "--trace=t.jsonl", "--list-scenes"});
    // Stops here on a failed parse, with the parser's message, instead of reporting every field
    // below as wrong.
    ASSERT_EQ(r.kind, ParseResult::Kind::Run) << r.text;
    EXPECT_EQ(o.recordScript, "my.json");
    EXPECT_EQ(o.screen, stage::Size(480, 720));
    EXPECT_EQ(o.seed, 3);
    EXPECT_EQ(o.frames, 90u);
    EXPECT_EQ(o.screenshot, "d.png");
    EXPECT_TRUE(o.mute);
    EXPECT_EQ(o.tracePath, "t.jsonl");
    EXPECT_TRUE(o.listScenes);
    // A person at the window gets longer to see the stand-in interstitial than a headless run.
    EXPECT_DOUBLE_EQ(o.adCloseDelay, vcdesktop::DesktopOptions::kAdCloseDelay);
    // A second object, so the delay is read without anything left from the first parse.
    vcdesktop::DesktopOptions given;
    ASSERT_EQ(parse(given, {"--ad-close-delay", "0.5"}).kind, ParseResult::Kind::Run);
    EXPECT_DOUBLE_EQ(given.adCloseDelay, 0.5);
}

TEST(DesktopOptions, RejectsBadOptionsNamingThem) {
    // `mentions` is a part of the message, not all of it. The first argument labels a failure, so
    // `args` must not be empty.
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--frames", "0"}, "--frames: needs a whole number >= 1, not \"0\""},
        {{"--frames", "-3"}, "--frames: needs a whole number >= 1"},
        {{"--frames"}, "--frames"},
        {{"--mute=no"}, "mute"},
        {{"--replay", "s.json"}, "--replay"},
    };
    for (const Case& c : cases) {
        vcdesktop::DesktopOptions o;
        ParseResult r = parse(o, c.args);
        EXPECT_EQ(r.kind, ParseResult::Kind::Error) << c.args[0];
        EXPECT_EQ(r.text.rfind("velvetcrest-desktop: error: ", 0), 0u) << r.text;
        EXPECT_NE(r.text.find(c.mentions), std::string::npos) << r.text;
    }
}
