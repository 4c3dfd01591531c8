// The hair wish story played the way a child plays it: touches at the nodes
// of the running scene, on the real asset pack.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/SceneCatalog.h"
#include "autoplay/SceneIdentity.h"
#include "autoplay/activities/ActivityAutoplayer.h"
#include "game/support/autoplay_support.h"
#include "game/support/flow_support.h"
#include "host/InProcessHostApp.h"
#include "scenes/activities/ActivityLauncher.h"
#include "scenes/activities/GamePlaySceneHairWish.h"
#include "scenes/flow/LevelUp.h"
#include "stage/director/director.h"
#include "stage/testing/world.h"
#include "stage/timeline/scene_file.h"
#include "stage/ui/menu.h"

namespace {

using stage::Director;
using stage::Vec2;
using stage::testing::World;

constexpr const char* kNote0 = "framePurse/frameCard/btn_0";

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class HairWish : public ::testing::Test {
protected:
    void SetUp() override {
        srand48(11);
        scene = vc_test::runFirst<GamePlaySceneHairWish>(world, createSceneByName("GamePlaySceneHairWish"));
        ASSERT_NE(scene, nullptr) << "the hair wish scene did not start";
    }

    stage::Node* node(const std::string& path) const { return stage::testing::findPath(scene, "hairWish/" + path); }
    // The purse opening the notes are dragged onto.
    stage::Node* opening() const { return node("framePurse/frameCard/bottom"); }
    bool gateOpen() const { return world.settings().getBoolForKey("touchState", true); }
    double frame() const { return world.frame(); }

    // Steps until a target is ready with the gate open; the time it took.
    double waitForTarget(double limit = 30) {
        const double start = world.time();
        while (!(scene->nextTarget() && gateOpen())) {
            if (world.time() - start > limit) {
                ADD_FAILURE() << "no target became ready within " << limit << " s";
                return -1;
            }
            world.step();
        }
        return world.time() - start;
    }

    // Drags a note onto "bottom", one move per frame; the time of the move
    // that dropped it (negative when it was never received).
    double dragNoteHome(stage::Node* note) {
        const Vec2 from = World::worldCentreOf(note);
        const Vec2 to = World::worldCentreOf(opening());
        world.touchDown(from);
        double dropped = -1;
        for (int i = 1; i <= 12; ++i) {
            world.step();
            world.touchMove(from + (to - from) * (float(i) / 12));
            if (dropped < 0 && !note->isVisible()) dropped = world.time();
        }
        world.touchUp(to);
        return dropped;
    }

    // Touches the ready target as a child would: a tap, or a note dragged
    // into the purse. The time of the touch that started the stage.
    double touchTarget() {
        stage::Node* target = scene->nextTarget();
        if (scene->dropTargetFor(target)) return dragNoteHome(target);
        const double now = world.time();
        world.tap(World::worldCentreOf(target));
        return now;
    }

    // Plays on until the target at `path` is the ready one.
    void playUntil(const std::string& path) {
        for (int guard = 0; guard < 20; ++guard) {
            if (waitForTarget() < 0) return;
            if (scene->nextTarget() == node(path)) return;
            touchTarget();
        }
        ADD_FAILURE() << path << " never became ready";
    }

    // The first play of `file` at or after `since`; -1 when none.
    double firstPlay(const std::string& file, double since) const {
        for (const stage::AudioEvent& e : world.audio())
            if (e.call == "playEffect" && e.file == file && e.time >= since - 1e-9) return e.time;
        return -1;
    }

    std::size_t effectCount() const { return world.effectsPlayed().size(); }

    World world;
    vc_test::GameSearchPaths paths;
    // Closes the interstitial 1 s after it shows, so the ad-loading overlay leaves at 3 s, before the cake is ready.
    InProcessHostApp host;
    GamePlaySceneHairWish* scene = nullptr;
};

// One stage of the story: the target that is ready for it, sounds that must
// come after its touch (delays in seconds), and how long until the next
// target is ready.
struct Stage {
    const char* target;
    std::vector<std::pair<const char*, double>> sounds;
    double nextReadyAfter;
};

const Stage kStory[] = {
    {"touchLoc", {{"knife-cut.mp3", 1.33}}, 1.33 + 2.0 + 1.33 + 1.0},
    {"touchLoc",
     {{"eat.mp3", 1.2}, {"whooshOut.mp3", 2.2}, {"popups/0.mp3", 3.0}, {"popups/1.mp3", 12.2}},
     1.2 + 1.0 + 0.5 + 9.2 + 6.0},
    {"hairWishBtn/btn_0", {{"jump_0.mp3", 0}}, 0.5},
    {"frameCard/frameCard/btn_0", {{"pencil-rub.mp3", 0.83}}, 0.83 + 7.67},
    {"frameCard/frameCard/btn_1",
     {{"cutting.mp3", 1.0}, {"jump_1.mp3", 1.0 + 1.6 + 0.833 + 1.6}},
     1.0 + 1.6 + 0.833 + 1.6 + 1.16 + 0.833},
    {"hairWishBtn/btn_1", {}, 0.5},
    {"frameComputer/frame/btn_1", {}, 0.16},
    {"frameComputer/frame/btn_1", {}, 0.16},
    {"frameComputer/frame/btn_1", {{"treatment_board.mp3", 0.16}, {"jump_1.mp3", 1.16}}, 0.16 + 1.0 + 0.5},
    {"hairWishBtn/btn_2", {}, 0.5},
    {"framePurse/frameCard/btn_0", {{"treatment_board.mp3", 0}}, 1.2},
    {"framePurse/frameCard/btn_1", {{"treatment_board.mp3", 0}}, 1.2},
};

TEST_F(HairWish, TheStoryRunsInOrderWithItsDelaysToTheEndPanel) {
    // Arrival: the friend comes in, then the cake may be cut.
    const double arrival = waitForTarget();
    EXPECT_GE(arrival, 5.0 - 1e-6);
    EXPECT_LT(arrival, 5.0 + frame() + 1e-6);
    EXPECT_NEAR(firstPlay("whooshOut.mp3", 0), 2.0, frame());
    // A stage's steps are exact to the frame; an action that a step starts on
    // another node (the friend's message) may begin a frame apart from it.
    const double slack = 2 * frame() + 1e-6;

    for (const Stage& stage : kStory) {
        SCOPED_TRACE(stage.target);
        ASSERT_EQ(scene->nextTarget(), node(stage.target));
        const double touched = touchTarget();
        ASSERT_GE(touched, 0) << "the touch did not take";
        ASSERT_GE(waitForTarget(), 0);
        const double readyAt = world.time() - touched;
        EXPECT_GE(readyAt, stage.nextReadyAfter - 1e-6);
        EXPECT_LT(readyAt, stage.nextReadyAfter + slack);
        for (const auto& [sound, delay] : stage.sounds) {
            EXPECT_NEAR(firstPlay(sound, touched) - touched, delay, slack) << sound;
        }
    }

    // The last note, then the closing: nothing is ready any more, and the end
    // panel comes 12.36 s after the note reached "bottom".
    ASSERT_EQ(scene->nextTarget(), node("framePurse/frameCard/btn_2"));
    const double dropped = touchTarget();
    ASSERT_GE(dropped, 0);
    while (!scene->getEndPanel() && world.time() - dropped < 20) {
        EXPECT_EQ(scene->nextTarget(), nullptr);
        world.step();
    }
    ASSERT_NE(scene->getEndPanel(), nullptr);
    const double panelAfter = world.time() - dropped;
    EXPECT_GE(panelAfter, 1.2 + 0.66 + 3.0 + 7.5 - 1e-6);
    EXPECT_LT(panelAfter, 12.36 + frame() + 1e-6);
    EXPECT_NEAR(firstPlay("jump_1.mp3", dropped) - dropped, 1.2, frame());
    EXPECT_NEAR(firstPlay("popups/3.mp3", dropped) - dropped, 1.2 + 0.66 + 3.0 + 0.3, slack);

    // The panel's arrival: its voice 0.3 s after showLevelEnd, which the
    // hand-off runs one frame after creating the panel.
    LevelUp* panel = scene->getEndPanel();
    EXPECT_EQ(panel->getActivityNumber(), 1);
    const double panelTime = dropped + panelAfter;
    world.advance(2.5);
    EXPECT_NEAR(firstPlay("congratulation.mp3", panelTime) - panelTime, 0.3, slack);
    EXPECT_TRUE(panel->isReady());
    EXPECT_EQ(scene->nextTarget(), nullptr);
    ASSERT_NE(scene->getSoundMenu(), nullptr);
    EXPECT_FALSE(scene->getSoundMenu()->isVisible());

    // Every sound of the story is heard: none is stopped in the frame that
    // started it (a message ends on the very frame the next step sounds).
    const std::vector<stage::AudioEvent>& audio = world.audio();
    for (std::size_t i = 0; i < audio.size(); ++i) {
        if (audio[i].call != "playEffect") continue;
        for (std::size_t j = i + 1; j < audio.size() && audio[j].time <= audio[i].time + 1e-9; ++j) {
            const bool stops =
                audio[j].call == "stopAllEffects" || (audio[j].call == "stopEffect" && audio[j].id == audio[i].id);
            EXPECT_FALSE(stops) << audio[i].file << " is stopped in the frame it started, at " << audio[i].time;
        }
    }
}

TEST_F(HairWish, TheFirstFiveSecondsRefuseTheCakeAndNothingIsQueued) {
    stage::Node* cake = node("touchLoc");
    stage::Node* friendNode = node("friend");
    stage::Node* lids = node("friend/blink");
    ASSERT_TRUE(cake && friendNode && lids);
    // The friend blinks at once and breathes until it comes in.
    world.advance(0.15);
    EXPECT_EQ(lids->getOpacity(), 255);
    world.advance(0.4);
    EXPECT_EQ(lids->getOpacity(), 0);
    EXPECT_EQ(friendNode->getNumberOfRunningActions(), 1u);

    for (double at : {1.0, 3.0, 4.2, 4.9}) {
        world.advance(at - world.time());
        world.tap(World::worldCentreOf(cake));
    }
    EXPECT_EQ(friendNode->getNumberOfRunningActions(), 0u) << "the breathing stops when the friend comes in";
    world.advance(7.0 - world.time());
    EXPECT_FALSE(world.effectPlayed("move_sound.mp3"));
    EXPECT_EQ(scene->nextTarget(), cake);
    EXPECT_EQ(friendNode->getNumberOfRunningActions(), 1u) << "the breathing is rebuilt";
    EXPECT_NEAR(friendNode->getScale(), 1.0f, 0.001f + 1e-6f);

    const double touched = world.time();
    world.tap(World::worldCentreOf(cake));
    EXPECT_EQ(firstPlay("move_sound.mp3", touched), touched);
    EXPECT_FALSE(gateOpen());
    EXPECT_EQ(scene->nextTarget(), nullptr);
}

// Touches on targets that are not ready: nothing is played, nothing moves,
// the ready target stays, and it still works afterwards.
struct WrongTouch {
    const char* name;
    const char* ready;
    const char* touched;
    bool drag;  // dragged onto "bottom" rather than tapped
};

void PrintTo(const WrongTouch& c, std::ostream* os) { *os << c.name; }

class HairWishOutOfOrder : public HairWish, public ::testing::WithParamInterface<WrongTouch> {};

TEST_P(HairWishOutOfOrder, ChangesNothing) {
    const WrongTouch& c = GetParam();
    playUntil(c.ready);
    stage::Node* ready = node(c.ready);
    stage::Node* touched = node(c.touched);
    ASSERT_TRUE(ready && touched);
    ASSERT_EQ(scene->nextTarget(), ready);
    const Vec2 touchedAt = touched->getPosition();
    const std::size_t effects = effectCount();

    if (c.drag) {
        const Vec2 to = World::worldCentreOf(opening());
        world.drag(World::worldCentreOf(touched), to, 12);
    } else {
        world.tap(World::worldCentreOf(touched));
    }
    world.advance(1.0);
    EXPECT_EQ(effectCount(), effects) << "a sound played";
    EXPECT_TRUE(gateOpen());
    EXPECT_EQ(scene->nextTarget(), ready);
    EXPECT_EQ(touched->getPosition(), touchedAt);
    EXPECT_TRUE(touched->isVisible());

    touchTarget();
    EXPECT_NE(scene->nextTarget(), ready) << "the ready target no longer works";
}

const WrongTouch kWrongTouches[] = {
    {"PurseBeforeCard", "hairWishBtn/btn_0", "hairWishBtn/btn_2", false},
    {"ComputerBeforeCard", "hairWishBtn/btn_0", "hairWishBtn/btn_1", false},
    {"CakeOnceTheBarIsUp", "hairWishBtn/btn_0", "touchLoc", false},
    {"ScissorsBeforePen", "frameCard/frameCard/btn_0", "frameCard/frameCard/btn_1", false},
    {"CardAgainOnTheComputer", "hairWishBtn/btn_1", "hairWishBtn/btn_0", false},
    {"SecondNoteBeforeFirst", kNote0, "framePurse/frameCard/btn_1", true},
    {"LastNoteBeforeSecond", "framePurse/frameCard/btn_1", "framePurse/frameCard/btn_2", true},
};

INSTANTIATE_TEST_SUITE_P(HairWish, HairWishOutOfOrder, ::testing::ValuesIn(kWrongTouches),
                         [](const ::testing::TestParamInfo<WrongTouch>& param) {
                             return std::string(param.param.name);
                         });

// A note let go short of "bottom" (touch ended or cancelled) snaps back to
// where the file puts it and stays ready.
class HairWishRelease : public HairWish, public ::testing::WithParamInterface<bool> {};

TEST_P(HairWishRelease, ANoteLetGoShortOfTheOpeningSnapsBackAndStaysReady) {
    const bool cancelled = GetParam();
    stage::Node* filePurse = stage::SceneFile::createNode("framePurse.csb");
    ASSERT_NE(filePurse, nullptr);
    const Vec2 home = stage::testing::findPath(filePurse, "frameCard/btn_0")->getPosition();

    playUntil(kNote0);
    stage::Node* note = node(kNote0);
    stage::Node* price = node("framePurse/frameCard/price");
    const Vec2 from = World::worldCentreOf(note);
    const Vec2 opening = World::worldCentreOf(this->opening());
    const Vec2 short_ = from + (opening - from) * 0.4f;
    world.touchDown(from);
    world.step();
    world.touchMove(short_);
    world.step();
    EXPECT_NE(note->getPosition(), home) << "the note follows the finger";
    if (cancelled)
        world.touchCancel(short_);
    else
        world.touchUp(short_);

    EXPECT_EQ(note->getPosition(), home);
    EXPECT_TRUE(world.effectPlayed("wrong_tap1.mp3"));
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(endsWith(vc_test::picturePath(price), "purse/price.png"));
    world.step();
    EXPECT_EQ(scene->nextTarget(), note);
    EXPECT_TRUE(gateOpen());

    // Picked up again and dropped: received.
    ASSERT_GE(dragNoteHome(note), 0);
    EXPECT_FALSE(note->isVisible());
    EXPECT_TRUE(endsWith(vc_test::picturePath(price), "purse/blink_0.png"));
    EXPECT_TRUE(endsWith(vc_test::picturePath(node("framePurse/frameCard/fall")), "purse/note_0.png"));
    EXPECT_FALSE(gateOpen());
    ASSERT_GE(waitForTarget(), 0);
    EXPECT_EQ(scene->nextTarget(), node("framePurse/frameCard/btn_1"));
}

INSTANTIATE_TEST_SUITE_P(HairWish, HairWishRelease, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& param) {
    return std::string(param.param ? "Cancelled" : "Ended");
});

TEST_F(HairWish, ASecondFingerNeitherMovesNorDropsNorReturnsTheHeldNote) {
    playUntil(kNote0);
    stage::Node* note = node(kNote0);
    const Vec2 opening = World::worldCentreOf(this->opening());
    world.touchDown(World::worldCentreOf(note), 1);
    world.step();
    const Vec2 held = note->getPosition();

    // The scene claims the second finger too, but the note is not its to carry.
    world.touchDown(Vec2(320, 200), 2);
    world.touchMove(opening, 2);
    world.step();
    EXPECT_TRUE(note->isVisible());
    world.touchUp(opening, 2);
    EXPECT_FALSE(world.effectPlayed("wrong_tap1.mp3"));
    EXPECT_EQ(scene->nextTarget(), nullptr) << "the note is still held";
    EXPECT_NEAR(note->getPosition().distance(held), 0, 10.5f) << "only its wobble moves it";

    world.touchMove(opening, 1);
    EXPECT_FALSE(note->isVisible()) << "the first finger drops it into the purse";
    world.touchUp(opening, 1);
    EXPECT_FALSE(world.effectPlayed("wrong_tap1.mp3"));
}

TEST_F(HairWish, TheComputerShowsThreePicturesInOrderAndOnlyTheThirdEndsIt) {
    playUntil("frameComputer/frame/btn_1");
    stage::Node* button = node("frameComputer/frame/btn_1");
    stage::Node* screen = node("frameComputer/frame/item");
    stage::Node* frameNode = node("frameComputer/frame");
    for (int picture = 0; picture < 3; ++picture) {
        SCOPED_TRACE(picture);
        ASSERT_EQ(scene->nextTarget(), button);
        world.tap(World::worldCentreOf(button));
        EXPECT_FALSE(gateOpen());
        world.advance(0.2);
        EXPECT_TRUE(endsWith(vc_test::picturePath(screen), "hairWish/" + std::to_string(picture) + ".png"));
        EXPECT_TRUE(gateOpen());
        EXPECT_EQ(scene->nextTarget(), picture < 2 ? button : nullptr);
        EXPECT_EQ(world.effectPlayed("treatment_board.mp3"), picture == 2);
    }
    const Vec2 shown = frameNode->getPosition();
    world.advance(1.0 + 0.5);
    EXPECT_NE(frameNode->getPosition(), shown) << "the computer goes away after the third picture";
    EXPECT_EQ(scene->nextTarget(), node("hairWishBtn/btn_2"));
}

// Next stores "cLevel" = 1 and runs shopping, whenever the gate is open; what
// the story had running stays silent during the fade.
class HairWishNext : public HairWish, public ::testing::WithParamInterface<bool> {};

TEST_P(HairWishNext, StoresTheShoppingIndexAndRunsIt) {
    if (!isActivityAvailable(1)) GTEST_SKIP() << "shopping is not built yet";
    const bool duringClosingMessage = GetParam();
    if (duringClosingMessage) {
        playUntil("framePurse/frameCard/btn_2");
        const double dropped = touchTarget();
        ASSERT_GE(dropped, 0);
        // Message 3 has begun; its voice is due 0.3 s after it.
        world.advance(dropped + 1.2 + 0.66 + 3.0 + 0.1 - world.time());
        ASSERT_GT(node("popUp/pop")->getScale(), 0.0f);
    } else {
        waitForTarget();
    }
    ASSERT_TRUE(gateOpen());
    world.settings().setIntegerForKey("cLevel", 0);
    const double tapped = world.time();
    world.tap({570, 880});
    EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), 1);
    world.advance(0.45);
    for (const stage::AudioEvent& e : world.audio()) {
        if (e.call == "playEffect" && e.time >= tapped) {
            EXPECT_EQ(e.file, "sounds/selection.mp3") << "at " << e.time;
        }
    }
    world.advance(0.2);
    EXPECT_EQ(sceneNameOf(Director::getInstance()->getRunningScene()), "GamePlaySceneShoping");
}

INSTANTIATE_TEST_SUITE_P(HairWish, HairWishNext, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& param) {
    return std::string(param.param ? "DuringTheClosingMessage" : "OnceTheCakeIsReady");
});

TEST_F(HairWish, TheAutoplayerPlaysToTheEndPanel) {
    ActivityAutoplayer autoplayer;
    vc_test::autoplay(
        world, scene, autoplayer, [&] { return scene->getEndPanel() != nullptr; }, 200 - world.time());
    EXPECT_EQ(autoplayer.finishedBecause(), "");
    EXPECT_NE(scene->getEndPanel(), nullptr);
}

}  // namespace
