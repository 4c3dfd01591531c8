// Work handed to the game's thread from other threads: when it runs, in
// which order, and what becomes of it when the engine ends or a host floods it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/log_lines.h"
#include "stage/core/main_thread_inbox.h"
#include "stage/director/director.h"
#include "stage/testing/world.h"

namespace stage {
namespace {

TEST(MainThreadInboxThreads, TasksFromTwoThreadsRunAtTheNextFrameInTheirOrder) {
    testing::World world;
    std::vector<std::pair<int, int>> ran;  // (sender, sequence), on the game's thread only
    const std::thread::id game = std::this_thread::get_id();
    bool offThread = false;
    constexpr int kEach = 2000;
    // The tasks take who and i by value because they run after the loop has moved on. The rest is
    // captured by reference and lives until the last step.
    auto sender = [&](int who) {
        for (int i = 0; i < kEach; ++i)
            MainThreadInbox::post([&, who, i] {
                offThread = offThread || std::this_thread::get_id() != game;
                ran.emplace_back(who, i);
            });
    };
    std::atomic<int> done{0};
    // Each sender counts itself done only after its last post, so the loop below can't end while
    // posts are still to come.
    std::thread a([&] { sender(1), ++done; }), b([&] { sender(2), ++done; });
    // The game keeps running frames while the senders post.
    while (done < 2) world.step();
    a.join();
    b.join();
    // Picks up what was posted after the last frame of the loop had drained the inbox.
    world.step();
    ASSERT_EQ(ran.size(), std::size_t(2 * kEach));
    EXPECT_FALSE(offThread);
    // Indexed by sender, so slot 0 stays unused. Only the order within one sender is promised; the
    // two may interleave in any way.
    int next[3] = {0, 0, 0};
    for (auto [who, i] : ran) {
        ASSERT_EQ(i, next[who]) << "sender " << who;
        ++next[who];
    }
    EXPECT_EQ(next[1], kEach);
    EXPECT_EQ(next[2], kEach);
}

TEST(MainThreadInbox, WorkRunsAtTheStartOfTheNextFrameAndWhatItPostsOneFrameLater) {
    testing::World world;
    std::vector<std::string> order;
    MainThreadInbox::post([&] {
        // The work runs before the frame is counted, so the first step still reads 0 and the
        // second reads 1.
        order.push_back("first at frame " + std::to_string(Director::getInstance()->getFrameCount()));
        MainThreadInbox::post([&] {
            order.push_back("posted by it, frame " + std::to_string(Director::getInstance()->getFrameCount()));
        });
        MainThreadInbox::drain();  // nested: does nothing
    });
    MainThreadInbox::post([&] { order.push_back("second"); });
    EXPECT_TRUE(order.empty());
    world.step();
    // Comparing the whole list also proves that the nested drain did not run the inner post early.
    EXPECT_EQ(order, (std::vector<std::string>{"first at frame 0", "second"}));
    world.step();
    EXPECT_EQ(order.back(), "posted by it, frame 1");
}

TEST(MainThreadInbox, IsDrainedWhileTheFramesAreStoppedAndDroppedWhenTheEngineEnds) {
    // Clears earlier lines so that the count at the end covers this test alone.
    Log::clear();
    int ran = 0;
    {
        testing::World world;
        Director* director = Director::getInstance();
        // With the frames stopped a step must still drain the inbox; otherwise a task could never
        // start them again.
        director->stopAnimation();
        MainThreadInbox::post([&] {
            ++ran;
            director->startAnimation();
        });
        world.step();
        EXPECT_EQ(ran, 1);
        EXPECT_TRUE(director->isAnimating());
        EXPECT_EQ(director->getFrameCount(), 1u);  // the frame ran once the task restarted it
        // No step follows, so these two are still waiting when the world is destroyed. They must
        // be dropped without running, which is why ran stays 1 and the log speaks of 2 tasks.
        MainThreadInbox::post([&] { ++ran; });
        MainThreadInbox::post([&] { ++ran; });
    }
    EXPECT_EQ(MainThreadInbox::pending(), 0u);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(vc_test::countLogLinesWith("2 tasks handed to its thread are dropped"), 1u);
}

TEST(MainThreadInbox, AFloodBeyondTheLimitIsDroppedAndLoggedOnce) {
    testing::World world;
    // Quiet does not stop the recording of lines: the warning is still counted below.
    Log::setQuiet(true);
    Log::clear();
    int ran = 0;
    // Fills the inbox exactly to its limit, and each of these posts must be accepted. The next two
    // are refused, but only the first refusal writes a line.
    for (std::size_t i = 0; i < MainThreadInbox::kMaxPending; ++i) ASSERT_TRUE(MainThreadInbox::post([&] { ++ran; }));
    EXPECT_FALSE(MainThreadInbox::post([&] { ++ran; }));
    EXPECT_FALSE(MainThreadInbox::post([&] { ++ran; }));
    EXPECT_EQ(vc_test::countLogLinesWith("dropping what comes"), 1u);
    EXPECT_FALSE(MainThreadInbox::post(nullptr));
    world.step();
    // The refused tasks were not kept: exactly the accepted number ran, and draining them makes
    // room again.
    EXPECT_EQ(ran, int(MainThreadInbox::kMaxPending));
    EXPECT_TRUE(MainThreadInbox::post([&] { ++ran; }));  // room again
    world.step();
    EXPECT_EQ(ran, int(MainThreadInbox::kMaxPending) + 1);
    // The setting belongs to the shared log, so it is put back for the tests that follow.
    Log::setQuiet(false);
}

}  // namespace
}  // namespace stage
