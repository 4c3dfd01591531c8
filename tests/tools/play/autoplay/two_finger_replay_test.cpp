// Two fingers replayed from a script, as velvetcrest-play replays one: the
// game on the pack, the autoplayers up to the moment under test, then the
// script's events delivered at their frames through the players' input path.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "app/SceneCatalog.h"
#include "app/VelvetcrestApp.h"
#include "autoplay/TouchGate.h"
#include "autoplay_driver.h"
#include "host/InProcessHostApp.h"
#include "input_delivery.h"
#include "input_script.h"
#include "scenes/activities/ActivityScene.h"
#include "scenes/activities/GamePlaySceneShoping.h"
#include "stage/director/director.h"
#include "stage/io/file_utils.h"
#include "stage/testing/world.h"

namespace {

using stage::Vec2;
using stage::testing::World;

// Writes a point as a JSON array with three decimals, ready to be pasted into a script.
std::string point(Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "[%.3f, %.3f]", double(p.x), double(p.y));
    return text;
}

// A test calls start, then autoplayUntil, then replayTo. `script`, `base` and `next` carry the
// replay from one replayTo call to the following one, so a test replays a single script.
class TwoFingerReplay : public ::testing::Test {
protected:
    // The members are built before this body runs, so the world is already there, and the paths
    // are set before start creates a scene.
    TwoFingerReplay() { stage::FileUtils::getInstance()->setSearchPaths(VelvetcrestApp::searchPaths()); }

    // Returns null when the running layer is not an ActivityScene, so the tests assert on it
    // first. Recording begins here and therefore also holds what the autoplayers do.
    ActivityScene* start(const char* sceneName) {
        // A fixed seed, set before the scene is created, makes its drand48 family of random
        // numbers the same on each run.
        srand48(5);
        stage::Director::getInstance()->runWithScene(createSceneByName(sceneName));
        scene = world.layer<ActivityScene>();
        input.startRecording({});
        return scene;
    }

    // The autoplayers play until `now` holds (asked before each of their turns); false when it never does.
    bool autoplayUntil(const std::function<bool()>& now, double limit = 180) {
        vcplay::AutoplayDriver driver(limit);
        const double end = world.time() + limit;
        // Also waits for the autoplayer's own gesture to end, so its finger is up before the
        // script begins. `now` is asked first on each turn, which keeps anything it stores for the
        // test up to date.
        while (!(now() && !input.gestureInProgress())) {
            driver.step(input);
            // Gives up when the driver has finished or the world's clock has passed the limit, so
            // a condition that never holds can't loop for ever.
            if (driver.finished() || world.time() > end) return false;
            world.step();
        }
        return true;
    }

    // Replays `events` (script entries whose "frame" counts from now) up to
    // `offset` frames from now: what was due by then has been delivered.
    void replayTo(const std::string& events, std::uint64_t offset) {
        // Only the first call reads `events`. Later calls carry on with the parsed script,
        // whatever text they are given.
        if (!script) {
            base = stage::Director::getInstance()->getFrameCount();
            std::string text = R"({"events": [)" + events + "]}", error;
            // Frames count from the first frame of the replay, as in a script the desktop recorded.
            for (std::size_t at = text.find("\"frame\": "); at != std::string::npos;
                 at = text.find("\"frame\": ", at)) {
                // Skips the 9 characters of the key, its colon and one space, so scripts must be
                // written with exactly that spacing. With a base of 100, frame 8 becomes 108.
                at += 9;
                const std::size_t digits = text.find_first_not_of("0123456789", at);
                const std::string absolute = std::to_string(base + std::stoull(text.substr(at, digits - at)));
                // The next search starts at the new number, past this key, so no frame is shifted
                // twice.
                text.replace(at, digits - at, absolute);
            }
            script = vcplay::parseInputScript(text, error);
            // A failed assert leaves only this function, and needs it to return void.
            ASSERT_TRUE(script) << error << "\n" << text;
        }
        for (;;) {
            const std::uint64_t frame = stage::Director::getInstance()->getFrameCount();
            // `next` is kept between calls, so no event is delivered twice. The loop stops at the
            // first event that is not due yet, which relies on the events being in order of their
            // frames.
            for (; next < script->events.size() && script->events[next].frame <= frame; ++next)
                input.deliver(script->events[next]);
            // Checked after delivery and before the step: events due at the offset itself are in,
            // but the world has not been stepped since.
            if (frame >= base + offset) return;
            world.step();
        }
    }

    bool touchesTaken() const { return sceneTakesTouches(scene); }
    int wrongTaps() const {
        int n = 0;
        // Each comparison adds 0 or 1, so this counts the times the sound was played.
        for (const std::string& file : world.effectsPlayed()) n += file == "wrong_tap1.mp3";
        return n;
    }

    // Declared first and so destroyed last, after the host, the input and the script.
    World world;
    InProcessHostApp host;
    vcplay::InputDelivery input;
    ActivityScene* scene = nullptr;
    std::optional<vcplay::InputScript> script;
    std::uint64_t base = 0;
    std::size_t next = 0;
};

// `item` is a function because the node exists only once the scene is running; it may return null
// until then.
struct HeldThing {
    const char* name;
    const char* scene;
    std::function<stage::Node*(ActivityScene*)> item;  // what the first finger picks up
};

class TwoFingersOnAHeldThing : public TwoFingerReplay, public ::testing::WithParamInterface<HeldThing> {};

TEST_P(TwoFingersOnAHeldThing, TheSecondFingerNeitherMovesNorDropsNorReturnsIt) {
    ASSERT_NE(start(GetParam().scene), nullptr);
    stage::Node* item = nullptr;
    ASSERT_TRUE(autoplayUntil([&] {
        // Looked up anew on each turn and stored outside the lambda, so after the wait `item` is
        // the node that met the condition.
        item = GetParam().item(scene);
        return item && scene->nextTarget() == item && touchesTaken();
    })) << "never ready";
    const stage::Node* zone = scene->dropTargetFor(item);
    ASSERT_NE(zone, nullptr);
    // Both centres are read before the replay, while the item still lies in its place.
    const Vec2 at = World::worldCentreOf(item), onto = World::worldCentreOf(zone);
    // The autoplayers may already have caused this sound, so later counts are compared with this
    // one and not with 0.
    const int wrongBefore = wrongTaps();

    // The first finger picks the item up in frame 1 and stays still. From frame 2 the second one
    // goes from the item by way of the halfway point to the drop zone. Only in frames 8 and 9 does
    // the first finger move there and let go.
    const std::string events = R"({"frame": 1, "down": )" + point(at) + R"(},
        {"frame": 2, "touches": [)" +
                               point(at) + ", " + point((at + onto) * 0.5f) + ", " + point(onto) +
                               R"(], "finger": 1},
        {"frame": 8, "move": )" +
                               point(onto) + R"(},
        {"frame": 9, "up": )" + point(onto) +
                               "}";
    // Frame 6 lies before the first finger's move in frame 8, so whatever the item has done by now
    // is not due to that move.
    replayTo(events, 6);
    EXPECT_TRUE(item->isVisible());
    EXPECT_EQ(scene->nextTarget(), nullptr) << "still held by the first finger";
    EXPECT_LT(World::worldCentreOf(item).distance(at), 11.f) << "where the first finger holds it (a wobble aside)";
    EXPECT_EQ(wrongTaps(), wrongBefore) << "the second finger's up sent it home";

    replayTo(events, 12);
    EXPECT_FALSE(item->isVisible()) << "the first finger drops it where it belongs";
    EXPECT_EQ(wrongTaps(), wrongBefore);

    // What was replayed is what a recording of it holds, fingers and all.
    const vcplay::InputScript recorded = input.recording();
    // Guards the subtraction below, which would otherwise step back past the beginning of the
    // recording.
    ASSERT_GE(recorded.events.size(), script->events.size());
    EXPECT_EQ(std::vector<vcplay::InputEvent>(recorded.events.end() - std::ptrdiff_t(script->events.size()),
                                              recorded.events.end()),
              script->events);
}

// The cast in the second entry depends on its scene name creating a GamePlaySceneShoping; change
// the two together.
const HeldThing kHeldThings[] = {
    {"Note", "GamePlaySceneHairWish",
     [](ActivityScene* s) { return stage::testing::findPath(s, "hairWish/framePurse/frameCard/btn_0"); }},
    {"Coin", "GamePlaySceneShoping",
     [](ActivityScene* s) { return static_cast<GamePlaySceneShoping*>(s)->getCoin(0); }},
};

INSTANTIATE_TEST_SUITE_P(Replay, TwoFingersOnAHeldThing, ::testing::ValuesIn(kHeldThings),
                         [](const ::testing::TestParamInfo<HeldThing>& p) { return std::string(p.param.name); });

TEST_F(TwoFingerReplay, ASecondFingersTapWhileTheFirstHoldsNothingIsATap) {
    ASSERT_NE(start("GamePlaySceneHairWish"), nullptr);
    ASSERT_TRUE(autoplayUntil([&] { return scene->nextTarget() && touchesTaken(); }));
    stage::Node* cake = scene->nextTarget();
    // Drops the sounds made during the autoplay, so the checks at the end hear only the replay and
    // can expect exactly 0 wrong taps.
    world.clearAudio();

    // The first finger rests on the table; the second taps the cake.
    const std::string events = R"({"frame": 1, "down": [330, 60]},
        {"frame": 2, "tap": )" +
                               point(World::worldCentreOf(cake)) +
                               R"(, "finger": 1},
        {"frame": 60, "up": [330, 60]})";
    // Stops as soon as the events of frame 2 are delivered, with no step after them, so the scene
    // must take the tap during delivery.
    replayTo(events, 2);
    EXPECT_NE(scene->nextTarget(), cake) << "the tap was taken";
    // Runs past frame 60, where the resting finger comes up, so an up that counted as a wrong tap
    // would be heard too.
    replayTo(events, 62);
    EXPECT_TRUE(world.effectPlayed("knife-cut.mp3"));
    EXPECT_EQ(wrongTaps(), 0);
}

}  // namespace
