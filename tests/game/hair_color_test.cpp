/*
 * Plays the hair colouring scene with simulated touches and time, from its opening to its end
 * panel. start() stores a style if one is given and runs the scene until the first ingredients are
 * wanted; placeAll() leads on to the colour stage, and chooseColour() to a mixed bowl with the
 * applicator ready. They have to be called in that order, as each waits out the animations it sets
 * off. Results are read from picture paths, opacities, played sounds and settings. The last tests
 * leave by the next button and let an autoplayer play the whole scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "autoplay/activities/HairColorAutoplayer.h"
#include "game/support/autoplay_support.h"
#include "game/support/flow_support.h"
#include "game/support/opening_support.h"
#include "game/support/probe_activities.h"
#include "host/InProcessHostApp.h"
#include "scenes/activities/GamePlaySceneHairColor.h"
#include "scenes/flow/LevelUp.h"
#include "stage/scene/sprite.h"
#include "stage/testing/world.h"
#include "stage/timeline/timeline.h"

namespace {

using stage::Vec2;
using stage::testing::World;
using HairColor = GamePlaySceneHairColor;

// The move that completes the colour. Each move before it adds one to the opacity, so 245 moves
// give 245; the next one goes straight to 255.
constexpr int kFullRub = 246;
constexpr double kFirstWanted = 2.0 + 1.4;  // the ingredients come 2 s after the entry, wanted 1.4 s later
constexpr double kPlaced = 0.66 + 0.1;      // a drop → the next one wanted
// The colour: the bottle pours (1 + 2 s), turns back (0.5 s), the bowl mixes after 0.3 s for 3 s.
constexpr double kColourReady = 1.0 + 2.0 + 0.5 + 0.3 + 3.0;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class HairColouring : public ::testing::Test {
protected:
    void start(std::optional<int> storedStyle = std::nullopt) {
        // A fixed seed makes anything drawn from the drand48 family the same in every run. It is
        // set, like the stored style, before the scene is created.
        srand48(9);
        if (storedStyle) world.settings().setIntegerForKey("hairStyle", *storedStyle);
        scene = vc_test::runFirst<HairColor>(world, HairColor::createScene());
        ASSERT_NE(scene, nullptr);
        ASSERT_GE(vc_test::stepPastOpening(world), 0);
        // Waits until a moment on the world clock, 3.5 s, and not for a fixed span. Whatever the
        // opening used is subtracted: at 0.5 s there are 3.0 s left to wait.
        world.advance(kFirstWanted + 0.1 - world.time());
    }

    Vec2 centreOf(const stage::Node* node) const { return World::worldCentreOf(node); }
    bool gateOpen() const { return world.settings().getBoolForKey("touchState", true); }
    int played(const std::string& file) const {
        const auto all = world.effectsPlayed();
        return int(std::count(all.begin(), all.end(), file));
    }
    // Finger down on ingredient k, moved in eight steps to `to`; lifted there unless told not to.
    void drag(int k, Vec2 to, bool lift = true) {
        const Vec2 from = centreOf(scene->getIngredient(k));
        world.touchDown(from);
        // Each move gets a frame of its own, so the scene sees the finger travel and not jump. The
        // eighth step lands exactly on `to`.
        for (int i = 1; i <= 8; ++i) {
            world.step();
            world.touchMove(from + (to - from) * (float(i) / 8));
        }
        if (lift) world.touchUp(to);
    }
    void place(int k) {
        // Ingredients 0 to 2 belong to the left table and 3 to 5 to the right one; `true` asks for
        // the left.
        drag(k, centreOf(scene->getTable(k < 3)));
        world.advance(kPlaced + 0.05);
    }
    void placeAll() {
        // The sides alternate, but each keeps its own rising order, 0, 1, 2 and 3, 4, 5. An
        // ingredient out of turn would not be taken.
        for (int k : {0, 3, 1, 4, 2, 5}) place(k);
        world.advance(1.5);  // the tables leave and the tray comes in
    }
    // Opens the grid from the bowl and chooses colour n; returns once it is mixed.
    void chooseColour(int n) {
        world.tapNode(scene->getBowl());
        world.advance(1.0);
        world.tapNode(scene->getGridItem(n));
        // The stages of pouring and mixing add up to 6.8 s. The open gate checked next confirms
        // that the scene takes touches again.
        world.advance(kColourReady + 0.05);
        ASSERT_TRUE(gateOpen());
    }
    void rubApplicator(int moves) {
        const Vec2 hair = centreOf(scene->getColouringArea());
        for (int k = 0; k < moves; ++k) {
            world.step();
            // Swings 15 pixels to either side of the centre, so the finger stays near the middle
            // of the area. The finger must already be down, and it is still down afterwards.
            world.touchMove(hair + Vec2(k % 2 ? 15.0f : -15.0f, 0));
        }
    }

    World world;
    vc_test::GameSearchPaths paths;
    InProcessHostApp host;
    HairColor* scene = nullptr;
};

// ---- the hair pictures follow the stored style ----

struct Stored {
    // A stored value and the style it must lead to. With nothing stored, or with a value out of
    // range such as 42 or -1, the scene shows style 5.
    const char* name;
    std::optional<int> value;
    int style;  // what the scene shows
};

void PrintTo(const Stored& s, std::ostream* os) { *os << s.name; }

class StoredStyle : public HairColouring, public ::testing::WithParamInterface<Stored> {};

TEST_P(StoredStyle, ChoosesTheHairPictures) {
    const Stored s = GetParam();
    start(s.value);
    EXPECT_EQ(scene->getHairStyle(), s.style);
    const std::string folder = "hairColor/hair_" + std::to_string(s.style) + "/";
    EXPECT_TRUE(contains(vc_test::picturePath(scene->getColourFront()), folder + "2/front.png"));
    EXPECT_TRUE(contains(vc_test::picturePath(scene->getColourBack()), folder + "2/back.png"));
    EXPECT_TRUE(contains(vc_test::picturePath(scene->getOverlay()), folder + "color.png"));
    EXPECT_EQ(scene->getOverlay()->getPosition(), HairColor::coverPosition(s.style));
    // Style 0 is left out because the shared position for styled hair is expected only of the
    // others.
    if (s.style != 0) {
        EXPECT_TRUE(contains(vc_test::picturePath(scene->getBaseFront()), folder + "2/front.png"));
        EXPECT_EQ(scene->getBaseFront()->getPosition(), HairColor::styledHairPosition());
        EXPECT_EQ(scene->getColourFront()->getPosition(), HairColor::styledHairPosition());
    }
    // The log entry is due only when a stored value was replaced: 42 shown as 5 is logged, while
    // nothing stored, also shown as 5, is not.
    EXPECT_EQ(world.logged("stored hair style"), s.value.has_value() && *s.value != s.style);
}

INSTANTIATE_TEST_SUITE_P(Styles, StoredStyle,
                         ::testing::Values(Stored{"NoneStored", std::nullopt, 5}, Stored{"First", 0, 0},
                                           Stored{"Third", 2, 2}, Stored{"OutOfRange", 42, 5},
                                           Stored{"Negative", -1, 5}),
                         [](const auto& c) { return std::string(c.param.name); });

// ---- the ingredient stage ----

TEST_F(HairColouring, EachSideTakesItsIngredientsInOrderOnItsOwnTable) {
    start();
    EXPECT_FALSE(scene->getCaptureButton()->isVisible());
    // The cover shows the ingredient its side wants next, so it starts at 0 on the left and 3 on
    // the right, and reads 2 on the left once 0 and 1 are placed.
    EXPECT_TRUE(contains(vc_test::picturePath(scene->getCover(true)), "hairColor/items/0.png"));
    EXPECT_TRUE(contains(vc_test::picturePath(scene->getCover(false)), "hairColor/items/3.png"));

    // Ingredient 1 before 0: not taken.
    world.touchDown(centreOf(scene->getIngredient(1)));
    EXPECT_FALSE(scene->isInHand(1));
    world.touchUp(centreOf(scene->getIngredient(1)));

    // A left ingredient on the right table is not placed, and goes home when let go.
    drag(0, centreOf(scene->getTable(false)), false);
    // The finger is still down at this point, which is why the drag was told not to lift: being in
    // hand and not placed can be checked before the release.
    EXPECT_TRUE(scene->isInHand(0));
    EXPECT_FALSE(scene->isPlaced(0));
    world.touchUp(centreOf(scene->getTable(false)));
    // Exactly one sound, for the wrong table. The touch on ingredient 1 above was never taken, so
    // letting it go made none.
    EXPECT_EQ(played("wrong_tap1.mp3"), 1);
    world.advance(0.1);
    EXPECT_NEAR(scene->getIngredient(0)->getPosition().x, scene->getIngredientHome(0).x, 1.0);
    EXPECT_NEAR(scene->getIngredient(0)->getPosition().y, scene->getIngredientHome(0).y, 1.0);

    // The right side goes on while the left is unfinished.
    place(3);
    EXPECT_TRUE(scene->isPlaced(3));
    EXPECT_FALSE(scene->getIngredient(3)->isVisible());
    EXPECT_TRUE(contains(vc_test::picturePath(scene->getCover(false)), "hairColor/items/4.png"));
    place(0);
    place(1);
    EXPECT_TRUE(scene->isPlaced(1));
    EXPECT_TRUE(contains(vc_test::picturePath(scene->getCover(true)), "hairColor/items/2.png"));
    for (int k : {4, 2, 5}) place(k);
    for (int k = 0; k < HairColor::kIngredients; ++k) EXPECT_TRUE(scene->isPlaced(k)) << k;
    EXPECT_TRUE(scene->getCaptureButton()->isVisible());
    EXPECT_EQ(scene->getPrincessTimelineB()->getCurrentAnimationName(), "blinking");
}

TEST_F(HairColouring, TheHiddenCaptureButtonStillTakesAPhoto) {
    start();
    ASSERT_FALSE(scene->getCaptureButton()->isVisible());
    world.tap({250, 880});
    EXPECT_EQ(played("sounds/camera.mp3"), 1);
}

// ---- the colour stage ----

TEST_F(HairColouring, TheApplicatorRubsTheColourInWithTheTwoHundredFortySixthMove) {
    start(3);
    placeAll();
    chooseColour(1);
    EXPECT_EQ(scene->getChosenColour(), 1);
    EXPECT_TRUE(contains(vc_test::picturePath(scene->getColourFront()), "hairColor/hair_3/1/front.png"));
    // After a colour is chosen the front picture comes from the folder of the style, but for style
    // 3 the back one comes from the common base folder.
    EXPECT_TRUE(contains(vc_test::picturePath(scene->getColourBack()), "hairColor/base/1/back.png"));
    ASSERT_EQ(scene->getColourFront()->getOpacity(), 0);

    // Let go early: back to the tray, the colour reached stays.
    world.touchDown(centreOf(scene->getToolButton(HairColor::kApplicator)));
    ASSERT_TRUE(scene->isApplicatorInHand());
    rubApplicator(100);
    world.touchUp(centreOf(scene->getColouringArea()));
    EXPECT_EQ(played("wrong_tap1.mp3"), 1);
    EXPECT_FALSE(scene->isApplicatorInHand());
    EXPECT_EQ(scene->getColourFront()->getOpacity(), 100);
    EXPECT_EQ(scene->getColourBack()->getOpacity(), 100);

    world.touchDown(centreOf(scene->getToolButton(HairColor::kApplicator)));
    // 145 moves on top of the 100 already made give 245, one short of the full rub. The count
    // carries on across the release.
    rubApplicator(kFullRub - 101);
    EXPECT_EQ(scene->getColourFront()->getOpacity(), kFullRub - 1);
    EXPECT_FLOAT_EQ(scene->getDoneButton()->getScale(), 0.0f);
    // This move goes to the same point as the last one before it and still counts, so it is moves
    // that are counted and not distance.
    rubApplicator(1);
    EXPECT_EQ(scene->getColourFront()->getOpacity(), 255);
    EXPECT_EQ(scene->getColourBack()->getOpacity(), 255);
    EXPECT_FALSE(scene->getToolButton(HairColor::kApplicator)->isVisible());
    // The colour is in: letting go is no mistake.
    world.touchUp(centreOf(scene->getColouringArea()));
    EXPECT_EQ(played("wrong_tap1.mp3"), 1);
    world.advance(0.35);
    EXPECT_FLOAT_EQ(scene->getDoneButton()->getScale(), 1.0f);

    // Another colour takes the layers back to nothing, and the applicator comes back to rub it in.
    chooseColour(0);
    EXPECT_EQ(scene->getColourFront()->getOpacity(), 0);
    EXPECT_TRUE(scene->getToolButton(HairColor::kApplicator)->isVisible());
    EXPECT_TRUE(contains(vc_test::picturePath(scene->getColourFront()), "hairColor/hair_3/0/front.png"));

    // The done button stays usable although the new colour has not been rubbed in: one finished
    // colour is enough to leave.
    world.tapNode(scene->getDoneButton());
    ASSERT_NE(scene->getEndPanel(), nullptr);
    EXPECT_EQ(scene->getEndPanel()->getActivityNumber(), 7);
}

TEST_F(HairColouring, ShineAndGlitterFadeTheirOverlayIn) {
    start(4);
    placeAll();
    // Both tools run in the same scene. The second tap must take the overlay from the 255 left by
    // the first back to 0 before fading in its own picture.
    for (int tool : {HairColor::kShine, HairColor::kGlitter}) {
        SCOPED_TRACE(tool);
        world.tapNode(scene->getToolButton(tool));
        EXPECT_FALSE(gateOpen());
        EXPECT_EQ(scene->getOverlay()->getOpacity(), 0);
        world.advance(0.5 + 2.0 + 1.2 + 0.05);
        EXPECT_TRUE(gateOpen());
        EXPECT_EQ(scene->getOverlay()->getOpacity(), 255);
        EXPECT_TRUE(scene->getToolButton(tool)->isVisible());
        EXPECT_TRUE(contains(vc_test::picturePath(scene->getOverlay()),
                             tool == HairColor::kShine ? "hair_4/color.png" : "hair_4/gliter.png"));
    }
}

// ---- leaving ----

TEST_F(HairColouring, NextStoresSevenAndRunsMakeUp) {
    start();
    // The probes have to be in place before the tap, so that what the next button runs can be
    // recognised by its number.
    vc_test::ProbeCatalog probes;
    place(0);
    world.tapNode(scene->getNextButton());
    // The number is stored at the tap itself, before the change of scene. The default of -1 tells
    // a missing setting from a stored one.
    EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), 7);
    world.advance(0.6);
    EXPECT_EQ(vc_test::runningProbe(), 7);
}

TEST_F(HairColouring, TheAutoplayerTriesTheWrongTableAndAnEarlyReleaseAndReachesTheEndPanel) {
    start();
    HairColorAutoplayer player(2);
    vc_test::autoplay(
        world, scene, player, [&] { return scene->getEndPanel() != nullptr; }, 120);
    ASSERT_NE(scene->getEndPanel(), nullptr) << player.finishedBecause();
    EXPECT_FALSE(player.failed()) << player.finishedBecause();
    // One sound for the wrong table and one for the early release; a different count means that
    // the player made other mistakes or skipped one of these.
    EXPECT_EQ(played("wrong_tap1.mp3"), 2);
    EXPECT_EQ(scene->getChosenColour(), 2);
}

}  // namespace
