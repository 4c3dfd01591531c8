#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/SceneCatalog.h"
#include "game/support/flow_support.h"
#include "game/support/probe_activities.h"
#include "game/support/probe_layer.h"
#include "scenes/activities/ActivityLauncher.h"
#include "scenes/flow/GamePlaySceneSelection.h"
#include "stage/director/director.h"
#include "stage/storage/settings.h"
#include "stage/testing/world.h"
#include "stage/ui/button.h"
#include "stage/ui/menu.h"

namespace {

using stage::testing::World;
using vc_test::countLogged;
using vc_test::runningSceneName;

class SelectionTest : public ::testing::Test {
protected:
    // The selection as the first scene: its entry transition finishes at once.
    GamePlaySceneSelection* open(int storedLevel) {
        // The level must be stored before createScene(), because the marker is placed from it.
        world.settings().setIntegerForKey("cLevel", storedLevel);
        return vc_test::runFirst<GamePlaySceneSelection>(world, GamePlaySceneSelection::createScene());
    }
    // Past the first second, when the buttons start to answer, and past the
    // exit dialog's closed gate of the first 3 s.
    void waitForButtons() { world.advance(exitMenu::kGateSeconds + world.frame()); }
    // The default of -1 is no activity's index, so a missing value cannot pass for a stored
    // choice.
    int storedLevel() const { return world.settings().getIntegerForKey("cLevel", -1); }

    World world;
    vc_test::GameSearchPaths paths;
    // The buttons lead to stand-ins of the activities, whatever this build has.
    vc_test::ProbeCatalog probes;
};

class SelectionMarker : public SelectionTest, public ::testing::WithParamInterface<int> {};

TEST_P(SelectionMarker, TheMarkerStandsAtTheStoredActivityAfterOneSecond) {
    const int n = GetParam();
    GamePlaySceneSelection* selection = open(n);
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(countLogged(world, "crashed"), 2);
    stage::Timeline* marker = selection->getMarkerTimeline();
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(selection->getRootTimeline(), nullptr);

    // Stops one frame short of the first second, where the marker must still have no animation;
    // the wait below then carries the clock well past it.
    world.advance(1.0 - world.frame());
    EXPECT_EQ(marker->getCurrentAnimationName(), "");
    waitForButtons();
    EXPECT_EQ(marker->getCurrentAnimationName(), "play_" + std::to_string(n));
    EXPECT_TRUE(marker->isLooping());
    EXPECT_EQ(selection->getRootTimeline()->getCurrentAnimationName(), "number");
    EXPECT_TRUE(selection->getRootTimeline()->isLooping());

    // Of the ten buttons, the marked activity's is the nearest to the marker.
    const stage::Vec2 at = World::worldCentreOf(selection->getMarkerNode());
    int nearest = 0;
    // Larger than any distance inside the 640 by 960 window, so the first button measured always
    // becomes the nearest so far.
    float best = 1e9f;
    for (int k = 1; k <= GamePlaySceneSelection::kButtonCount; ++k) {
        ASSERT_NE(selection->getActivityButton(k), nullptr) << k;
        const float d = at.distance(World::worldCentreOf(selection->getActivityButton(k)));
        if (d < best) best = d, nearest = k;
    }
    // The stored index counts from 0 and the buttons from 1: a stored 4 puts the marker at button
    // 5.
    EXPECT_EQ(nearest, n + 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, SelectionMarker, ::testing::Values(0, 4, 9));

TEST_F(SelectionTest, ButtonsHomeAndSoundAreApartInsideTheWindow) {
    GamePlaySceneSelection* selection = open(0);
    ASSERT_NE(selection, nullptr);
    std::vector<stage::Rect> buttons;
    for (int k = 1; k <= GamePlaySceneSelection::kButtonCount; ++k) {
        ASSERT_NE(selection->getActivityButton(k), nullptr) << k;
        const stage::Node* b = selection->getActivityButton(k);
        // A bounding box is given in the parent's coordinates, so the parent's transform is needed
        // to compare buttons in world space.
        buttons.push_back(b->getParent()->getNodeToWorldTransform().apply(b->getBoundingBox()));
    }
    ASSERT_NE(selection->getHomeItem(), nullptr);
    ASSERT_NE(selection->getSoundButton(), nullptr);
    const stage::Rect home = selection->getHomeItem()->getBoundingBox();
    const stage::Rect sound = selection->getSoundButton()->getBoundingBox();
    EXPECT_EQ(selection->getHomeItem()->getPosition(), stage::Vec2(70, 160));
    EXPECT_EQ(selection->getSoundButton()->getPosition(), stage::Vec2(70, 70));
    EXPECT_FALSE(home.intersectsRect(sound));
    const stage::Rect window(0, 0, 640, 960);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Two opposite corners inside the window are enough to prove that the whole upright
        // rectangle is inside.
        EXPECT_TRUE(window.containsPoint(buttons[i].origin) &&
                    window.containsPoint(stage::Vec2(buttons[i].getMaxX(), buttons[i].getMaxY())))
            << "Button_" << i + 1;
        EXPECT_FALSE(buttons[i].intersectsRect(home)) << "Button_" << i + 1;
        EXPECT_FALSE(buttons[i].intersectsRect(sound)) << "Button_" << i + 1;
        // Starting at i + 1 compares each pair once and never a button with itself.
        for (std::size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(buttons[i].intersectsRect(buttons[j])) << "Button_" << i + 1 << " and Button_" << j + 1;
    }
}

class SelectionButton : public SelectionTest, public ::testing::WithParamInterface<int> {};

TEST_P(SelectionButton, AButtonStoresItsActivityAndStartsIt) {
    const int k = GetParam();
    const int index = k - 1;
    GamePlaySceneSelection* selection = open(4);
    ASSERT_NE(selection, nullptr);
    waitForButtons();
    stage::Button* button = selection->getActivityButton(k);
    ASSERT_NE(button, nullptr);

    world.tapNode(button);
    EXPECT_EQ(selection->getChosenIndex(), index);
    EXPECT_TRUE(selection->isBusy());
    EXPECT_FALSE(selection->getHomeMenu()->isEnabled());
    EXPECT_EQ(countLogged(world, "touch is working"), 1);
    char position[64];
    // Rebuilds the logged text exactly: %f prints six decimals, and the coordinates are the
    // button's own position within its parent, not a world position.
    std::snprintf(position, sizeof position, "position x = %f, y = %f", double(button->getPositionX()),
                  double(button->getPositionY()));
    EXPECT_TRUE(world.logged(position));
    EXPECT_EQ(vc_test::effectTimes(world, "sounds/ex_0.mp3").size(), 1u);

    // The choice is stored only when the activity starts, 0.2 s later.
    world.advance(0.2 - world.frame());
    EXPECT_EQ(storedLevel(), 4);
    world.advance(2 * world.frame());
    EXPECT_EQ(storedLevel(), index);
    world.advance(0.5);
    EXPECT_EQ(vc_test::runningProbe(), index);
}

INSTANTIATE_TEST_SUITE_P(Buttons, SelectionButton, ::testing::Range(1, 11));

TEST_F(SelectionTest, AnActivityNotBuiltIsLoggedAndTheSelectionStillAnswers) {
    // Activity 2 is missing from this catalogue, so its button, number 3, is refused at the tap
    // itself: no busy state, no sound, and nothing to undo later.
    activity::CatalogOverride withoutSpa(vc_test::probeRows({2}));
    GamePlaySceneSelection* selection = open(4);
    ASSERT_NE(selection, nullptr);
    waitForButtons();
    world.tapNode(selection->getActivityButton(3));
    EXPECT_TRUE(world.logged("activity 2 is not available"));
    EXPECT_FALSE(selection->isBusy());
    EXPECT_TRUE(selection->getHomeMenu()->isEnabled());
    EXPECT_TRUE(vc_test::effectTimes(world, "sounds/ex_0.mp3").empty());
    // Runs past the 0.2 s delay, so a start that had been scheduled in spite of the refusal would
    // show in the setting.
    world.advance(0.3);
    EXPECT_EQ(storedLevel(), 4);
    world.tapNode(selection->getActivityButton(4));
    EXPECT_TRUE(selection->isBusy());
    world.advance(0.8);
    EXPECT_EQ(vc_test::runningProbe(), 3);
}

TEST_F(SelectionTest, ButtonsAnswerOnlyOneSecondAfterTheEntryTransition) {
    world.settings().setIntegerForKey("cLevel", 6);
    // A scene has to be running first, since a selection opened as the first scene would skip the
    // fade this test measures from.
    vc_test::ProbeLayer* before = vc_test::runProbe();
    ASSERT_NE(before, nullptr);
    before->runScene(GamePlaySceneSelection::createScene());
    const double fadeStart = world.time();
    // The wait is 0.5 s of fade plus 1 s of delay. This stops two frames before its end, when the
    // transition is over but the buttons are not yet live.
    world.advance(0.5 + 1.0 - 2 * world.frame());
    auto* selection = world.layer<GamePlaySceneSelection>();
    ASSERT_NE(selection, nullptr);
    ASSERT_FALSE(stage::Director::getInstance()->isInTransition());

    // The exit dialog keeps the gate closed for 3 s; with it open the buttons still wait.
    selection->enableSceneTouch();
    world.tapNode(selection->getActivityButton(2));
    EXPECT_FALSE(selection->isBusy());
    EXPECT_FALSE(world.logged("touch is working"));

    // Advances to a fixed moment, two frames past the 1.5 s counted from the start of the fade.
    // Subtracting the current time allows for whatever the tap above has used up.
    world.advance(fadeStart + 0.5 + 1.0 + 2 * world.frame() - world.time());
    world.tapNode(selection->getActivityButton(2));
    EXPECT_TRUE(selection->isBusy());
    world.advance(0.2 + world.frame());
    EXPECT_EQ(storedLevel(), 1);
}

TEST_F(SelectionTest, ASecondButtonBeforeTheSceneChangesDoesNothing) {
    GamePlaySceneSelection* selection = open(0);
    ASSERT_NE(selection, nullptr);
    waitForButtons();
    world.tapNode(selection->getActivityButton(2));
    world.advance(0.1);
    // This tap falls 0.1 s after the first, inside the 0.2 s before the start. Button 1 would
    // choose index 0, so a chosen index still at 1 shows that it was ignored.
    world.tapNode(selection->getActivityButton(1));
    EXPECT_EQ(selection->getChosenIndex(), 1);
    world.advance(0.1 + world.frame());
    EXPECT_EQ(storedLevel(), 1);
    EXPECT_EQ(countLogged(world, "touch is working"), 1);
    EXPECT_EQ(vc_test::effectTimes(world, "sounds/ex_0.mp3").size(), 1u);
}

TEST_F(SelectionTest, WithTheGateClosedButtonsAreRefusedButHomeStillLeaves) {
    GamePlaySceneSelection* selection = open(7);
    ASSERT_NE(selection, nullptr);
    waitForButtons();
    // Closed only after the wait, so that the gate is the one thing left that can refuse the tap.
    selection->disableSceneTouch();

    world.tapNode(selection->getActivityButton(2));
    // A refused tap still moves the chosen index to 1. Only the steps after that are held back:
    // the busy state, the log line and the stored level.
    EXPECT_EQ(selection->getChosenIndex(), 1);
    EXPECT_FALSE(selection->isBusy());
    EXPECT_FALSE(world.logged("touch is working"));
    world.advance(0.3);
    EXPECT_EQ(storedLevel(), 7);

    world.tapNode(selection->getHomeItem());
    EXPECT_FALSE(selection->getHomeItem()->isEnabled());
    EXPECT_EQ(vc_test::effectTimes(world, "sounds/selection.mp3").size(), 1u);
    // A negative result would mean that the main menu was never reached.
    EXPECT_GE(vc_test::stepUntilScene(world, "MainMenu", 0.1), 0);
    EXPECT_EQ(storedLevel(), 7);
}

// An activity that cannot be made (a damaged pack) must not leave the
// selection busy, its home disabled and every listener gone.
TEST_F(SelectionTest, AnActivityThatCannotBeMadeLeavesTheSelectionAnswering) {
    GamePlaySceneSelection* selection = open(4);
    ASSERT_NE(selection, nullptr);
    waitForButtons();
    stage::Scene* before = world.scene();
    // Unlike an activity that is not built, activity 0 is listed here but fails when it is made.
    // The tap is therefore accepted and the scene turns busy; the failure comes only with the
    // start 0.2 s later, and the scene has to recover from it.
    activity::CatalogOverride hairWishFails(vc_test::probeRows({}, {0}));

    world.tapNode(selection->getActivityButton(1));
    EXPECT_TRUE(selection->isBusy());
    world.advance(0.2 + 2 * world.frame());
    EXPECT_TRUE(world.logged("activity 0 could not be started"));
    // The same scene object must still be running: a failed start may not replace it, not even
    // with a new selection.
    EXPECT_EQ(world.scene(), before);
    EXPECT_FALSE(selection->isBusy());
    EXPECT_TRUE(selection->getHomeMenu()->isEnabled());
    EXPECT_EQ(storedLevel(), 4);

    // Its buttons and home answer again.
    world.tapNode(selection->getActivityButton(2));
    EXPECT_TRUE(selection->isBusy());
    world.advance(0.8);
    EXPECT_EQ(vc_test::runningProbe(), 1);
    EXPECT_EQ(storedLevel(), 1);
}

TEST_F(SelectionTest, HomeStillLeavesAfterAFailedChoice) {
    GamePlaySceneSelection* selection = open(4);
    ASSERT_NE(selection, nullptr);
    waitForButtons();
    activity::CatalogOverride hairWishFails(vc_test::probeRows({}, {0}));
    world.tapNode(selection->getActivityButton(1));
    // Long enough for the start at 0.2 s to have failed, so home is tapped after the recovery and
    // not while the scene is busy.
    world.advance(0.3);
    world.tapNode(selection->getHomeItem());
    EXPECT_GE(vc_test::stepUntilScene(world, "MainMenu", 0.1), 0);
}

}  // namespace
