/*
 * Plays the shopping activity through simulated touches and checks its order and timing. After the
 * walk-in the scene wants one item at a time; dragging it to the drop zone lets it fall and brings
 * the next wish, with a walk after item 4 and another after item 11 that leads to the checkout.
 * There the coins become ready one by one, and the last one leads to the price and the end panel.
 * The fixture's helpers wait for a state, drag, and return the time at which the drag took effect,
 * so the tests can compare the gaps with the constants below. The touch gate is read from the
 * settings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/SceneCatalog.h"
#include "autoplay/activities/ActivityAutoplayer.h"
#include "game/support/autoplay_support.h"
#include "game/support/flow_support.h"
#include "game/support/temp_assets.h"
#include "scenes/activities/ActivityLauncher.h"
#include "scenes/activities/GamePlaySceneShoping.h"
#include "scenes/flow/LevelUp.h"
#include "stage/director/director.h"
#include "stage/io/file_utils.h"
#include "stage/scene/node.h"
#include "stage/testing/world.h"
#include "stage/timeline/timeline.h"
#include "stage/ui/menu.h"

namespace {

using stage::Director;
using stage::Node;
using stage::Rect;
using stage::Vec2;
using stage::testing::World;
using Shop = GamePlaySceneShoping;

// The order the princess wants the items in: item 10 never comes.
const std::vector<int> kWishes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11};

// The walk starts at 2 s and ends at 7 s, and the first wish follows half a second later, at 7.5 s
// after entering.
constexpr double kWalkIn = 2.0 + 5.0 + 0.5;
constexpr double kFall = 0.2 + 0.5 + 0.2 + 0.83;  // drop → next wish
// Added to the fall after items 4 and 11: 1.73 + 3.833 = 5.563 s from the drop to the end of the
// walk.
constexpr double kWalk = 3.333 + 0.5;
constexpr double kCoinReady = 0.4 + 1.0 + 1.0;  // arriving at the checkout → coin 0 ready
// From a coin's drop until the next coin is ready or, after the last one, until the price is due.
constexpr double kCoinCounted = 1.0;
// From there to the end panel, which makes 1.0 + 1.3 = 2.3 s after the last coin's drop.
constexpr double kPriceShown = 0.3 + 1.0;

// A node's box is in its parent's coordinates, so two opposite corners are converted and the
// rectangle is rebuilt from them. Taking the smaller coordinate and the absolute difference keeps
// the size positive when a parent mirrors its children. Two corners describe the box only while no
// ancestor is rotated. A node without a parent is taken to be in world coordinates already.
Rect worldBox(const Node* node) {
    const Rect box = node->getBoundingBox();
    const Node* parent = node->getParent();
    if (!parent) return box;
    const Vec2 a = parent->convertToWorldSpace(box.origin);
    const Vec2 b = parent->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY()));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// The whole rectangle has to lie in the 640 by 960 window; touching an edge still counts as
// inside.
bool onScreen(const Rect& r) {
    return r.getMinX() >= 0 && r.getMaxX() <= 640 && r.getMinY() >= 0 && r.getMaxY() <= 960;
}

class Shopping : public ::testing::Test {
protected:
    void SetUp() override {
        scene = vc_test::runFirst<Shop>(world, createSceneByName("GamePlaySceneShoping"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // scene without checking it for null.
        ASSERT_NE(scene, nullptr);
        // Zero point for the timings measured from entry.
        entered = world.time();
    }

    // Steps frames until `holds`; the time it first held, or -1 after `limit` seconds.
    double stepUntil(const std::function<bool()>& holds, double limit = 20) {
        const double end = world.time() + limit;
        // The condition is tested before the first step, so a state that already holds returns the
        // current time without moving the clock. Events must therefore be awaited in the order
        // they happen: one that is already past would be given too late a time.
        while (!holds()) {
            if (world.time() > end) return -1;
            world.step();
            // Checked on each frame of each wait, which catches even a brief wish for the item
            // that never comes.
            EXPECT_FALSE(scene->isItemWanted(Shop::kNeverWanted));
        }
        return world.time();
    }

    // Finger down on `node`, moves one frame apart to `to`; the time of the
    // move after which `done` held (-1: never). Lifts the finger unless asked not to.
    double drag(const Node* node, Vec2 to, const std::function<bool()>& done, bool lift = true, int steps = 8) {
        const Vec2 from = World::worldCentreOf(node);
        world.touchDown(from);
        // Covers a condition that already holds when the finger goes down.
        double doneAt = done() ? world.time() : -1;
        for (int k = 1; k <= steps; ++k) {
            world.step();
            // Evenly spaced points on the straight line: with 8 steps, move 4 is halfway and move
            // 8 is exactly at the target.
            world.touchMove(from + (to - from) * (float(k) / float(steps)));
            // Keeps the first time only. The remaining moves are still made after a landing, so
            // the clock is usually later than the returned time. The condition is not looked at
            // again after the lift, so an effect that came only with the release would give -1.
            if (doneAt < 0 && done()) doneAt = world.time();
        }
        if (lift) world.touchUp(to);
        return doneAt;
    }

    Vec2 dropZone() const { return World::worldCentreOf(scene->getDropZone()); }
    Vec2 coinSlot() const { return World::worldCentreOf(scene->getCoinSlot()); }

    // Waits for the wish and drags the item into the drop zone; the time of the drop.
    double placeItem(int i) {
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns
        // void.
        EXPECT_GE(stepUntil([&] { return scene->wantedItem() == i; }), 0) << "item " << i << " never wanted";
        return drag(scene->getShelfItem(i), dropZone(), [&] { return !scene->isItemWanted(i); });
    }
    double payCoin(int c) {
        EXPECT_GE(stepUntil([&] { return scene->enabledCoin() == c; }), 0) << "coin " << c << " never ready";
        return drag(scene->getCoin(c), coinSlot(), [&] { return !scene->isCoinEnabled(c); });
    }
    // Every item placed; returns once coin 0 is ready.
    void playToCheckout() {
        // A failed ASSERT leaves this helper only; the calling test carries on with its next
        // statement.
        for (int i : kWishes) ASSERT_GE(placeItem(i), 0) << "item " << i << " did not land";
        ASSERT_GE(stepUntil([&] { return scene->enabledCoin() == 0; }), 0);
    }

    // The gate is a stored setting, not a member of the scene, and it counts as open while nothing
    // has been stored.
    bool gateOpen() const { return world.settings().getBoolForKey("touchState", true); }
    int effectCount(const std::string& file) const {
        const auto played = world.effectsPlayed();
        // Names are compared whole, so a file played as "sounds/x.mp3" is not counted under
        // "x.mp3".
        return int(std::count(played.begin(), played.end(), file));
    }

    World world;
    vc_test::GameSearchPaths paths;
    // A plain pointer that does not keep the scene alive; after the scene has been left it is good
    // for comparing addresses only.
    Shop* scene = nullptr;
    double entered = 0;
};

// ---- the whole activity ----

TEST_F(Shopping, CompletesFromEntryToTheEndPanelByTouchesWithItsTimings) {
    EXPECT_TRUE(world.effectPlayed("play_1.mp3"));
    EXPECT_EQ(scene->getPrincessTimelineB()->getCurrentAnimationName(), "blinking");

    const double first = stepUntil([&] { return scene->wantedItem() >= 0; });
    // States are seen only between frames, so an event can show up to one frame late; the extra
    // 1e-3 absorbs rounding.
    EXPECT_NEAR(first - entered, kWalkIn, world.frame() + 1e-3);
    EXPECT_TRUE(world.effectPlayed("thought_bubble.mp3"));

    double drop = 0;
    for (std::size_t k = 0; k < kWishes.size(); ++k) {
        const int item = kWishes[k];
        SCOPED_TRACE("item " + std::to_string(item));
        ASSERT_GE(stepUntil([&] { return scene->wantedItem() >= 0; }), 0);
        ASSERT_EQ(scene->wantedItem(), item);
        if (k > 0) {
            // The next wish follows the fall, and a walk at the end of the first stretch.
            const double expected = kWishes[k - 1] == 4 ? kFall + kWalk : kFall;
            EXPECT_NEAR(world.time() - drop, expected, world.frame() + 1e-3);
        }
        // The wanted item is on screen, clear of the drop zone, and glows.
        const Rect box = worldBox(scene->getShelfItem(item));
        EXPECT_TRUE(onScreen(box));
        EXPECT_FALSE(box.intersectsRect(worldBox(scene->getDropZone())));
        EXPECT_TRUE(scene->getIndiParticle()->isActive());
        EXPECT_EQ(scene->getIndiParticle()->getPosition(), scene->getShelfItem(item)->getPosition());
        EXPECT_EQ(scene->getPrincessTimeline()->getCurrentAnimationName(), "getIdea");

        drop = drag(scene->getShelfItem(item), dropZone(), [&] { return !scene->isItemWanted(item); });
        ASSERT_GE(drop, 0);
        // Landing closes the gate, and lifting the finger does not open it again; it opens
        // together with the next wish.
        EXPECT_FALSE(gateOpen());
    }

    // Item 11 leads to the checkout: coin 0 is ready after the walk and the counter.
    ASSERT_GE(stepUntil([&] { return scene->enabledCoin() == 0; }), 0);
    // Counted from item 11's drop: 1.73 s of fall, 3.833 s of walk and 2.4 s at the counter, 7.963
    // s in all.
    EXPECT_NEAR(world.time() - drop, kFall + kWalk + kCoinReady, world.frame() + 1e-3);
    EXPECT_TRUE(gateOpen());
    EXPECT_TRUE(scene->getItemsOnCounter()->isVisible());
    EXPECT_EQ(scene->getCoinPanelTimeline()->getCurrentAnimationName(), "indication_0");
    for (int c = 0; c < Shop::kCoinCount; ++c) EXPECT_TRUE(onScreen(worldBox(scene->getCoin(c))));
    EXPECT_TRUE(onScreen(worldBox(scene->getCoinSlot())));

    double paid = 0;
    for (int c = 0; c < Shop::kCoinCount; ++c) {
        SCOPED_TRACE("coin " + std::to_string(c));
        ASSERT_GE(stepUntil([&] { return scene->enabledCoin() == c; }), 0);
        if (c > 0) { EXPECT_NEAR(world.time() - paid, kCoinCounted, world.frame() + 1e-3); }
        // The coin lands on a move, as the items do, and stops being enabled at that moment, which
        // is what the drag watches for.
        paid = drag(scene->getCoin(c), coinSlot(), [&] { return !scene->isCoinEnabled(c); });
        ASSERT_GE(paid, 0);
        EXPECT_FALSE(scene->getCoin(c)->isVisible());
        EXPECT_TRUE(world.effectPlayed("itemS.mp3"));
    }

    // finishShopping: 2.3 s after the third coin's drop.
    ASSERT_GE(stepUntil([&] { return scene->getEndPanel() != nullptr; }), 0);
    EXPECT_NEAR(world.time() - paid, kCoinCounted + kPriceShown, world.frame() + 1e-3);
    LevelUp* panel = scene->getEndPanel();
    EXPECT_EQ(panel->getActivityNumber(), 2);
    EXPECT_EQ(panel->getParent(), scene);
    EXPECT_EQ(panel->getLocalZOrder(), 20);
    EXPECT_TRUE(scene->getPriceNode()->isVisible());
    // The scene's own controls must be gone once the panel is up.
    EXPECT_FALSE(scene->getHomeButton()->isVisible());
    EXPECT_FALSE(scene->getNextButton()->isVisible());
    EXPECT_FALSE(scene->getSoundMenu()->isVisible());
    EXPECT_EQ(scene->getCoinPanelTimeline()->getCurrentAnimationName(), "outGoing");
    ASSERT_GE(stepUntil([&] { return panel->isReady(); }), 0);
    EXPECT_TRUE(world.effectPlayed("congratulation.mp3"));

    // She carries every wished item, and only those.
    for (int i = 0; i < Shop::kItemCount; ++i)
        EXPECT_EQ(scene->getCarriedItem(i)->getOpacity(), i == Shop::kNeverWanted ? 0 : 255) << "item " << i;
    EXPECT_TRUE(scene->getShelfItem(Shop::kNeverWanted)->isVisible());
}

TEST_F(Shopping, TheAutoplayerCompletesItWithTouchesOnly) {
    ActivityAutoplayer player;
    vc_test::autoplay(
        world, scene, player, [&] { return scene->getEndPanel() != nullptr; }, 120, entered);
    EXPECT_EQ(player.finishedBecause(), "");
    ASSERT_NE(scene->getEndPanel(), nullptr);
    // That sound belongs to a release short of the target, so a count of zero means that each drag
    // the player made reached its goal or made no such sound.
    EXPECT_EQ(effectCount("wrong_tap1.mp3"), 0);
}

// ---- the walk-in and the plants ----

TEST_F(Shopping, WalkInAndPlantsFollowTheirTimes) {
    EXPECT_EQ(scene->getPlantTimeline(0)->getCurrentAnimationName(), "action1");
    EXPECT_EQ(scene->getPlantTimeline(1)->getCurrentAnimationName(), "");
    // The waits in this test follow the timeline: plant 1 at 0.55 s, plant 2 at 1.43 s, the walk
    // at 2 s, standing at 7 s. Each one starts where the one before it stopped.
    const double plant1 = stepUntil([&] { return scene->getPlantTimeline(1)->getCurrentAnimationName() == "action1"; });
    EXPECT_NEAR(plant1 - entered, 0.55, world.frame() + 1e-3);
    EXPECT_EQ(scene->getPlantTimeline(2)->getCurrentAnimationName(), "");
    const double plant2 = stepUntil([&] { return scene->getPlantTimeline(2)->getCurrentAnimationName() == "action1"; });
    EXPECT_NEAR(plant2 - entered, 0.55 + 0.88, world.frame() + 1e-3);
    for (int p = 0; p < Shop::kPlantCount; ++p) EXPECT_TRUE(scene->getPlantTimeline(p)->isLooping());

    // Nothing is wanted and the highlight is off before the walk-in ends.
    EXPECT_FALSE(scene->getIndiParticle()->isActive());
    EXPECT_FALSE(scene->getDragSprite()->isVisible());
    const double walking = stepUntil([&] { return scene->getShopTimeline()->getCurrentAnimationName() == "inComing"; });
    EXPECT_NEAR(walking - entered, 2.0, world.frame() + 1e-3);
    EXPECT_EQ(scene->getPrincessTimeline()->getCurrentAnimationName(), "walking");
    EXPECT_TRUE(scene->getPrincessTimeline()->isLooping());
    EXPECT_EQ(scene->wantedItem(), -1);
    const double standing =
        stepUntil([&] { return scene->getPrincessTimeline()->getCurrentAnimationName() == "base"; });
    EXPECT_NEAR(standing - entered, 7.0, world.frame() + 1e-3);
    // Standing still is not yet a wish: the first one comes half a second later.
    EXPECT_EQ(scene->wantedItem(), -1);
}

TEST_F(Shopping, ShelfItemsAreApartFromEachOtherAndFromTheDropZone) {
    for (int a = 0; a < Shop::kItemCount; ++a) {
        const Rect box = scene->getShelfItem(a)->getBoundingBox();
        EXPECT_GT(box.size.width, 0);
        for (int b = a + 1; b < Shop::kItemCount; ++b)
            EXPECT_FALSE(box.intersectsRect(scene->getShelfItem(b)->getBoundingBox())) << a << " and " << b;
    }
    // Item 10 stands with the second stretch, where it is on screen like the rest.
    for (int i : kWishes) ASSERT_GE(placeItem(i), 0);
    // The coins are measured once the first is ready, when the checkout has arrived and they are
    // in their places.
    stepUntil([&] { return scene->enabledCoin() == 0; });
    const Rect slot = worldBox(scene->getCoinSlot());
    for (int c = 0; c < Shop::kCoinCount; ++c) EXPECT_FALSE(worldBox(scene->getCoin(c)).intersectsRect(slot));
}

// ---- drops and releases ----

TEST_F(Shopping, TheItemLandsOnTheMoveWhileTheFingerIsStillDown) {
    stepUntil([&] { return scene->wantedItem() == 0; });
    const double drop = drag(
        scene->getShelfItem(0), dropZone(), [&] { return !scene->isItemWanted(0); }, false);
    ASSERT_GE(drop, 0);
    EXPECT_FALSE(scene->isItemDragging(0));
    EXPECT_FALSE(scene->getDragSprite()->isVisible());
    EXPECT_FALSE(scene->getShelfItem(0)->isVisible());
    EXPECT_FALSE(gateOpen());
    for (const char* sound : {"treatment_board.mp3", "jump_0.mp3"}) EXPECT_TRUE(world.effectPlayed(sound)) << sound;
    EXPECT_EQ(scene->getCoinPanelTimeline()->getCurrentAnimationName(), "base");

    // Lifting the finger afterwards changes nothing.
    world.step(3);
    world.touchUp(dropZone());
    EXPECT_EQ(effectCount("wrong_tap1.mp3"), 0);
    EXPECT_FALSE(scene->getShelfItem(0)->isVisible());

    // The item falls into the basket and stays there.
    world.advance(1.0);
    EXPECT_EQ(scene->getCarriedItem(0)->getOpacity(), 255);
    EXPECT_EQ(scene->getFallItem()->getOpacity(), 0);
}

TEST_F(Shopping, TheDragHintShowsForTheFirstItemOnly) {
    stepUntil([&] { return scene->wantedItem() == 0; });
    const Vec2 from = World::worldCentreOf(scene->getShelfItem(0));
    world.touchDown(from);
    EXPECT_EQ(scene->getCoinPanelTimeline()->getCurrentAnimationName(), "indication");
    EXPECT_TRUE(world.effectPlayed("move_sound.mp3"));
    // Letting go where the finger went down ends the drag without placing the item, so it is still
    // wanted and can be placed next.
    world.touchUp(from);
    placeItem(0);
    stepUntil([&] { return scene->wantedItem() == 1; });
    world.touchDown(World::worldCentreOf(scene->getShelfItem(1)));
    // The drag itself has begun, so the unchanged panel below means that the hint was left out and
    // not that the touch missed.
    EXPECT_TRUE(scene->isItemDragging(1));
    EXPECT_EQ(scene->getCoinPanelTimeline()->getCurrentAnimationName(), "base");
}

enum class Held { Item, Coin };

struct ShortRelease {
    const char* name;
    Held held;
};

void PrintTo(const ShortRelease& c, std::ostream* os) { *os << c.name; }

class ReleasedShort : public Shopping, public ::testing::WithParamInterface<ShortRelease> {};

// Released halfway, the item or coin goes home and can be dragged again at once.
TEST_P(ReleasedShort, SnapsBackAndStaysReady) {
    const bool item = GetParam().held == Held::Item;
    if (item)
        stepUntil([&] { return scene->wantedItem() == 0; });
    else
        playToCheckout();
    Node* held = item ? scene->getShelfItem(0) : scene->getCoin(0);
    const Vec2 target = item ? dropZone() : coinSlot();
    const Vec2 from = World::worldCentreOf(held);
    const Vec2 halfway = from + (target - from) * 0.5f;
    // A halfway point inside the target's box could land the item or coin, and the test would no
    // longer be about a short release.
    ASSERT_FALSE(worldBox(item ? scene->getDropZone() : scene->getCoinSlot()).containsPoint(halfway));

    world.touchDown(from);
    world.step();
    world.touchMove(halfway);
    EXPECT_TRUE(item ? scene->isItemDragging(0) : scene->isCoinDragging(0));
    // A coin's own node follows the finger, so its world position must match the touch.
    if (!item) { EXPECT_NEAR(World::worldPositionOf(held).x, halfway.x, 1e-3); }
    // The two hints work the opposite way round: for the first item the hint plays while it is
    // held, for a coin while it waits. The release below turns both back.
    EXPECT_EQ(scene->getCoinPanelTimeline()->getCurrentAnimationName(), item ? "indication" : "base_0");
    world.touchUp(halfway);

    // One short release gives exactly one wrong-tap sound.
    EXPECT_EQ(effectCount("wrong_tap1.mp3"), 1);
    if (item) {
        EXPECT_FALSE(scene->isItemDragging(0));
        EXPECT_TRUE(scene->isItemWanted(0));
        EXPECT_TRUE(held->isVisible());
        EXPECT_FALSE(scene->getDragSprite()->isVisible());
        EXPECT_TRUE(scene->getIndiParticle()->isActive());
        EXPECT_EQ(scene->getIndiParticle()->getPosition(), held->getPosition());
        EXPECT_EQ(scene->getCoinPanelTimeline()->getCurrentAnimationName(), "base");
    } else {
        EXPECT_FALSE(scene->isCoinDragging(0));
        EXPECT_TRUE(scene->isCoinEnabled(0));
        EXPECT_EQ(scene->getCoinPanelTimeline()->getCurrentAnimationName(), "indication_0");
        // Home in 0.1 s, then bobbing up to 14 above it again.
        world.advance(0.1);
        const Vec2 home = scene->getCoinHome(0);
        EXPECT_NEAR(held->getPosition().x, home.x, 1e-3);
        double highest = held->getPosition().y;
        // Samples 30 frames of the bobbing. It may move the coin up and down only, and the
        // tolerance of 1.0 on the peak allows for frames that fall on either side of the highest
        // point.
        for (int f = 0; f < 30; ++f) {
            world.step();
            EXPECT_NEAR(held->getPosition().x, home.x, 1e-3);
            highest = std::max(highest, double(held->getPosition().y));
        }
        EXPECT_NEAR(highest, home.y + 14, 1.0);
    }
    EXPECT_TRUE(gateOpen());

    // Ready: the next drag lands.
    const double landed = item ? drag(held, target, [&] { return !scene->isItemWanted(0); })
                               : drag(held, target, [&] { return !scene->isCoinEnabled(0); });
    EXPECT_GE(landed, 0);
}

INSTANTIATE_TEST_SUITE_P(ItemAndCoin, ReleasedShort,
                         ::testing::Values(ShortRelease{"item", Held::Item}, ShortRelease{"coin", Held::Coin}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- touches out of turn ----

struct OutOfTurn {
    const char* name;
    bool atCheckout;
    int placedFirst;  // items placed (or coins paid at the checkout) before the touch
    Held touched;
    int index;
};

void PrintTo(const OutOfTurn& c, std::ostream* os) { *os << c.name; }

// Touches something whose turn it is not, once the scene is ready for something else, and compares
// the state before and after.
class OutOfTurnTouch : public Shopping, public ::testing::WithParamInterface<OutOfTurn> {};

TEST_P(OutOfTurnTouch, ChangesNothing) {
    const OutOfTurn& c = GetParam();
    if (c.atCheckout) {
        playToCheckout();
        for (int k = 0; k < c.placedFirst; ++k) ASSERT_GE(payCoin(k), 0);
        // Waits for the coin after the paid ones: with one paid, coin 1 must be ready, so touching
        // coin 0 is out of turn and not merely early.
        stepUntil([&] { return scene->enabledCoin() == c.placedFirst; });
    } else {
        for (int k = 0; k < c.placedFirst; ++k) ASSERT_GE(placeItem(kWishes[k]), 0);
        // With five items placed the wish is kWishes[5], item 5, which is when item 10 is touched
        // in the second stretch.
        stepUntil([&] { return scene->wantedItem() == kWishes[c.placedFirst]; });
    }
    const int wanted = scene->wantedItem();
    const int enabled = scene->enabledCoin();
    Node* touched = c.touched == Held::Item ? scene->getShelfItem(c.index) : scene->getCoin(c.index);
    const Vec2 home = touched->getPosition();
    // Recorded rather than assumed, because an item already placed and a coin already paid are
    // hidden before the touch.
    const bool shown = touched->isVisible();
    const std::size_t sounds = world.effectsPlayed().size();

    // The condition is never true, so the drag always runs its full path and lifts at the target;
    // the returned -1 carries no information.
    drag(touched, c.touched == Held::Item ? dropZone() : coinSlot(), [] { return false; });

    EXPECT_EQ(scene->wantedItem(), wanted);
    EXPECT_EQ(scene->enabledCoin(), enabled);
    EXPECT_EQ(touched->isVisible(), shown);
    EXPECT_FALSE(scene->getDragSprite()->isVisible());
    if (c.touched == Held::Item) {
        EXPECT_EQ(touched->getPosition(), home);
    } else {
        EXPECT_FALSE(scene->isCoinDragging(c.index));
    }
    // Not even the wrong-tap sound may play: an out-of-turn touch starts no drag, so there is
    // nothing to release.
    EXPECT_EQ(world.effectsPlayed().size(), sounds);
    EXPECT_TRUE(gateOpen());
}

INSTANTIATE_TEST_SUITE_P(Cases, OutOfTurnTouch,
                         ::testing::Values(OutOfTurn{"item1BeforeItem0", false, 0, Held::Item, 1},
                                           OutOfTurn{"item0AgainOncePlaced", false, 1, Held::Item, 0},
                                           OutOfTurn{"item10InTheSecondStretch", false, 5, Held::Item, 10},
                                           OutOfTurn{"coin1BeforeCoin0", true, 0, Held::Coin, 1},
                                           OutOfTurn{"coin0AgainOncePaid", true, 1, Held::Coin, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- the touch gate, home and next ----

TEST_F(Shopping, TheGateRefusesHomeWhileAnItemFalls) {
    const double drop = placeItem(0);
    ASSERT_GE(drop, 0);
    // Goes to two frames before the end of the 1.73 s fall. The time since the drop is subtracted
    // because the drag kept stepping after the item had landed.
    world.advance(kFall - 2 * world.frame() - (world.time() - drop));
    world.tapNode(scene->getHomeButton());
    world.step();
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    EXPECT_EQ(scene->wantedItem(), -1);

    const double next = stepUntil([&] { return scene->wantedItem() == 1; });
    // The refused tap must not shift the schedule either: the next wish still comes 1.73 s after
    // the drop.
    EXPECT_NEAR(next - drop, kFall, world.frame() + 1e-3);
    EXPECT_TRUE(gateOpen());
}

TEST_F(Shopping, TheGateStaysClosedThroughTheWalkAfterTheFifthItem) {
    for (int i = 0; i < 4; ++i) ASSERT_GE(placeItem(i), 0);
    const double drop = placeItem(4);
    // About 1 s into the walk of 3.833 s, when the fall is over and only the walk keeps the gate
    // closed.
    world.advance(kFall + 1.0);
    EXPECT_EQ(scene->getShopTimeline()->getCurrentAnimationName(), "inComing2");
    EXPECT_FALSE(gateOpen());
    world.tapNode(scene->getHomeButton());
    world.step();
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    stepUntil([&] { return gateOpen(); });
    // The gate opens 5.563 s after the drop, in the same frame in which item 5 becomes the wish.
    EXPECT_NEAR(world.time() - drop, kFall + kWalk, world.frame() + 1e-3);
    EXPECT_EQ(scene->wantedItem(), 5);
}

TEST_F(Shopping, PayingACoinLeavesHomeWorking) {
    playToCheckout();
    ASSERT_GE(payCoin(0), 0);
    world.step(10);  // within the second before coin 1 is ready
    // Unlike a falling item, a paid coin leaves the gate open, even though no coin is enabled
    // until the next one is ready.
    EXPECT_TRUE(gateOpen());
    EXPECT_EQ(scene->enabledCoin(), -1);
    world.tapNode(scene->getHomeButton());
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    // Outlasts the 0.5 s fade, so the scene change is complete.
    world.advance(0.6);
    EXPECT_NE(world.layer<Shop>(), scene);
    EXPECT_TRUE(world.effectPlayed("sounds/selection.mp3"));
}

TEST_F(Shopping, LeavingWhileThePriceShowsEndsNothingOnTheWayOut) {
    playToCheckout();
    double paid = 0;
    // The assignment inside the check leaves the last coin's drop time in paid.
    for (int c = 0; c < Shop::kCoinCount; ++c) ASSERT_GE(paid = payCoin(c), 0);
    // The price blinks; the end panel is 0.3 s away and the fade takes 0.5 s.
    world.advance(kCoinCounted + kPriceShown - 0.3 - (world.time() - paid));
    ASSERT_TRUE(scene->getPriceNode()->isVisible());
    // Forgets the sounds so far, so that the list below can be compared with home's sound alone.
    world.clearAudio();
    world.tapNode(scene->getHomeButton());
    ASSERT_TRUE(Director::getInstance()->isInTransition());
    // Now 2.45 s after the drop: past the panel's moment, yet still inside the fade.
    world.advance(0.45);
    ASSERT_TRUE(Director::getInstance()->isInTransition());
    EXPECT_EQ(scene->getEndPanel(), nullptr);
    EXPECT_EQ(world.effectsPlayed(), std::vector<std::string>{"sounds/selection.mp3"});
}

// Next stores "cLevel" = 2 and runs the spa, once the spa is built.
TEST_F(Shopping, PayingACoinLeavesNextWorking) {
    playToCheckout();
    ASSERT_GE(payCoin(0), 0);
    world.step(10);
    // A starting value other than 2 makes it visible whether Next has written the setting.
    world.settings().setIntegerForKey("cLevel", 1);
    world.tapNode(scene->getNextButton());
    // The outcome depends on whether activity 2 is in this build, so both are checked: it starts
    // and is stored, or the level and the scene stay as they were.
    if (isActivityAvailable(2)) {
        EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), 2);
        EXPECT_TRUE(Director::getInstance()->isInTransition());
    } else {
        // The next activity is not built yet: the skeleton says so and the scene stays.
        EXPECT_TRUE(world.logged("activity 2 is not available"));
        EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), 1);
        EXPECT_FALSE(Director::getInstance()->isInTransition());
    }
}

// A pack whose checkout has no bag on the counter.
class ShoppingWithoutTheBag : public Shopping {
protected:
    // Writes a changed copy of the scene file and puts its folder in front of the search paths.
    // The base SetUp has to come last, because it loads the scene, and that load must find the
    // copy first. The local variables scene and paths hide the fixture's members of the same
    // names.
    void SetUp() override {
        stage::FileUtils* files = stage::FileUtils::getInstance();
        std::string scene = files->getStringFromFile("shoping.csb");
        const std::string bag = "\"name\": \"itemsC\"";
        const std::size_t at = scene.find(bag);
        // If the name were not found the copy would be unchanged and the test would pass without
        // testing anything, so SetUp stops here.
        ASSERT_NE(at, std::string::npos);
        // Only the name is replaced, so the node keeps its place in the file but can no longer be
        // found as "itemsC".
        scene.replace(at, bag.size(), "\"name\": \"noBag\"");
        pack.text("shoping.csb", scene);
        std::vector<std::string> paths = files->getSearchPaths();
        paths.insert(paths.begin(), pack.root());
        files->setSearchPaths(paths);
        Shopping::SetUp();
    }
    vc_test::TempAssets pack;
};

TEST_F(ShoppingWithoutTheBag, TheCheckoutStillOpensAndTheCoinsCanBePaid) {
    // Coin 0 becoming ready already shows that the checkout opened without the bag; paying it
    // shows that the touches work there too.
    playToCheckout();
    EXPECT_GE(payCoin(0), 0);
}

}  // namespace
