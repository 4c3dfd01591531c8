/*
 * Checks the desktop player's option parsing from both sides: good arguments must land in their
 * fields, and bad ones must give no result and a message that names the option.
 */
#include "desktop_options.h"

#include <gtest/gtest.h>

using vcdesktop::parseDesktopOptions;

TEST(DesktopOptions, ReadsTheSharedOptionsAndItsOwn) {
    std::string error;
    // Some values follow as the next argument and others after an equals sign, so both spellings
    // are covered.
    auto o = parseDesktopOptions({"--record", "my.json", "--size=480x720", "--seed", "3", "--frames", "90",
                                  "--screenshot", "d.png", "--mute", "--trace=t.jsonl"},
                                 error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->recordScript, "my.json");
    EXPECT_EQ(o->screen, stage::Size(480, 720));
    EXPECT_EQ(o->seed, 3);
    EXPECT_EQ(o->frames, 90u);
    EXPECT_EQ(o->screenshot, "d.png");
    EXPECT_TRUE(o->mute);
    EXPECT_EQ(o->tracePath, "t.jsonl");
    // A person at the window gets longer to see the stand-in interstitial than a headless run.
    EXPECT_DOUBLE_EQ(o->adCloseDelay, vcdesktop::DesktopOptions::kAdCloseDelay);
    // A delay given by hand must win over the one the constructor sets: 0.5 instead of 4.0.
    auto given = parseDesktopOptions({"--ad-close-delay", "0.5"}, error);
    ASSERT_TRUE(given) << error;
    EXPECT_DOUBLE_EQ(given->adCloseDelay, 0.5);
}

TEST(DesktopOptions, RejectsBadOptionsNamingThem) {
    // `mentions` is only a part of the expected message, so the text around it may change.
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--frames", "0"}, "--frames needs a whole number >= 1"},
        {{"--frames"}, "--frames needs a value"},
        {{"--mute=no"}, "--mute takes no value"},
        {{"--replay", "s.json"}, "unknown option \"--replay\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseDesktopOptions(c.args, error)) << c.args[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}
