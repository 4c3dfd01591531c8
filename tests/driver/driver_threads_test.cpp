// The driver API from the threads a host app has: replies from its ad SDK's
// threads and touches from its UI thread while the game's thread plays, all
// taken on the game's thread at the start of a frame, in the order each
// sender gave them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "driver/support/driven_game.h"
#include "velvetcrest/driver.h"

namespace {

using vc_driver_test::DrivenGame;

constexpr std::uint64_t kMenuAnswers = 320;  // the main menu's touch gate is open

std::string bannerReport(int height) {
    return R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":")" +
           std::to_string(height) + "\"}}";
}

// The heights of the banner reports the game took, in the order it took them:
// each report logs its height, two more figures, then "breaked here".
std::vector<int> reportsTaken(vc_driver_test::TestHost& host) {
    const std::vector<std::string> lines = host.logLines();
    std::vector<int> heights;
    for (std::size_t i = 3; i < lines.size(); ++i)
        if (lines[i] == "breaked here" && lines[i - 3].rfind("ad size form java ", 0) == 0)
            heights.push_back(std::atoi(lines[i - 3].c_str() + 18));
    return heights;
}

TEST(DriverThreads, RepliesFromTwoHostThreadsWhileItPlaysAreEachTakenOnceInTheirOrder) {
    DrivenGame game;
    game.stepTo(kMenuAnswers);
    // The exit dialog opened and closed asks for a banner: from then on a report counts.
    ASSERT_EQ(velvetcrest_back_key(), VELVETCREST_OK);
    game.stepTo(kMenuAnswers + 18);
    game.tap(435, 400);  // "no"
    game.stepTo(kMenuAnswers + 20);
    ASSERT_EQ(reportsTaken(game.host), std::vector<int>{100}) << "the host's own answer";
    game.tap(320, 150);  // play: the selection comes in while the replies arrive

    // Two senders, 500 reports each, heights of their own: 1 .. 240 and 241 .. 480 (half the window).
    constexpr int kEach = 500;
    auto heightOf = [](int sender, int i) { return sender * 240 + 1 + i % 240; };
    std::atomic<int> done{0};
    auto sender = [&](int who) {
        for (int i = 0; i < kEach; ++i) {
            const std::string json = bannerReport(heightOf(who, i));
            EXPECT_EQ(velvetcrest_host_message(json.data(), json.size()), VELVETCREST_OK);
            if (i % 50 == 0) std::this_thread::yield();
        }
        ++done;
    };
    std::thread a(sender, 0), b(sender, 1);
    // The game's thread plays on, reading the frame count the others see.
    std::atomic<bool> watching{true};
    std::thread watcher([&] {
        std::uint64_t last = 0;
        while (watching) {
            const std::uint64_t now = velvetcrest_frames();
            EXPECT_GE(now, last);
            last = now;
        }
    });
    while (done < 2) ASSERT_EQ(game.host.step(), VELVETCREST_OK);
    a.join();
    b.join();
    game.host.step();
    watching = false;
    watcher.join();

    const std::vector<int> taken = reportsTaken(game.host);
    ASSERT_EQ(taken.size(), std::size_t(1 + 2 * kEach));
    std::vector<int> bySender[2];
    for (std::size_t i = 1; i < taken.size(); ++i) bySender[taken[i] > 240].push_back(taken[i]);
    for (int who : {0, 1}) {
        ASSERT_EQ(bySender[who].size(), std::size_t(kEach)) << "sender " << who;
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(bySender[who][i], heightOf(who, i)) << "sender " << who << ", #" << i;
    }
    for (std::thread::id id : game.host.threadsLogging("breaked here")) EXPECT_EQ(id, std::this_thread::get_id());
    // Every report answered with hideAd.
    std::size_t hides = 0;
    for (const auto& h : game.host.heard) hides += h.what == R"(host_out {"calling_method_name":"hideAd"})";
    EXPECT_GE(hides, std::size_t(1 + 2 * kEach));
}

TEST(DriverThreads, TouchesFromAnotherThreadTakeEffectAtTheNextStep) {
    DrivenGame game;
    game.stepTo(kMenuAnswers);
    const std::size_t before = game.host.heard.size();
    std::thread ui([&] { game.tap(320, 150); });  // play
    ui.join();
    EXPECT_EQ(game.heardSince(before, "showAd"), 0u) << "not before the game's thread takes them";
    game.host.step();
    EXPECT_GT(game.heardSince(before, "showAd"), 0u) << "the play button shows the banner";
    // Taken before the frame: the frame count is still the one the touch came after.
    for (std::size_t i = before; i < game.host.heard.size(); ++i) EXPECT_EQ(game.host.heard[i].frame, kMenuAnswers);
}

TEST(DriverThreads, TheLifeCycleFromAnotherThreadTakesEffectAtTheNextStep) {
    DrivenGame game;
    game.stepTo(60);
    std::thread([] { EXPECT_EQ(velvetcrest_background(), VELVETCREST_OK); }).join();
    EXPECT_TRUE(game.host.audio.empty() || game.host.audio.back().event.call != VELVETCREST_AUDIO_PAUSE_ALL_EFFECTS);
    game.host.step();
    ASSERT_FALSE(game.host.audio.empty());
    EXPECT_EQ(game.host.audio.back().event.call, VELVETCREST_AUDIO_PAUSE_ALL_EFFECTS);
    EXPECT_EQ(velvetcrest_frames(), 60u);
    std::thread([] { EXPECT_EQ(velvetcrest_foreground(), VELVETCREST_OK); }).join();
    game.host.step();
    EXPECT_EQ(velvetcrest_frames(), 61u);
}

TEST(DriverThreads, TheGameThreadsCallsFromAnotherThreadAreRefused) {
    DrivenGame game;
    game.stepTo(2);
    std::thread([] {
        std::uint8_t pixel[4];
        int w, h;
        EXPECT_EQ(velvetcrest_step(), VELVETCREST_WRONG_THREAD);
        EXPECT_EQ(velvetcrest_resize(320, 480), VELVETCREST_WRONG_THREAD);
        EXPECT_EQ(velvetcrest_frame_size(&w, &h), VELVETCREST_WRONG_THREAD);
        EXPECT_EQ(velvetcrest_read_frame(pixel, 4, 4), VELVETCREST_WRONG_THREAD);
        EXPECT_EQ(velvetcrest_shutdown(), VELVETCREST_WRONG_THREAD);
        EXPECT_EQ(velvetcrest_frames(), 2u);
    }).join();
    EXPECT_EQ(game.host.step(), VELVETCREST_OK);
    EXPECT_EQ(velvetcrest_frames(), 3u);
}

}  // namespace
