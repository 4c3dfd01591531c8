/*
 * Checks how a list of command-line arguments becomes play options, without starting the player.
 * The tests hand parsePlayOptions a vector of strings and an error string, then look at the
 * result: it tests true and holds the options when parsing works, and tests false with a message
 * in the error string when it doesn't. Between them they pin down the defaults, the two ways to
 * give a value, and the message fragments for refused input.
 */
#include "play_options.h"

#include <gtest/gtest.h>

using vcplay::parsePlayOptions;

TEST(PlayOptions, DefaultsPlayEverythingAndWriteThePhoto) {
    std::string error;
    auto o = parsePlayOptions({}, error);
    // Must be an ASSERT, since the lines below dereference the result and would do so on an empty
    // one if the test went on.
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->photoPath, "photo.png");
    EXPECT_TRUE(o->replayScript.empty());
    EXPECT_TRUE(o->startScene.empty());
    EXPECT_EQ(o->screen, stage::Size(640, 960));
    EXPECT_FALSE(o->seed);
    EXPECT_TRUE(o->render);
    EXPECT_DOUBLE_EQ(o->adCloseDelay, 1.0);
    // The value 1.0 alone can't show whether the user asked for it, so a separate flag records
    // that.
    EXPECT_FALSE(o->adCloseDelayGiven);
}

TEST(PlayOptions, ReadsValuesInBothSpellings) {
    std::string error;
    auto o = parsePlayOptions({"--photo",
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
                               "--promotion-server",
                               "HTTPS://promo.example:8443/base",
                               "--ad-close-delay",
                               "2.5",
                               "--banner-delay=0.25",
                               "--grown-up-gate"},
                              error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->photoPath, "out/p.png");
    EXPECT_EQ(o->startScene, "MainMenu");
    EXPECT_EQ(o->screen, stage::Size(720, 1280));
    EXPECT_TRUE(o->screenGiven);
    EXPECT_EQ(o->seed, -5);
    // A repeated option adds to the list instead of replacing the earlier value, and the two
    // spellings may be mixed: "1.5" then "=3" gives {1.5, 3}.
    EXPECT_EQ(o->screenshotTimes, (std::vector<double>{1.5, 3}));
    EXPECT_EQ(o->tracePath, "t.jsonl");
    EXPECT_EQ(o->replayScript, "s.json");
    EXPECT_FALSE(o->render);
    EXPECT_DOUBLE_EQ(o->maxSeconds, 12.5);
    // The scheme is accepted in capitals, and the address is kept exactly as typed, with its port
    // and path.
    EXPECT_EQ(o->promotionServer, "HTTPS://promo.example:8443/base");
    EXPECT_DOUBLE_EQ(o->adCloseDelay, 2.5);
    EXPECT_TRUE(o->adCloseDelayGiven);
    EXPECT_DOUBLE_EQ(o->bannerDelay, 0.25);
    EXPECT_TRUE(o->bannerDelayGiven);
    EXPECT_TRUE(o->grownUpGate);
}

TEST(PlayOptions, RejectsBadOptionsNamingThem) {
    // The size cases separate two limits. 8193x100 is only 819300 pixels, so it fails on its side
    // alone; 4096x4096 has allowed sides but 16777216 pixels, over the 9830400 limit.
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--photo"}, "--photo needs a value"},
        {{"--size", "640"}, "WIDTHxHEIGHT"},
        {{"--size", "0x960"}, "WIDTHxHEIGHT"},
        {{"--size", "64ax960"}, "WIDTHxHEIGHT"},
        {{"--size", "16384x16384"}, "WIDTHxHEIGHT"},  // a 1 GiB screen
        {{"--size", "8193x100"}, "sides up to 8192"},
        {{"--size", "4096x4096"}, "at most 9830400 pixels"},
        {{"--seed", "1.5"}, "--seed"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--screenshot-at", "soon"}, "--screenshot-at"},
        {{"--quiet=yes"}, "takes no value"},
        {{"--promotion-server", "ftp://127.0.0.1/"}, "--promotion-server needs an http"},
        {{"--promotion-server=127.0.0.1:8080"}, "--promotion-server needs an http"},
        {{"--ad-close-delay", "-2"}, "--ad-close-delay"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message from one case can't satisfy the next.
        std::string error;
        EXPECT_FALSE(parsePlayOptions(c.args, error)) << c.args[0];
        // Matches a fragment, so the rest of the message can be reworded freely.
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}
