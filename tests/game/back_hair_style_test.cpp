/*
 * Plays the back hair activity by touch and checks each stage: brushing, combing, putting rollers
 * in, drying, taking them off, and then choosing a style and a pin. Tools are dragged over the
 * work area, where progress shows as layer opacity, while rollers and grid items answer to taps
 * and run timed animations. The "touchState" setting is the gate that closes during the roller
 * animations, so the tests advance the world past them before touching again. Helpers bring the
 * scene to a later stage, and the last tests leave by the next button and let the autoplayer play
 * through.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "autoplay/activities/BackHairStyleAutoplayer.h"
#include "game/support/autoplay_support.h"
#include "game/support/flow_support.h"
#include "game/support/opening_support.h"
#include "game/support/probe_activities.h"
#include "host/InProcessHostApp.h"
#include "scenes/activities/GamePlaySceneBackHairStyle.h"
#include "scenes/flow/LevelUp.h"
#include "stage/scene/sprite.h"
#include "stage/testing/world.h"
#include "stage/timeline/timeline.h"

namespace {

using stage::Vec2;
using stage::testing::World;
using BackHair = GamePlaySceneBackHairStyle;

// Each move adds one step of opacity and the last one jumps: 245 moves give opacity 245, and the
// 246th gives 255, not 246.
constexpr int kFullRub = 246;  // moves from opacity 0 to a full layer
// Rollers off: three clicks a second apart after 1.5 s, the turn with the last, the gate 1.33 s later.
constexpr double kRollersOff = 1.5 + 1.0 + 1.0 + 1.33;
// Seconds a chosen grid item takes to reach its place; choose() waits 0.6 s longer.
constexpr double kFlight = 0.7;

// The members are destroyed in reverse order, so the world outlasts the search paths and the host
// declared after it.
class BackHairStyling : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the drand48 family give the same numbers in each run.
        srand48(3);
        // Both choices are stored before the scene is created, with values other than 0, so that a
        // reset on entering can be told from a value kept.
        world.settings().setIntegerForKey("hairStyle", 4);
        world.settings().setIntegerForKey("hairPin", 5);
        scene = vc_test::runFirst<BackHair>(world, BackHair::createScene());
        ASSERT_NE(scene, nullptr);
        ASSERT_GE(vc_test::stepPastOpening(world), 0);
        // Waits until 3.2 s of world time in all, however long the opening took; the lower bound
        // of 0 covers an opening that ran past that.
        world.advance(std::max(0.0, 3.2 - world.time()));  // the tray has come in
    }

    Vec2 centreOf(const stage::Node* node) const { return World::worldCentreOf(node); }
    Vec2 workArea() const { return centreOf(scene->getWorkArea()); }
    bool gateOpen() const { return world.settings().getBoolForKey("touchState", true); }
    // Counts over the whole test so far, which is why later checks expect running totals, such as
    // 3 and then 6 for the rollers.
    int played(const std::string& file) const {
        const auto all = world.effectsPlayed();
        return int(std::count(all.begin(), all.end(), file));
    }
    int opacity(const stage::Node* node) const { return int(node->getOpacity()); }
    int stored(const char* key) const { return world.settings().getIntegerForKey(key, -1); }

    // Picks up `tool`, then `moves` moves one frame apart, alternating between two points near `at`.
    void pickUp(int tool) { world.touchDown(centreOf(scene->getToolButton(tool))); }
    // The point changes with every move, 12 to the left and then 12 to the right, and a frame
    // passes before each, so the number of moves is the progress made.
    void rub(Vec2 at, int moves) {
        for (int k = 0; k < moves; ++k) {
            world.step();
            world.touchMove(at + Vec2(k % 2 ? 12.0f : -12.0f, 0));
        }
    }
    // The tool leaves the hand on the last move, so the release that follows is not a tool let go
    // early.
    void rubAll(int tool) {
        pickUp(tool);
        rub(workArea(), kFullRub);
        world.touchUp(workArea());
    }
    // Dries the hair, takes the rollers off and waits for the turn to the front and the tray.
    void turnToTheFront() {
        // The dryer works without brushing, combing or putting the rollers in first, which lets
        // this helper skip those stages.
        rubAll(BackHair::kDryer);
        world.advance(0.35);
        ASSERT_TRUE(scene->areRollersReady());
        world.tap(workArea());
        // That is 4.83 s for the rollers and the turn, plus 2.5 s for the tray.
        world.advance(kRollersOff + 2.5);  // and "inComing2" of the tray
        ASSERT_TRUE(gateOpen());
    }
    // Opens the grid with button `tool`, taps item `n` and waits for it to land.
    void choose(int tool, int n) {
        world.tapNode(scene->getToolButton(tool));
        // The grid needs time to open before an item can be tapped.
        world.advance(1.0);
        world.tapNode(scene->getGridItem(n));
        world.advance(kFlight + 0.6);
    }

    World world;
    vc_test::GameSearchPaths paths;
    InProcessHostApp host;
    BackHair* scene = nullptr;
};

TEST_F(BackHairStyling, EnteringStoresTheFirstStyleAndKeepsThePin) {
    EXPECT_EQ(stored("hairStyle"), 0);
    EXPECT_EQ(stored("hairPin"), 5);
    EXPECT_EQ(scene->nextTarget(), scene->getToolButton(BackHair::kBrush));
}

// ---- rubbing ----

TEST_F(BackHairStyling, TheBrushCountsMovesOnTheWorkAreaOnlyAndTheTwoHundredFortySixthEndsIt) {
    stage::Node* smooth = scene->getSmoothLayer(0);
    pickUp(BackHair::kBrush);
    ASSERT_TRUE(scene->isInHand(BackHair::kBrush));
    EXPECT_EQ(played("strip-remove.mp3"), 1);
    // These twenty moves must count for nothing, or the 246th move on the work area would come too
    // early below.
    rub({320, 250}, 20);  // below the head, off the work area
    EXPECT_EQ(opacity(smooth), 0);

    rub(workArea(), kFullRub - 1);
    EXPECT_EQ(opacity(smooth), kFullRub - 1);
    for (int k = 1; k < BackHair::kLayers; ++k) EXPECT_EQ(opacity(scene->getSmoothLayer(k)), kFullRub - 1);
    EXPECT_TRUE(scene->isInHand(BackHair::kBrush));
    // The arriving picture stays full while the smooth one grows over it, and goes to 0 only when
    // the brushing is complete.
    EXPECT_EQ(opacity(scene->getArrivingLayer(0)), 255);

    rub(workArea(), 1);
    EXPECT_FALSE(scene->isInHand(BackHair::kBrush));
    for (int k = 0; k < BackHair::kLayers; ++k) {
        EXPECT_EQ(opacity(scene->getSmoothLayer(k)), 255) << k;
        EXPECT_EQ(opacity(scene->getArrivingLayer(k)), 0) << k;
    }
    EXPECT_TRUE(scene->getToolButton(BackHair::kBrush)->isVisible());
    EXPECT_EQ(scene->nextTarget(), scene->getToolButton(BackHair::kComb));
    // The brush has already gone back by itself, so lifting the finger plays no wrong-tap sound,
    // unlike the comb let go early in the next test.
    world.touchUp(workArea());
    EXPECT_EQ(played("wrong_tap1.mp3"), 0);
}

TEST_F(BackHairStyling, ACombLetGoEarlyGoesBackAndKeepsItsProgress) {
    rubAll(BackHair::kBrush);
    stage::Node* combed = scene->getStyleLayer();
    pickUp(BackHair::kComb);
    rub(workArea(), 100);
    world.touchUp(workArea());
    EXPECT_EQ(played("wrong_tap1.mp3"), 1);
    EXPECT_FALSE(scene->isInHand(BackHair::kComb));
    EXPECT_TRUE(scene->getToolButton(BackHair::kComb)->isVisible());
    EXPECT_FALSE(scene->getDragSprite()->isVisible());
    EXPECT_EQ(opacity(combed), 100);
    // The smooth layers fade while the combed one comes in.
    EXPECT_EQ(opacity(scene->getSmoothLayer(2)), 155);

    pickUp(BackHair::kComb);
    // With the 100 moves kept, 146 more reach 246 and fill the layer; had the release reset the
    // count, the opacity would stand at 146.
    rub(workArea(), kFullRub - 100);
    EXPECT_EQ(opacity(combed), 255);
    EXPECT_EQ(opacity(scene->getSmoothLayer(0)), 0);
    EXPECT_EQ(scene->nextTarget(), scene->getToolButton(BackHair::kRollers));
    world.touchUp(workArea());

    // Combed already: the comb changes nothing more.
    pickUp(BackHair::kComb);
    rub(workArea(), 10);
    EXPECT_EQ(opacity(combed), 255);
    // Only the move that completes the layer takes the comb away, so on finished hair it stays in
    // the hand until the finger lifts.
    EXPECT_TRUE(scene->isInHand(BackHair::kComb));
    world.touchUp(workArea());
}

// ---- rollers ----

TEST_F(BackHairStyling, TheRollersComeOffWithOneTapAfterDryingOnly) {
    // Before any drying a tap on the head must start nothing: the gate stays open and no roller
    // animation runs.
    world.tap(workArea());
    EXPECT_TRUE(gateOpen());
    EXPECT_NE(scene->getRootTimeline()->getCurrentAnimationName(), "rollerOut");

    world.tapNode(scene->getToolButton(BackHair::kRollers));
    EXPECT_EQ(scene->getRootTimeline()->getCurrentAnimationName(), "rollerIn");
    EXPECT_FALSE(gateOpen());
    // About 3.54 s: the lead-in, three rollers 0.33 s apart, the remaining 2 s and a small margin.
    world.advance(0.5 + 0.33 * 3 + 2.0 + 0.05);
    EXPECT_TRUE(gateOpen());
    EXPECT_EQ(played("rollers.mp3"), 3);
    EXPECT_EQ(scene->nextTarget(), scene->getToolButton(BackHair::kDryer));

    rubAll(BackHair::kDryer);
    EXPECT_EQ(opacity(scene->getDryLayer()), 255);
    EXPECT_FALSE(scene->areRollersReady());  // the dryer leaves first
    world.advance(0.35);
    ASSERT_TRUE(scene->areRollersReady());

    // A single tap starts the whole removal, and readiness drops at once, so a further tap cannot
    // start it again.
    world.tap(workArea());
    EXPECT_FALSE(scene->areRollersReady());
    EXPECT_EQ(scene->getRootTimeline()->getCurrentAnimationName(), "rollerOut");
    EXPECT_FALSE(gateOpen());
    world.advance(kRollersOff + 0.05);
    EXPECT_TRUE(gateOpen());
    // Three sounds from putting the rollers in and three from taking them off.
    EXPECT_EQ(played("rollers.mp3"), 6);
    EXPECT_EQ(scene->getRootTimeline()->getCurrentAnimationName(), "sideFront");

    // With the rollers gone, a tap neither restarts the removal nor adds a sound.
    world.tap(workArea());
    EXPECT_EQ(scene->getRootTimeline()->getCurrentAnimationName(), "sideFront");
    EXPECT_EQ(played("rollers.mp3"), 6);
}

// ---- the grid, the stored choices and the end ----

TEST_F(BackHairStyling, APinIsStoredAloneAndAStyleFliesOntoHerBeforeDoneOpensThePanel) {
    turnToTheFront();
    // Done waits at scale 0 for a first choice: a tap at its place does nothing.
    world.tap(centreOf(scene->getDoneButton()));
    EXPECT_EQ(scene->getEndPanel(), nullptr);

    choose(BackHair::kPins, 2);
    EXPECT_EQ(stored("hairPin"), 2);
    // Still the 0 stored on entering: a pin writes its own key only.
    EXPECT_EQ(stored("hairStyle"), 0);
    EXPECT_TRUE(scene->getPin()->isVisible());
    EXPECT_NE(vc_test::picturePath(scene->getPin()).find("backHair/pins/big/2.png"), std::string::npos);
    // The first choice, even a pin alone, brings the done button from scale 0 to full size.
    EXPECT_FLOAT_EQ(scene->getDoneButton()->getScale(), 1.0f);

    choose(BackHair::kStyles, 4);
    EXPECT_EQ(stored("hairStyle"), 4);
    EXPECT_EQ(stored("hairPin"), 2);
    EXPECT_NE(vc_test::picturePath(scene->getHair()).find("backHair/hair/big/4.png"), std::string::npos);
    EXPECT_EQ(scene->getHair()->getPosition(), BackHair::styledHairPosition());

    world.tapNode(scene->getDoneButton());
    ASSERT_NE(scene->getEndPanel(), nullptr);
    EXPECT_EQ(scene->getEndPanel()->getActivityNumber(), 6);
    // The button shrinks away again once the panel is open, so it is no longer there to tap.
    EXPECT_FLOAT_EQ(scene->getDoneButton()->getScale(), 0.0f);
}

TEST_F(BackHairStyling, NextStoresSixAndRunsHairColouringAtAnyTime) {
    vc_test::ProbeCatalog probes;
    pickUp(BackHair::kBrush);
    // Only 30 of the 246 moves are made, to show that the next button does not wait for any stage
    // to be finished.
    rub(workArea(), 30);
    world.touchUp(workArea());
    world.tapNode(scene->getNextButton());
    // The level is stored on the tap itself, before the 0.6 s in which the scene changes.
    EXPECT_EQ(stored("cLevel"), 6);
    world.advance(0.6);
    EXPECT_EQ(vc_test::runningProbe(), 6);
}

TEST_F(BackHairStyling, TheAutoplayerLetsTheBrushGoOnceAndReachesTheEndPanel) {
    // The two numbers are the style and the pin to pick, as the stored values at the end show.
    BackHairStyleAutoplayer player(2, 3);
    vc_test::autoplay(
        world, scene, player, [&] { return scene->getEndPanel() != nullptr; }, 120);
    ASSERT_NE(scene->getEndPanel(), nullptr) << player.finishedBecause();
    EXPECT_FALSE(player.failed()) << player.finishedBecause();
    // One wrong-tap sound stands for the single early release, here of the brush, after which the
    // player still has to finish the stage.
    EXPECT_EQ(played("wrong_tap1.mp3"), 1);
    EXPECT_EQ(stored("hairStyle"), 2);
    EXPECT_EQ(stored("hairPin"), 3);
}

}  // namespace
