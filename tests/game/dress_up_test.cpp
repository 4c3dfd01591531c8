// Dress-up played by touches: a dress changes all its pieces, shoes go on
// both feet at their places, the view zooms in for crowns and necklaces and
// out only once one is on, the hint returns every 11 s, and next.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "autoplay/activities/ItemGridAutoplayer.h"
#include "game/support/autoplay_support.h"
#include "game/support/flow_support.h"
#include "game/support/opening_support.h"
#include "game/support/probe_activities.h"
#include "scenes/activities/GamePlaySceneDressUp.h"
#include "stage/scene/sprite.h"
#include "stage/storage/settings.h"
#include "stage/testing/world.h"
#include "stage/timeline/timeline.h"

namespace {

using stage::Vec2;
using stage::testing::World;
using DressUp = GamePlaySceneDressUp;

// Lengths in seconds: a chosen item's flight to the girl, one zoom in either direction, and the
// girl's animation after an item is put on.
constexpr double kFlight = 0.7, kZoom = 0.66, kShowOff = 0.86;
constexpr float kZoomedScale = 1.6f;  // "zoomInGirl" in dressUp.csb

// The slash makes the match start at a whole name: looking for "1.png" must not accept a path
// ending in "/11.png".
bool shows(const stage::Node* sprite, const std::string& picture) {
    return vc_test::picturePath(sprite).ends_with("/" + picture);
}

// Starts dress-up but stops short of waiting for the opening, because the first test has to
// observe it; the others call ready() themselves.
class DressUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = vc_test::runFirst<DressUp>(world, DressUp::createScene());
        ASSERT_NE(scene, nullptr);
        // The times in these tests count from here and not from the start of the world's clock.
        entered = world.time();
        girl = scene->getGrid().targetOf(DressUp::kDress);
        while (girl && girl->getName() != "mainGirl") girl = girl->getParent();
        // The walk up from the dress ends at the node whose scale the zoom changes, or at null if
        // no parent has that name.
        ASSERT_NE(girl, nullptr);
    }

    // Past the opening and the bar's arrival.
    void ready() {
        ASSERT_GE(vc_test::stepPastOpening(world), 0);
        // Waits only for what is left of the 3.5 s after entry, or not at all when the opening
        // took longer.
        world.advance(std::max(0.0, entered + 3.5 - world.time()));
    }

    const ItemGrid& grid() const { return scene->getGrid(); }
    void openCategory(int c) { world.tapNode(grid().categoryButtons[c].get()); }
    // Opens the category (waiting out a zoom), turns to the item's page and taps it; returns at its landing.
    void choose(int category, int item) {
        openCategory(category);
        // A crown or necklace button starts a zoom that keeps the gate shut for 0.66 s, and
        // touches made during it would be lost. The other categories simply wait too.
        world.advance(kZoom + 0.05);
        while (grid().currentPage != item / DressUp::kItemsPerPage) world.tapNode(grid().gridUp.get());
        // Pages are counted from 0 by whole division, so the loop above has stopped on the page
        // that holds this item's thumbnail.
        world.tapNode(grid().thumbnailOf(category, item));
        // Stops 0.02 s after the landing, when the girl's answering animation has begun but not
        // ended, so callers can read its name at once.
        world.advance(kFlight + 0.02);
    }
    bool gateOpen() const { return world.settings().getBoolForKey("touchState", true); }
    std::string rootAnimation() const { return scene->getRootTimeline()->getCurrentAnimationName(); }

    World world;
    vc_test::GameSearchPaths paths;
    DressUp* scene = nullptr;
    stage::Node* girl = nullptr;
    double entered = 0;
};

TEST_F(DressUpTest, TheBarComesInAfterASecondAndThenTheRoomTwinkles) {
    EXPECT_TRUE(world.effectPlayed("play_8.mp3"));
    // Long enough for all the sounds checked: the jump at 1.0 s and the moves at about 1.0, 1.33,
    // 1.66 and 1.99 s.
    world.advance(2.4);
    const std::vector<double> jump = vc_test::effectTimes(world, "jump_0.mp3");
    const std::vector<double> moves = vc_test::effectTimes(world, "move_sound.mp3");
    ASSERT_EQ(jump.size(), 1u);
    // An effect can start only on a frame, so its time may be off by one frame; the extra
    // thousandth absorbs rounding.
    EXPECT_NEAR(jump[0] - entered, 1.0, world.frame() + 1e-3);
    ASSERT_EQ(moves.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(moves[i] - jump[0], 0.33 * i, world.frame() + 1e-3) << i;
    EXPECT_EQ(scene->getToolPanelTimeline()->getCurrentAnimationName(), "inComing");
    EXPECT_EQ(rootAnimation(), "bgAni");
    EXPECT_TRUE(scene->getRootTimeline()->isLooping());
}

TEST_F(DressUpTest, ADressChangesAllItsPiecesOnBothArms) {
    ready();
    // The second dress goes on over the first, which would reveal a piece that is set once and
    // then left behind.
    for (int item : {5, 9}) {
        SCOPED_TRACE("dress " + std::to_string(item));
        choose(DressUp::kDress, item);
        EXPECT_EQ(scene->getPrincessTimeline()->getCurrentAnimationName(), "action5");
        // A dress consists of four pictures, numbered 0 to 3: the grid's own target, the skirt,
        // the sleeve and the forearm. Left and right arm share pictures 2 and 3.
        EXPECT_TRUE(shows(grid().targetOf(DressUp::kDress), DressUp::dressPiece(item, 0)));
        EXPECT_TRUE(shows(scene->getSkirt(), DressUp::dressPiece(item, 1)));
        for (int arm : {0, 1}) {
            EXPECT_TRUE(shows(scene->getSleeve(arm), DressUp::dressPiece(item, 2))) << arm;
            EXPECT_TRUE(shows(scene->getForearm(arm), DressUp::dressPiece(item, 3))) << arm;
        }
        // The choice closes the grid by itself, so the next round has to open the category again.
        EXPECT_FALSE(grid().isOpen());
    }
}

TEST_F(DressUpTest, ShoesGoOnBothFeetAtTheirPlacesWhateverWasWornBefore) {
    ready();
    stage::Sprite* left = grid().targetOf(DressUp::kShoes);
    // Both shoes are first put in wrong places, so the positions checked below can come only from
    // putting the new pair on.
    left->setPosition(0, 0);
    scene->getRightShoe()->setPosition(10, 10);
    choose(DressUp::kShoes, 7);
    EXPECT_EQ(scene->getPrincessTimeline()->getCurrentAnimationName(), "action1");
    EXPECT_EQ(left->getPosition(), Vec2(301.4f, 30.42f));
    // The grid knows just the left shoe as its target; the right one has a picture and a place of
    // its own that must follow.
    EXPECT_EQ(scene->getRightShoe()->getPosition(), Vec2(333.45f, 5.66f));
    EXPECT_TRUE(shows(left, DressUp::itemPicture(DressUp::kShoes, 7)));
    EXPECT_TRUE(shows(scene->getRightShoe(), DressUp::rightShoe(7)));
}

// A crown or a necklace: the zoom in at its button, the zoom out only once one is on.
struct ZoomCase {
    const char* name;
    int category;
    // The girl's animation expected when this kind of item is put on.
    const char* showOff;
};
void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }

class DressUpZoom : public DressUpTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(DressUpZoom, StaysInUntilOneIsPutOn) {
    const ZoomCase& c = GetParam();
    ready();
    openCategory(c.category);
    EXPECT_EQ(rootAnimation(), "zoomInGirl");
    EXPECT_FALSE(gateOpen());
    // The gate is checked on both sides of the zoom's end: still shut after 0.61 s, open after
    // 0.71 s.
    world.advance(kZoom - 0.05);
    EXPECT_FALSE(gateOpen());
    world.advance(0.1);
    EXPECT_TRUE(gateOpen());
    EXPECT_FLOAT_EQ(girl->getScale(), kZoomedScale);

    // Another category, and a dress put on: still close.
    choose(DressUp::kDress, 2);
    // Waits 1.52 s, the time in which a show-off and a zoom out would have finished, before
    // checking that she is still close.
    world.advance(kShowOff + kZoom);
    EXPECT_FLOAT_EQ(girl->getScale(), kZoomedScale);
    EXPECT_EQ(rootAnimation(), "zoomInGirl");

    // The other of the two opens with a zoom of its own; putting this one on brings her back.
    const int other = c.category == DressUp::kCrown ? DressUp::kNecklace : DressUp::kCrown;
    // Visiting the other category without choosing there must not end the close view either.
    openCategory(other);
    EXPECT_EQ(rootAnimation(), "zoomInGirl");
    world.advance(kZoom + 0.05);
    openCategory(c.category);
    world.advance(kZoom + 0.05);
    world.tapNode(grid().thumbnailOf(c.category, 1));
    // The 0.02 s added here carries through the next two waits, so each later check falls just
    // after its animation has changed.
    world.advance(kFlight + 0.02);
    stage::Sprite* target = grid().targetOf(c.category);
    EXPECT_TRUE(target->isVisible());
    EXPECT_TRUE(shows(target, DressUp::itemPicture(c.category, 1)));
    EXPECT_EQ(scene->getPrincessTimeline()->getCurrentAnimationName(), c.showOff);
    EXPECT_FALSE(gateOpen());
    // After the landing come 0.86 s of show-off and 0.66 s of zooming out, with the gate shut
    // throughout; it opens when she is back at scale 1.
    world.advance(kShowOff);
    EXPECT_EQ(rootAnimation(), "zoomOutGirl");
    EXPECT_FALSE(gateOpen());
    world.advance(kZoom);
    EXPECT_TRUE(gateOpen());
    EXPECT_FLOAT_EQ(girl->getScale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(CrownAndNecklace, DressUpZoom,
                         ::testing::Values(ZoomCase{"Crown", DressUp::kCrown, "action3"},
                                           ZoomCase{"Necklace", DressUp::kNecklace, "action4"}),
                         [](const auto& test) { return std::string(test.param.name); });

// Hints are expected 10, 21 and 32 s after entry, and the loop ends at 33.5 s, well before a
// fourth at 43 s.
TEST_F(DressUpTest, TheHintReturnsEveryElevenSecondsWhateverTheRootPlays) {
    ready();
    std::vector<double> hints;
    bool was = false;
    bool zoomAsked = false;
    while (world.time() - entered < 33.5) {
        // Just before the second hint the view starts zooming in.
        if (!zoomAsked && world.time() - entered > 20.8) {
            zoomAsked = true;
            openCategory(DressUp::kCrown);
            ASSERT_EQ(rootAnimation(), "zoomInGirl");
        }
        world.step();
        // The name alone is not enough, since it can remain current after the animation has ended.
        const bool now = rootAnimation() == "touch_1" && scene->getRootTimeline()->isPlaying();
        // Notes only the change from not playing to playing, so a hint lasting many frames is
        // counted once.
        if (now && !was) hints.push_back(world.time() - entered);
        was = now;
    }
    // Asserted, not just expected, because the loop below reads three entries.
    ASSERT_EQ(hints.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(hints[i], 10.0 + 11.0 * i, 2 * world.frame() + 1e-3) << i;
    // The zoom it cut short has ended where it was going.
    EXPECT_FLOAT_EQ(girl->getScale(), kZoomedScale);
    EXPECT_FLOAT_EQ(grid().categoryButtons[0]->getScale(), 1.0f);
}

// The activity after dress-up is a stand-in: only dress-up's own writes are counted.
TEST_F(DressUpTest, NextStoresOnlyTheLevelAndLeadsToCrownMaking) {
    // Must exist before next is tapped, so that the scene made for level 9 is the probe and not
    // the real activity.
    vc_test::ProbeCatalog probes;
    ready();
    choose(DressUp::kDress, 1);
    stage::Node* next = vc_test::controlShowing(scene, "next_btn.png");
    ASSERT_NE(next, nullptr);
    // Records the keys written while the tap runs; the dress chosen before it lies outside the
    // record.
    std::set<std::string> written = vc_test::keysWrittenBy(world, [&] { world.tapNode(next); });
    EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), 9);
    written.erase("touchState");  // the next scene opens the gate as it is made
    EXPECT_EQ(written, std::set<std::string>{"cLevel"});
    world.advance(0.6);
    EXPECT_EQ(vc_test::runningProbe(), 9);
}

TEST_F(DressUpTest, TheAutoplayerPutsOnAnItemOfEachCategoryAndLeaves) {
    vc_test::ProbeCatalog probes;
    DressUpAutoplayer player;
    // The autoplayer leaves the scene before the checks run, so the sprites are held by reference
    // here to outlive it.
    std::vector<stage::RefPtr<stage::Sprite>> targets;
    for (int c = 0; c < DressUp::kCategoryCount; ++c) targets.emplace_back(grid().targetOf(c));
    stage::RefPtr<stage::Sprite> skirt(scene->getSkirt());
    vc_test::autoplay(
        world, scene, player, [] { return vc_test::runningProbe() == 9; }, 90, entered);
    EXPECT_FALSE(player.failed()) << player.finishedBecause();
    EXPECT_EQ(vc_test::runningProbe(), 9);
    // Items 4, 5, 2 and 11.
    EXPECT_TRUE(shows(skirt.get(), DressUp::dressPiece(4, 1)));
    // The dress is judged by its skirt, which is piece 1 of dress 4; the other categories have a
    // single picture on their target.
    EXPECT_TRUE(shows(targets[DressUp::kCrown].get(), DressUp::itemPicture(DressUp::kCrown, 5)));
    EXPECT_TRUE(shows(targets[DressUp::kShoes].get(), DressUp::itemPicture(DressUp::kShoes, 2)));
    EXPECT_TRUE(shows(targets[DressUp::kNecklace].get(), DressUp::itemPicture(DressUp::kNecklace, 11)));
}

}  // namespace
