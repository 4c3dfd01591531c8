/*
 * Checks how the player's command line fills PlayOptions and how bad arguments are refused. Each
 * test hands its arguments to parse, which returns the filled options together with the outcome of
 * reading them. Accepted arguments give the kind Run; refused ones give Error, an exit status of 2
 * and a message naming the option or stray argument. The three tests cover no arguments at all, a
 * long mixed line, and a table of refusals.
 */
#include "play_options.h"

#include <gtest/gtest.h>

#include "command_line.h"

using vctool::ParseResult;

namespace {

// Keeps both halves of a parse, so that a test can check the outcome before it relies on the
// options.
struct Parsed {
    vcplay::PlayOptions options;
    ParseResult result;
};

Parsed parse(const std::vector<std::string>& args) {
    Parsed p;
    // The command line object writes into p.options while the arguments are read, so p has to
    // exist first and stay in place until readCommandLine returns.
    auto app = vcplay::playCommandLine(p.options);
    p.result = vctool::readCommandLine(*app, args);
    return p;
}

}  // namespace

// An empty argument list is a valid run. The two Given flags stay false here, which is what tells
// a default screen or ad delay from the same value typed by the user.
TEST(PlayOptions, DefaultsPlayEverythingAndWriteThePhoto) {
    Parsed p = parse({});
    ASSERT_EQ(p.result.kind, ParseResult::Kind::Run) << p.result.text;
    const vcplay::PlayOptions& o = p.options;
    EXPECT_EQ(o.photoPath, "photo.png");
    EXPECT_TRUE(o.replayScript.empty());
    EXPECT_TRUE(o.startScene.empty());
    EXPECT_EQ(o.screen, stage::Size(640, 960));
    EXPECT_FALSE(o.screenGiven);
    EXPECT_FALSE(o.seed);
    EXPECT_FALSE(o.renderAll);
    EXPECT_FALSE(o.renderNothing);
    EXPECT_FALSE(o.gameLog);
    EXPECT_DOUBLE_EQ(o.adCloseDelay, 1.0);
    EXPECT_FALSE(o.adCloseDelayGiven);
}

// Values come both as a separate argument and after an equals sign. The separate form must also
// take a value that starts with a dash, as the second seed does, without reading it as an option.
// A repeated seed replaces the earlier one, while each screenshot time is added to a list in the
// order given. The server's scheme is accepted in capitals and the address is kept as typed.
TEST(PlayOptions, ReadsValuesInBothSpellings) {
    Parsed p = parse({"--photo",
                      "out/p.png",
                      "--scene=MainMenu",
                      "--size",
                      "720x1280",
                      "--seed=-5",
                      "--screenshot-at",
                      "1.5",
                      "--screenshot-at=3",
                      "--trace",
                      "t.jsonl",
                      "--replay",
                      "s.json",
                      "--no-render",
                      "--seconds=12.5",
                      "--seed",
                      "-7",
                      "-q",
                      "--game-log",
                      "--promotion-server",
                      "HTTPS://promo.example:8443/base",
                      "--ad-close-delay",
                      "2.5",
                      "--banner-delay=0.25",
                      "--grown-up-gate"});
    ASSERT_EQ(p.result.kind, ParseResult::Kind::Run) << p.result.text;
    const vcplay::PlayOptions& o = p.options;
    EXPECT_EQ(o.photoPath, "out/p.png");
    EXPECT_EQ(o.startScene, "MainMenu");
    EXPECT_EQ(o.screen, stage::Size(720, 1280));
    EXPECT_TRUE(o.screenGiven);
    EXPECT_EQ(o.seed, -7);  // the last one given counts
    EXPECT_EQ(o.screenshotTimes, (std::vector<double>{1.5, 3}));
    EXPECT_EQ(o.tracePath, "t.jsonl");
    EXPECT_EQ(o.replayScript, "s.json");
    EXPECT_TRUE(o.renderNothing);
    EXPECT_DOUBLE_EQ(o.maxSeconds, 12.5);
    EXPECT_TRUE(o.quiet);
    EXPECT_TRUE(o.gameLog);
    EXPECT_EQ(o.promotionServer, "HTTPS://promo.example:8443/base");
    EXPECT_DOUBLE_EQ(o.adCloseDelay, 2.5);
    EXPECT_TRUE(o.adCloseDelayGiven);
    EXPECT_DOUBLE_EQ(o.bannerDelay, 0.25);
    EXPECT_TRUE(o.bannerDelayGiven);
    EXPECT_TRUE(o.grownUpGate);
    // An empty path is how the options say that no photo is wanted; the default is a file name.
    EXPECT_TRUE(parse({"--no-photo"}).options.photoPath.empty());
    // A seed and a scene may go with the monkey, unlike a replay or a trace, which the next test
    // expects to be refused.
    EXPECT_EQ(parse({"--monkey", "1000000", "--seed", "3", "--scene", "MainMenu"}).options.monkeyEvents, 1000000u);
    // Zero events means no monkey run, which fits with zero being refused as a value for the
    // option.
    EXPECT_EQ(parse({}).options.monkeyEvents, 0u);
    EXPECT_TRUE(parse({"--render-all"}).options.renderAll);
}

// Each case must fail with a message that contains the given text. The size has two separate
// limits: 8193x100 is small in area but one over the longest side, while 4096x4096 has allowed
// sides but 16777216 pixels, over the 9830400 permitted. The number cases include text that a
// plain conversion could let through, such as inf, or a seed too large for 64 bits. The screenshot
// option takes one value each time, so the 2 after it counts as a stray argument.
TEST(PlayOptions, RejectsBadOptionsNamingThem) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"stray"}, "stray"},
        {{"--photo"}, "--photo"},
        {{"--size", "640"}, "--size: needs WIDTHxHEIGHT"},
        {{"--size", "0x960"}, "WIDTHxHEIGHT"},
        {{"--size", "64ax960"}, "WIDTHxHEIGHT"},
        {{"--size", "16384x16384"}, "WIDTHxHEIGHT"},  // a 1 GiB screen
        {{"--size", "8193x100"}, "sides up to 8192"},
        {{"--size", "4096x4096"}, "at most 9830400 pixels"},
        {{"--seed", "1.5"}, "--seed: needs a whole number, not \"1.5\""},
        {{"--seed", "99999999999999999999"}, "--seed: needs a whole number"},
        {{"--seconds", "-1"}, "--seconds: needs a number >= 0"},
        {{"--seconds", "inf"}, "--seconds: needs a number >= 0"},
        {{"--scene-timeout", "0.5"}, "--scene-timeout: needs a number >= 1"},
        {{"--screenshot-at", "soon"}, "--screenshot-at: needs a number >= 0, not \"soon\""},
        {{"--screenshot-at", "1", "2"}, "2"},
        {{"--quiet=yes"}, "quiet"},
        {{"--promotion-server", "ftp://127.0.0.1/"}, "--promotion-server: needs an http"},
        {{"--promotion-server=127.0.0.1:8080"}, "--promotion-server: needs an http"},
        {{"--ad-close-delay", "-2"}, "--ad-close-delay: needs a number >= 0"},
        {{"--monkey", "0"}, "--monkey: needs a whole number"},
        {{"--monkey", "many"}, "--monkey: needs a whole number"},
        {{"--monkey", "10", "--replay", "s.json"}, "--replay does not go with --monkey"},
        {{"--monkey", "10", "--trace", "t.jsonl"}, "--trace does not go with --monkey"},
        {{"--render-all", "--no-render"}, "--render-all"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.args);
        // The label reads the first argument, so a case added to the table needs at least one.
        EXPECT_EQ(p.result.kind, ParseResult::Kind::Error) << c.args[0];
        EXPECT_EQ(p.result.status(), 2);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(p.result.text.rfind("velvetcrest-play: error: ", 0), 0u) << p.result.text;
        EXPECT_NE(p.result.text.find(c.mentions), std::string::npos) << p.result.text;
    }
}
