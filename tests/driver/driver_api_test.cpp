// The C driver API's rules: what each call does before, during and after a
// game, with arguments it cannot use, from inside a callback; the life
// cycle, the frame read back, the quit request, and the hooks a host gets.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "driver/support/driven_game.h"
#include "host/PhotoNotice.h"
#include "stage/director/director.h"
#include "stage/platform/host_transport.h"
#include "stage/platform/log.h"
#include "stage/platform/url_opener.h"
#include "velvetcrest/driver.h"

namespace {

using vc_driver_test::DrivenGame;
using vc_driver_test::kMainMenuFrame;
using vc_driver_test::TestHost;

constexpr float kPlayX = 320, kPlayY = 150;  // the main menu's play button
constexpr std::uint64_t kMenuAnswers = 320;  // the menu's touch gate is open again (4 s after it came in)

// Reads with tightly packed rows, width * 4 bytes each. The width is widened to size_t first, so
// the product is not computed in int.
std::vector<std::uint8_t> readFrame(int width, int height) {
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    EXPECT_EQ(velvetcrest_read_frame(rgba.data(), std::size_t(width) * 4, rgba.size()), VELVETCREST_OK);
    return rgba;
}

// Looks at every 13th pixel and leaves out alpha, so the result is a lower bound on the colours in
// the frame. A 360 by 540 frame has 194,400 pixels, of which 14,954 are looked at.
std::size_t coloursIn(const std::vector<std::uint8_t>& rgba) {
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < rgba.size(); i += 4 * 13)
        colours.insert(std::uint32_t(rgba[i]) << 16 | std::uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
    return colours.size();
}

struct Call {
    const char* name;
    std::function<int()> call;
};

// Every call of the API with harmless arguments.
std::vector<Call> everyCall() {
    // Static because the lambdas run after this function has returned; it also lets them use the
    // buffers without capturing anything.
    static std::uint8_t pixel[4];
    static int w, h;
    static const char json[] = R"({"calling_method_name":"returnFromAD"})";
    return {
        {"step", [] { return velvetcrest_step(); }},
        {"touch_down", [] { return velvetcrest_touch_down(0, 1, 1); }},
        {"touch_move", [] { return velvetcrest_touch_move(0, 1, 1); }},
        {"touch_up", [] { return velvetcrest_touch_up(0, 1, 1); }},
        {"touch_cancel", [] { return velvetcrest_touch_cancel(0, 1, 1); }},
        {"back_key", [] { return velvetcrest_back_key(); }},
        {"background", [] { return velvetcrest_background(); }},
        {"foreground", [] { return velvetcrest_foreground(); }},
        {"resize", [] { return velvetcrest_resize(640, 960); }},
        {"frame_size", [] { return velvetcrest_frame_size(&w, &h); }},
        {"read_frame", [] { return velvetcrest_read_frame(pixel, 4, sizeof pixel); }},
        {"host_message", [] { return velvetcrest_host_message(json, sizeof json - 1); }},
        {"shutdown", [] { return velvetcrest_shutdown(); }},
    };
}

// The first round runs before this test has made a game, the second after one was made and
// destroyed, so the answers must be the same in both states. The frame count has to be back at 0
// by then too.
TEST(DriverApi, WithoutAGameEveryCallIsRefusedAndChangesNothing) {
    for (int round = 0; round < 2; ++round) {
        for (const Call& c : everyCall()) EXPECT_EQ(c.call(), VELVETCREST_NOT_RUNNING) << c.name << ", round " << round;
        EXPECT_EQ(velvetcrest_frames(), 0u);
        // Between the rounds a game comes and goes.
        DrivenGame game;
        game.stepTo(3);
        EXPECT_EQ(velvetcrest_frames(), 3u);
    }
}

TEST(DriverApi, CreateRefusesWhatItCannotUseWithALogLine) {
    vc_test::TempFolder folder;
    vc_test::writeFile(folder / "a-file", "x");
    // Writing a file into it is what makes the folder exist, so the case below meets a real folder
    // that holds no pack.
    vc_test::writeFile(folder / "empty/.keep", "");
    const std::string pack = std::string(VC_PACK_DIR) + "/";
    struct Case {
        const char* what;
        int width, height;
        std::string pack, writable;
        const char* promotion;
        int expected;
        const char* logged;  // "" when nothing is
    };
    // Each case spoils one argument and keeps the others usable. 9000 by 100 is only 900,000
    // pixels, so it is the side that is refused; 4000 by 4000 has shorter sides but 16 million
    // pixels. Sizes answer BAD_ARGUMENT, while folders and the server's address answer FAILED.
    const Case cases[] = {
        {"no width", 0, 960, pack, folder.path(), nullptr, VELVETCREST_BAD_ARGUMENT, "cannot be drawn"},
        {"a side too long", 9000, 100, pack, folder.path(), nullptr, VELVETCREST_BAD_ARGUMENT, "cannot be drawn"},
        {"too many pixels", 4000, 4000, pack, folder.path(), nullptr, VELVETCREST_BAD_ARGUMENT, "cannot be drawn"},
        {"no pack", 640, 960, "", folder.path(), nullptr, VELVETCREST_FAILED, "is not an asset pack's folder"},
        {"a folder that is no pack", 640, 960, folder / "empty", folder.path(), nullptr, VELVETCREST_FAILED,
         "is not an asset pack's folder"},
        {"a writable folder under a file", 640, 960, pack, folder / "a-file/game", nullptr, VELVETCREST_FAILED,
         "cannot be used as the writable folder"},
        {"a promotion server that is no address", 640, 960, pack, folder.path(), "ftp://x", VELVETCREST_FAILED,
         "is not a promotion server's address"},
    };
    for (const Case& c : cases) {
        TestHost host;
        velvetcrest_config config{};
        config.width = c.width;
        config.height = c.height;
        config.pack_dir = c.pack.c_str();
        config.writable_dir = c.writable.c_str();
        config.promotion_server = c.promotion;
        config.log_level = VELVETCREST_LOG_WARNING;
        config.host = host.callbacks();
        // Emptied for each case, so a line left by the case before cannot satisfy the check.
        stage::Log::clear();
        EXPECT_EQ(velvetcrest_create(&config), c.expected) << c.what;
        EXPECT_TRUE(stage::Log::contains(c.logged)) << c.what;
        // A refused create must leave no half-made game behind.
        EXPECT_EQ(velvetcrest_step(), VELVETCREST_NOT_RUNNING) << c.what;
    }
    EXPECT_EQ(velvetcrest_create(nullptr), VELVETCREST_BAD_ARGUMENT);
    EXPECT_FALSE(std::filesystem::exists(folder / "a-file/game"));

    // This config is good, so the running game is the only reason left to refuse it.
    DrivenGame game;
    EXPECT_EQ(velvetcrest_create(&game.config), VELVETCREST_ALREADY_RUNNING);
    EXPECT_EQ(velvetcrest_step(), VELVETCREST_OK) << "the game that runs is untouched";
}

TEST(DriverApi, ACallbackMayQueueInputButNotStepResizeReadOrShutDown) {
    struct Seen {
        // Set once the menu answers, so messages sent while the game starts do not set off the
        // calls below.
        bool armed = false;
        std::vector<int> fromCallback;
        std::vector<std::string> messages;
    } seen;
    const std::string pack = std::string(VC_PACK_DIR) + "/";
    vc_test::TempFolder writable;
    velvetcrest_config config{};
    config.width = 640;
    config.height = 960;
    config.pack_dir = pack.c_str();
    config.writable_dir = writable.path().c_str();
    // The config was zeroed, so message is the only callback this host has.
    config.host.user = &seen;
    // The back key opens the exit dialog, which tells the host to hide its
    // banner; the host answers inside that callback.
    config.host.message = [](void* user, const char* json) {
        auto* s = static_cast<Seen*>(user);
        s->messages.push_back(json);
        // Answers once only: it waits until armed, then for a hideAd message, and a filled
        // fromCallback stops a second round.
        if (!s->armed || s->messages.back().find("hideAd") == std::string::npos || !s->fromCallback.empty()) return;
        std::uint8_t pixel[4];
        // A braced list is evaluated from left to right, so the results stand in the order of the
        // calls. The null config is refused as a bad argument before the busy state is looked at.
        s->fromCallback = {velvetcrest_step(), velvetcrest_resize(320, 480), velvetcrest_read_frame(pixel, 4, 4),
                           velvetcrest_shutdown(), velvetcrest_create(nullptr)};
        s->fromCallback.push_back(velvetcrest_background());  // queued: the frames stop at the next step
    };
    ASSERT_EQ(velvetcrest_create(&config), VELVETCREST_OK);
    while (velvetcrest_frames() < kMenuAnswers) ASSERT_EQ(velvetcrest_step(), VELVETCREST_OK);
    // Dropped so that the comparison below sees only what the back key sent.
    seen.messages.clear();
    seen.armed = true;
    ASSERT_EQ(velvetcrest_back_key(), VELVETCREST_OK);
    // No step has run since the back key, so the message must have arrived while that call was
    // still on its way.
    EXPECT_EQ(seen.fromCallback, (std::vector<int>{VELVETCREST_BUSY, VELVETCREST_BUSY, VELVETCREST_BUSY,
                                                   VELVETCREST_BUSY, VELVETCREST_BAD_ARGUMENT, VELVETCREST_OK}));
    EXPECT_EQ(seen.messages, std::vector<std::string>{R"({"calling_method_name":"hideAd"})"});
    const std::uint64_t before = velvetcrest_frames();
    EXPECT_TRUE(stage::Director::getInstance()->isAnimating()) << "not yet in the background";
    // Holding the frame back is not an error: the step still answers OK, and only the frame count
    // shows that nothing ran.
    ASSERT_EQ(velvetcrest_step(), VELVETCREST_OK);
    EXPECT_EQ(velvetcrest_frames(), before) << "the step took the background first: no frame ran";
    ASSERT_EQ(velvetcrest_foreground(), VELVETCREST_OK);
    ASSERT_EQ(velvetcrest_step(), VELVETCREST_OK);
    EXPECT_EQ(velvetcrest_frames(), before + 1);
    int w = 0, h = 0;
    ASSERT_EQ(velvetcrest_frame_size(&w, &h), VELVETCREST_OK);
    EXPECT_EQ(w, 640) << "the resize was refused";
    // No DrivenGame owns this game, so the test ends it itself, while the struct the host's user
    // pointer refers to is still alive.
    EXPECT_EQ(velvetcrest_shutdown(), VELVETCREST_OK);
}

TEST(DriverApi, BackgroundSilencesTheGameAndHoldsItsFramesUntilForeground) {
    DrivenGame game;
    game.stepTo(kMainMenuFrame + 30);
    // What played on the way to the menu is dropped, so the list holds only what going to the
    // background causes.
    game.host.audio.clear();
    ASSERT_EQ(velvetcrest_background(), VELVETCREST_OK);
    std::vector<velvetcrest_audio_call> calls;
    for (const auto& a : game.host.audio) calls.push_back(a.event.call);
    // The order counts as well: music first, then the effects. Both calls are there before any
    // step is taken, so outside a callback the background takes effect at once.
    EXPECT_EQ(calls, (std::vector<velvetcrest_audio_call>{VELVETCREST_AUDIO_PAUSE_MUSIC,
                                                          VELVETCREST_AUDIO_PAUSE_ALL_EFFECTS}));
    const std::uint64_t frozen = velvetcrest_frames();
    // The host may go on stepping in the background; each step answers OK and leaves the frame
    // count alone.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(game.host.step(), VELVETCREST_OK);
    EXPECT_EQ(velvetcrest_frames(), frozen);

    game.host.audio.clear();
    ASSERT_EQ(velvetcrest_foreground(), VELVETCREST_OK);
    calls.clear();
    for (const auto& a : game.host.audio) calls.push_back(a.event.call);
    EXPECT_EQ(calls, (std::vector<velvetcrest_audio_call>{VELVETCREST_AUDIO_RESUME_MUSIC,
                                                          VELVETCREST_AUDIO_RESUME_ALL_EFFECTS}));
    game.host.step();
    EXPECT_EQ(velvetcrest_frames(), frozen + 1);
}

TEST(DriverApi, TheExitDialogsYesTellsTheHostToClose) {
    DrivenGame game(480, 720);
    game.stepTo(kMenuAnswers);
    ASSERT_EQ(velvetcrest_back_key(), VELVETCREST_OK);
    // The dialog gets 60 frames between the back key and the tap.
    game.stepTo(kMenuAnswers + 60);
    game.tap(205, 400);  // "yes"
    EXPECT_EQ(game.host.step(), VELVETCREST_QUIT);
    ASSERT_FALSE(game.host.heard.empty());
    EXPECT_EQ(game.host.heard.back().what, "quit 0");
    // The quit answer is not used up by the first step that returns it, so a host that misses it
    // once sees it again.
    EXPECT_EQ(game.host.step(), VELVETCREST_QUIT) << "and it stays asked";
}

TEST(DriverApi, TheFrameIsReadBackAtTheScreensSizeIntoTheHostsBuffer) {
    DrivenGame game(360, 540);
    game.stepTo(kMenuAnswers);
    const std::vector<std::uint8_t> menu = readFrame(360, 540);
    EXPECT_GT(coloursIn(menu), 20u) << "the main menu is drawn";
    // Alpha is the fourth byte of each pixel, hence the start at 3.
    for (std::size_t i = 3; i < menu.size(); i += 4) ASSERT_EQ(menu[i], 255) << "opaque";

    // Rows wider than the frame: the padding is the host's and stays as it was.
    const std::size_t stride = 360 * 4 + 8;
    // The stride is 1,448 bytes, 1,440 of pixels and 8 of padding. The fill value shows afterwards
    // whether the padding was written to.
    std::vector<std::uint8_t> padded(stride * 540, 0xAB);
    ASSERT_EQ(velvetcrest_read_frame(padded.data(), stride, padded.size()), VELVETCREST_OK);
    for (int y = 0; y < 540; ++y) {
        // Each row must start at a multiple of the stride and hold the same 1,440 bytes as the
        // tightly packed read.
        ASSERT_EQ(std::memcmp(padded.data() + y * stride, menu.data() + y * 360 * 4, 360 * 4), 0) << "row " << y;
        ASSERT_EQ(padded[y * stride + 360 * 4], 0xAB) << "row " << y;
    }
    // The last row's 8 bytes of padding hold no pixels, so 9 bytes less is the first size that
    // cuts into a pixel.
    EXPECT_EQ(velvetcrest_read_frame(padded.data(), stride, padded.size() - 9), VELVETCREST_BAD_ARGUMENT);
    // One byte less than a row of pixels needs, so rows would overlap.
    EXPECT_EQ(velvetcrest_read_frame(padded.data(), 360 * 4 - 1, padded.size()), VELVETCREST_BAD_ARGUMENT);
    EXPECT_EQ(velvetcrest_read_frame(nullptr, stride, padded.size()), VELVETCREST_BAD_ARGUMENT);
    // This stride times 540 rows goes past the range of size_t, so the call must refuse it and not
    // trust a product that has wrapped round.
    EXPECT_EQ(velvetcrest_read_frame(padded.data(), SIZE_MAX / 2, SIZE_MAX), VELVETCREST_BAD_ARGUMENT);

    // The selection, once the play button is tapped and the fade is over.
    game.tap(kPlayX, kPlayY);
    game.stepTo(kMenuAnswers + 30);
    const std::vector<std::uint8_t> selection = readFrame(360, 540);
    std::size_t changed = 0;
    // Counts bytes, not pixels. The menu's 777,600 bytes make the bar below 194,400; since alpha
    // was 255 throughout the menu, an opaque selection has to differ in over a third of its colour
    // bytes.
    for (std::size_t i = 0; i < menu.size(); ++i) changed += menu[i] != selection[i];
    EXPECT_GT(changed, menu.size() / 4) << "the selection looks different from the menu";

    // A rotated screen: the design window is stretched to it.
    EXPECT_EQ(velvetcrest_resize(0, 10), VELVETCREST_BAD_ARGUMENT);
    // Resizing outside a callback takes effect at once: the new size is reported and read back
    // below without a step in between.
    ASSERT_EQ(velvetcrest_resize(540, 360), VELVETCREST_OK);
    int w = 0, h = 0;
    ASSERT_EQ(velvetcrest_frame_size(&w, &h), VELVETCREST_OK);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(540, 360));
    EXPECT_EQ(velvetcrest_frame_size(nullptr, &h), VELVETCREST_BAD_ARGUMENT);
    // The old buffer is still large enough, but its stride of 1,448 is now less than the 540 * 4 =
    // 2,160 bytes of a row.
    EXPECT_EQ(velvetcrest_read_frame(padded.data(), stride, padded.size()), VELVETCREST_BAD_ARGUMENT);
    EXPECT_GT(coloursIn(readFrame(540, 360)), 20u);
}

TEST(DriverApi, TheGamesPlatformHooksReachTheHostAndArePutBackAtShutdown) {
    {
        // Warning level, so the host should get the warning below but not the info line.
        DrivenGame game(640, 960, {}, VELVETCREST_LOG_WARNING);
        PhotoNotice::photoWritten(game.writable / "GalleryImageName.png");
        EXPECT_TRUE(stage::UrlOpener::open("market://details?id=x"));
        stage::logWarning("a warning for the host");
        stage::log("an info line below its level");
        std::vector<std::string> heard;
        for (const auto& h : game.host.heard) heard.push_back(h.what);
        // The list must match exactly, so log lines are not mixed in with these events. The /
        // binds before the +, so the path is joined before "photo " goes in front.
        EXPECT_EQ(heard, (std::vector<std::string>{"photo " + game.writable / "GalleryImageName.png",
                                                   "url market://details?id=x"}));
        EXPECT_EQ(game.host.logLinesWith("a warning for the host").size(), 1u);
        EXPECT_TRUE(game.host.logLinesWith("below its level").empty());
        EXPECT_TRUE(game.host.logLinesWith("making the application").empty());
    }
    {
        // A host without callbacks: the game runs silent, opens nothing and writes its log to standard error.
        velvetcrest_config config{};
        const std::string pack = std::string(VC_PACK_DIR) + "/";
        vc_test::TempFolder writable;
        config.width = 640;
        config.height = 960;
        config.pack_dir = pack.c_str();
        config.writable_dir = writable.path().c_str();
        ASSERT_EQ(velvetcrest_create(&config), VELVETCREST_OK);
        for (int i = 0; i < 60; ++i) ASSERT_EQ(velvetcrest_step(), VELVETCREST_OK);
        // Quiet only around the open that is refused, so the log stays off standard error there
        // and is back on for the shutdown.
        stage::Log::setQuiet(true);
        EXPECT_FALSE(stage::UrlOpener::open("market://details?id=x"));
        stage::Log::setQuiet(false);
        EXPECT_EQ(velvetcrest_shutdown(), VELVETCREST_OK);
    }
    // Back to the platform's: the in-process host answers for the host class again.
    bool reached = false;
    // The lambda refers to the local flag, so the class is unregistered again before the test
    // ends.
    stage::InProcessHost::registerStaticMethod("com/brightloom/Velvetcrest/AndroidNDKHelper", "RecieveCppMessage",
                                               "(Ljava/lang/String;)V", [&](const std::string&) { reached = true; });
    EXPECT_TRUE(stage::HostTransport::callStaticStringMethod("com/brightloom/Velvetcrest/AndroidNDKHelper",
                                                             "RecieveCppMessage", "(Ljava/lang/String;)V", "{}"));
    stage::InProcessHost::unregisterClass("com/brightloom/Velvetcrest/AndroidNDKHelper");
    EXPECT_TRUE(reached);
    // The same call answered false under the host without callbacks, so true here shows that its
    // opener is gone.
    EXPECT_TRUE(stage::UrlOpener::open("anything"));  // the engine's default opener again
}

}  // namespace
