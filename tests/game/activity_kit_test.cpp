// The skeleton's shared behaviours on a small activity of their own: ready
// targets (one at a time per sequence, the ready one shaking, hinted ones) and
// the held item (one finger's, following it, dropped or sent home); the item
// grid (pages of thumbnails behind category buttons and two wrapping arrows).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/SceneFactory.h"
#include "game/support/temp_assets.h"
#include "scenes/activities/ActivityScene.h"
#include "scenes/activities/kit/ItemGrid.h"
#include "stage/action/actions.h"
#include "stage/director/director.h"
#include "stage/io/file_utils.h"
#include "stage/particles/particle_system.h"
#include "stage/testing/world.h"

namespace {

using stage::Vec2;
using stage::testing::World;

// Taps on a, b, c and h are counted; the item is dragged onto the zone.
class KitProbe : public ActivityScene {
public:
    // The values serve twice: as ids in the ready targets and as the numbers recorded in taps, so
    // {2, 3} there means c, then the hinted one.
    enum Target : int { kA, kB, kC, kHinted, kItem };
    static constexpr ReadyTargets::Shake kWobble{0, 10, 0.4f};

    static stage::Scene* createScene() { return SceneFactory::createScene<KitProbe>(); }

    // How the item travels while the next probe is made.
    static inline bool carriedAsPicture = false;

    std::vector<int> taps;
    int drops = 0;
    // In the space of the item's parent, the shelf, not in world coordinates. It is read once,
    // while the item still stands where the scene file put it.
    Vec2 itemHome;
    stage::RefPtr<stage::Node> a, b, c, hinted, item, zone;
    stage::RefPtr<stage::Sprite> picture;

    using ActivityScene::held;
    using ActivityScene::moveParticle;
    using ActivityScene::targets;

protected:
    friend class ::SceneFactory;
    // The base receives references to function statics, which are built on first call and outlive
    // each probe, so nothing here depends on members that are not constructed yet.
    KitProbe() : ActivityScene(row(), &nodes()) {}

    // Copies the game's row 1 and replaces the names, so the fields not set here keep that row's
    // values. Row 1 has to exist, since the pointer is dereferenced unchecked; the copy is made
    // once, on first use.
    static const activity::ActivityInfo& row() {
        static const activity::ActivityInfo probe = [] {
            activity::ActivityInfo r = *activity::activityInfo(1);
            r.className = "KitProbe";
            r.sceneFile = "kit.csb";
            r.princessFile = "kitGirl.csb";
            return r;
        }();
        return probe;
    }
    // The names must match the tree written in SetUp. The item sits under the shelf, so it needs a
    // path and not a bare name.
    static const SceneNodes& nodes() {
        static const SceneNodes declared = SceneNodes::Of<KitProbe>()
                                               .node(&KitProbe::a, "a")
                                               .node(&KitProbe::b, "b")
                                               .node(&KitProbe::c, "c")
                                               .node(&KitProbe::hinted, "h")
                                               .node(&KitProbe::item, "shelf/item")
                                               .node(&KitProbe::zone, "zone")
                                               .node(&KitProbe::picture, "picture");
        return declared;
    }

    // The nodes are already bound when this runs, as the item's position is read first. a and b
    // name no sequence and so share the default one, where making one ready displaces the other;
    // c, the hinted target and the item each have a sequence of their own. The item has a drop
    // zone in place of a shake.
    bool initSceneNodes() override {
        itemHome = item->getPosition();
        targets.add(kA, {.node = a.get(), .shake = kWobble});
        targets.add(kB, {.node = b.get(), .shake = kWobble});
        targets.add(kC, {.node = c.get(), .shake = kWobble, .sequence = 1});
        targets.add(kHinted, {.node = hinted.get(), .shake = kWobble, .sequence = 2, .hinted = true});
        targets.add(kItem, {.node = item.get(), .drop = zone.get(), .sequence = 3});
        return true;
    }
    // The item starts a hold, while any other accepted target is just recorded. A touch on nothing
    // accepted gives a negative target and leaves no trace in taps.
    bool sceneTouchBegan(stage::Touch* touch, stage::Event*, const Vec2&) override {
        const int target = touchedTarget(touch);
        if (target == kItem) {
            HeldItem::Carry carry{.follower = item.get(), .home = itemHome, .homeTime = 0.2f};
            // Replaces the whole carry, so home and homeTime fall back to their defaults: the
            // picture travels, and the item it stands for is the source.
            if (carriedAsPicture) carry = {.follower = picture.get(), .source = item.get()};
            held.pickUp(touch, kItem, std::move(carry));
        } else if (target >= 0) {
            taps.push_back(target);
        }
        return true;
    }
    void onTouchMoved(stage::Touch* touch, stage::Event*) override {
        // follow() must come first: it moves the item, and meets() then judges the new place. For
        // a finger that does not hold the item it returns false, so a second finger over the zone
        // cannot cause a drop.
        if (!held.follow(touch) || !held.meets(zone.get())) return;
        // Ends the hold at once, while the finger is still down. Later moves of that finger then
        // fail follow(), so one carry counts as one drop.
        held.drop();
        targets.use(kItem);
        ++drops;
    }
    void onTouchEnded(stage::Touch* touch, stage::Event*) override {
        // The check keeps another finger's lift from sending the item home. It also fails after a
        // drop, so lifting the finger over the zone brings no return and no wrong-tap sound.
        if (held.holds(touch)) held.returnHome();
    }
};

class ActivityKit : public ::testing::Test {
protected:
    void SetUp() override {
        // The spots are 40 wide and a, b, c and h stand 100 apart, so a tap on the centre of one
        // cannot touch its neighbour.
        assets.picture("kit/spot.png", 40, 40, stage::Color4B{250, 220, 90, 255});
        // The item's place is relative to the shelf: (50, 100) inside a shelf at (50, 100) puts it
        // at (100, 200) in the world. The picture starts hidden, and the test that carries it
        // relies on that.
        assets.text("kit.csb", R"({
          "root": {"name": "kit", "children": [
            {"name": "mainGirl", "position": [320, 700]},
            {"name": "a", "picture": "kit/spot.png", "position": [100, 500]},
            {"name": "b", "picture": "kit/spot.png", "position": [200, 500]},
            {"name": "c", "picture": "kit/spot.png", "position": [300, 500]},
            {"name": "h", "picture": "kit/spot.png", "position": [400, 500]},
            {"name": "shelf", "position": [50, 100], "children": [
              {"name": "item", "picture": "kit/spot.png", "position": [50, 100]}]},
            {"name": "zone", "picture": "kit/spot.png", "position": [500, 200]},
            {"name": "picture", "picture": "kit/spot.png", "visible": false}
          ]}
        })");
        // A bare node with one animation. It serves as the princess of both probes and also as the
        // tool panel file of the grid probe.
        assets.text("kitGirl.csb", R"({"root": {"name": "girl"}, "animations": {"blinking": [0, 10]}})");
        stage::FileUtils* files = stage::FileUtils::getInstance();
        for (const char* path : {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"})
            files->addSearchPath(path);
        files->addSearchPath(assets.root());
    }

    // Runs the probe as the first scene, touches open.
    KitProbe* start(bool carriedAsPicture = false) {
        // The flag is static and outlives a probe, so it is written on each start; a test that
        // asked for the picture does not change the next one.
        KitProbe::carriedAsPicture = carriedAsPicture;
        stage::Director::getInstance()->runWithScene(KitProbe::createScene());
        world.step();
        probe = world.layer<KitProbe>();
        // A missing layer is passed on as null, which the tests catch with ASSERT_NE before they
        // use probe.
        if (probe) probe->enableSceneTouch();
        return probe;
    }

    // Whether `node` is away from where it stood at `from` within the next 0.3 s.
    bool wobbles(stage::Node* node) {
        const Vec2 from = node->getPosition();
        // Nine frames of 1/30 s make the 0.3 s. It returns at the first change, so a true answer
        // may take a single frame, while a false one always lets the full 0.3 s pass.
        for (int i = 0; i < 9; ++i) {
            world.step();
            if (node->getPosition() != from) return true;
        }
        return false;
    }

    // Touches are given in world coordinates, whereas getPosition() is in the parent's space; for
    // the item on its shelf the two differ.
    static Vec2 at(const stage::Node* node) { return World::worldCentreOf(node); }
    // Counts the sound over the whole life of the world, so the tests compare running totals:
    // still 1 later on means no new wrong tap.
    int wrongTaps() const {
        int n = 0;
        for (const std::string& e : world.effectsPlayed()) n += e == "wrong_tap1.mp3";
        return n;
    }

    // Declared before the world and therefore destroyed after it, so the temporary files are still
    // there while the world shuts down.
    vc_test::TempAssets assets;
    World world;
    KitProbe* probe = nullptr;
};

TEST_F(ActivityKit, OneTargetOfASequenceIsReadyAndShakesUntilItIsUsed) {
    ASSERT_NE(start(), nullptr);
    ReadyTargets& targets = probe->targets;
    EXPECT_EQ(probe->nextTarget(), nullptr);
    // Another action of the node goes on when its shake stops.
    probe->a->runAction(stage::DelayTime::create(100));

    targets.makeReady(KitProbe::kA);
    EXPECT_EQ(probe->nextTarget(), probe->a.get());
    EXPECT_TRUE(wobbles(probe->a.get()));

    targets.makeReady(KitProbe::kB);
    EXPECT_FALSE(targets.isReady(KitProbe::kA));
    // The delay of 100 s is far from over, so exactly one action left means that the shake was
    // removed and the delay was not. Stopping all the node's actions would give 0.
    EXPECT_EQ(probe->a->getNumberOfRunningActions(), 1u);
    EXPECT_FALSE(wobbles(probe->a.get()));
    EXPECT_TRUE(wobbles(probe->b.get()));

    // Another sequence has a ready target of its own at the same time.
    targets.makeReady(KitProbe::kC);
    EXPECT_TRUE(targets.isReady(KitProbe::kB));
    // b and c are both ready now; b is offered first, and c only after b has been used.
    EXPECT_EQ(probe->nextTarget(), probe->b.get());
    targets.use(KitProbe::kB);
    EXPECT_FALSE(wobbles(probe->b.get()));
    EXPECT_EQ(probe->nextTarget(), probe->c.get());

    // Only accepted targets take a tap: the ready one, and a hinted one ready or not.
    for (stage::Node* node : {probe->a.get(), probe->b.get(), probe->c.get(), probe->hinted.get()}) world.tap(at(node));
    // a lost its turn to b and b has been used, so neither takes the tap. c is ready, and the
    // hinted one accepts without being ready.
    EXPECT_EQ(probe->taps, (std::vector<int>{KitProbe::kC, KitProbe::kHinted}));
    // Being hinted is enough to take a tap but not to shake; the shake starts with makeReady()
    // below.
    EXPECT_FALSE(wobbles(probe->hinted.get()));
    targets.makeReady(KitProbe::kHinted);
    EXPECT_TRUE(wobbles(probe->hinted.get()));
}

TEST_F(ActivityKit, TheHeldItemFollowsOnlyTheFingerThatPickedItUp) {
    ASSERT_NE(start(), nullptr);
    probe->targets.makeReady(KitProbe::kItem);
    ASSERT_EQ(probe->nextTarget(), probe->item.get());
    EXPECT_EQ(probe->dropTargetFor(probe->item.get()), probe->zone.get());

    world.touchDown(at(probe->item.get()), 1);
    ASSERT_TRUE(probe->held.isHeld(KitProbe::kItem));
    // While the item is in hand there is no next target, although it has not been used: it is
    // offered again once it is back home.
    EXPECT_EQ(probe->nextTarget(), nullptr);
    EXPECT_TRUE(world.effectPlayed("move_sound.mp3"));
    EXPECT_TRUE(probe->moveParticle->isActive());

    // A second finger: it cannot take the item, move it onto the zone, or send it home.
    const Vec2 held = probe->item->getPosition();
    world.touchDown(at(probe->item.get()), 2);
    world.touchMove(at(probe->zone.get()), 2);
    EXPECT_EQ(probe->item->getPosition(), held);
    world.touchUp(at(probe->zone.get()), 2);
    EXPECT_TRUE(probe->held.isHeld(KitProbe::kItem));
    EXPECT_EQ(probe->drops, 0);
    // The return home plays the wrong-tap sound, so a count of 0 shows that the second finger's
    // lift did not start one.
    EXPECT_EQ(wrongTaps(), 0);

    // The first finger carries it, in its parent's space, with the trail.
    world.touchMove(Vec2(300, 300), 1);
    // The finger's world point has to be converted for the shelf: (300, 300) becomes (250, 200)
    // inside a shelf at (50, 100). Setting the world point directly would leave the item off by
    // the shelf's position.
    EXPECT_EQ(at(probe->item.get()), Vec2(300, 300));
    EXPECT_EQ(probe->moveParticle->getPosition(), Vec2(300, 300));
    world.touchUp(Vec2(300, 300), 1);
    EXPECT_EQ(wrongTaps(), 1);
    EXPECT_FALSE(probe->held.isHeld());
    EXPECT_FALSE(probe->moveParticle->isActive());
    // Home in 0.2 s, and still ready.
    world.advance(0.25);
    EXPECT_EQ(probe->item->getPosition(), probe->itemHome);
    EXPECT_EQ(probe->nextTarget(), probe->item.get());

    world.touchDown(at(probe->item.get()), 3);
    world.touchMove(at(probe->zone.get()), 3);
    // Counted before the finger lifts: reaching the zone is what drops the item.
    EXPECT_EQ(probe->drops, 1);
    EXPECT_FALSE(probe->held.isHeld());
    world.touchUp(at(probe->zone.get()), 3);
    // Still the one from the first attempt; the lift after a drop finds nothing held.
    EXPECT_EQ(wrongTaps(), 1);
    EXPECT_EQ(probe->nextTarget(), nullptr);
}

TEST_F(ActivityKit, PickedUpOnItsWayHomeTheItemStaysWithTheFinger) {
    ASSERT_NE(start(), nullptr);
    probe->targets.makeReady(KitProbe::kItem);
    world.drag(at(probe->item.get()), Vec2(320, 320), 3);
    ASSERT_EQ(wrongTaps(), 1);
    // Two frames are about 0.07 s of the 0.2 s trip, so the item is between the release point and
    // its home.
    world.step(2);  // part of the way back
    const Vec2 onTheWay = at(probe->item.get());
    // If the item were already home, the rest of the test would prove nothing, hence the fatal
    // check.
    ASSERT_NE(probe->item->getPosition(), probe->itemHome);

    world.touchDown(onTheWay);
    // Longer than the whole trip home. A return still running would have pulled the item out from
    // under the finger by now, so staying put shows that the pick-up stopped it.
    world.advance(0.3);
    EXPECT_EQ(at(probe->item.get()), onTheWay);
    world.touchMove(Vec2(200, 600));
    // The same wait after a move, in case the return takes hold again once the finger has
    // travelled.
    world.advance(0.3);
    EXPECT_EQ(at(probe->item.get()), Vec2(200, 600));
}

TEST_F(ActivityKit, APictureCarriedInTheItemsPlaceLeavesItOnTheShelfUntilItComesBack) {
    ASSERT_NE(start(true), nullptr);
    probe->targets.makeReady(KitProbe::kItem);
    const Vec2 home = probe->item->getPosition();

    world.touchDown(at(probe->item.get()));
    world.touchMove(Vec2(300, 300));
    EXPECT_FALSE(probe->item->isVisible());
    EXPECT_TRUE(probe->picture->isVisible());
    EXPECT_EQ(at(probe->picture.get()), Vec2(300, 300));
    // The item itself is hidden but never moved, so it needs no trip back.
    EXPECT_EQ(probe->item->getPosition(), home);
    world.touchUp(Vec2(300, 300));
    // Checked straight after the lift, without advancing the clock: this carry names no homeTime,
    // so the swap back needs no waiting.
    EXPECT_TRUE(probe->item->isVisible());
    EXPECT_FALSE(probe->picture->isVisible());
    EXPECT_EQ(wrongTaps(), 1);
    EXPECT_EQ(probe->nextTarget(), probe->item.get());
}

// ---- item grid ----

// Two categories behind the bar's "btn_1" and "btn_2", two pages of three.
class GridProbe : public ActivityScene {
public:
    static stage::Scene* createScene() { return SceneFactory::createScene<GridProbe>(); }
    // Built while the scene is still being constructed, so it gets the scene by reference and a
    // static layout that needs no instance. Its nodes are looked up later, by build().
    ItemGrid grid{*this, layout()};
    int missingThumbnails = 0;

protected:
    friend class ::SceneFactory;
    GridProbe() : ActivityScene(row()) {}

    // Two pages of three slots give each category items 0 to 5. Item n is on page n / 3 in slot n
    // % 3, so item 4 is on page 1 in slot 1. Slot positions are relative to the grid node; paths
    // and targets are listed by category, so category 1 dresses "girl/shoe".
    static ItemGridLayout layout() {
        return {.categoryCount = 2,
                .pageCount = 2,
                .itemsPerPage = 3,
                .firstCategoryButton = 1,
                .categoryButtonCount = 2,
                .categoryPath = {"kitGrid/a/", "kitGrid/b/"},
                .slotPosition = {{0, 200}, {0, 100}, {0, 0}},
                .targetPath = {"girl/hat", "girl/shoe"}};
    }
    // Row 7 of the game with the names replaced, copied once on first use; that row has to exist.
    // The node names must match the tree written by the grid test.
    static const activity::ActivityInfo& row() {
        static const activity::ActivityInfo probe = [] {
            activity::ActivityInfo r = *activity::activityInfo(7);
            r.className = "GridProbe";
            r.sceneFile = "gridKit.csb";
            r.princessNode = "girl";
            r.princessFile = "kitGirl.csb";
            r.toolPanel = "bar";
            r.toolPanelFile = "kitGirl.csb";
            return r;
        }();
        return probe;
    }
    // build() runs here because the scene's nodes exist by now; its result becomes the result of
    // the scene's own setup.
    bool initSceneNodes() override { return grid.build(); }
};

TEST_F(ActivityKit, TheGridShowsOnePageOfTheCategoryAndItsArrowsWrap) {
    // b's item 4 is missing from the pack: its slot stays empty.
    for (const char* cat : {"a", "b"})
        for (int n = 0; n < 6; ++n)
            if (!(cat[0] == 'b' && n == 4))
                assets.picture(std::string("kitGrid/") + cat + "/small/" + std::to_string(n) + ".png", 40, 40,
                               stage::Color4B{90, 160, 250, 255});
    // Has to be written, like the thumbnails above, before the scene is created below. The grid
    // node starts hidden and is shown by opening a category.
    assets.text("gridKit.csb", R"({
      "root": {"name": "gridKit", "children": [
        {"name": "girl", "position": [320, 500], "children": [
          {"name": "hat", "picture": "kit/spot.png"}, {"name": "shoe", "picture": "kit/spot.png"}]},
        {"name": "bar", "children": [
          {"name": "btn_0", "picture": "kit/spot.png", "position": [200, 900]},
          {"name": "btn_1", "picture": "kit/spot.png", "position": [300, 900]},
          {"name": "btn_2", "picture": "kit/spot.png", "position": [400, 900]}]},
        {"name": "grid", "position": [560, 300], "visible": false, "children": [
          {"name": "up", "picture": "kit/spot.png", "position": [0, 300]},
          {"name": "down", "picture": "kit/spot.png", "position": [0, -100]}]}
      ]}
    })");
    stage::Director::getInstance()->runWithScene(GridProbe::createScene());
    world.step();
    auto* scene = world.layer<GridProbe>();
    ASSERT_NE(scene, nullptr);
    scene->enableSceneTouch();
    ItemGrid& grid = scene->grid;
    ASSERT_NE(grid.gridNode, nullptr);
    // A missing picture leaves a null entry and does not shift the later ones: item 5 keeps its
    // number, as the next check shows.
    EXPECT_EQ(grid.thumbnailOf(1, 4), nullptr);
    EXPECT_EQ(grid.thumbnailOf(1, 5)->getTag(), 5);
    EXPECT_EQ(grid.thumbnailOf(1, 5)->getParent(), grid.gridNode.get());
    EXPECT_EQ(grid.thumbnailOf(1, 5)->getLocalZOrder(), 3);
    EXPECT_EQ(grid.targetOf(1)->getName(), "shoe");
    // Packs category and item into one number: 13 is item 3 of category 1. Items stay below 10, so
    // two thumbnails never share a number, and the null entry is skipped.
    auto shown = [&] {
        std::vector<int> items;
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 6; ++n)
                if (stage::Sprite* t = grid.thumbnailOf(c, n); t && t->isVisible()) items.push_back(c * 10 + n);
        return items;
    };
    const Vec2 up = World::worldCentreOf(grid.gridUp.get()), down = World::worldCentreOf(grid.gridDown.get());
    // The middle slot in world coordinates: (0, 100) inside a grid at (560, 300) is (560, 400).
    const Vec2 slot1 = grid.gridNode->convertToWorldSpace(Vec2(0, 100));

    EXPECT_EQ(grid.categoryButtonAt(Vec2(200, 900)), -1);  // btn_0 is no category button
    // Buttons are numbered from the layout's first one: btn_2 less firstCategoryButton 1 is
    // category 1.
    ASSERT_EQ(grid.categoryButtonAt(Vec2(400, 900)), 1);
    grid.openCategory(1);
    EXPECT_TRUE(grid.isOpen());
    EXPECT_EQ(shown(), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(grid.thumbnailAt(slot1), 1);

    EXPECT_TRUE(grid.turnPageAt(up));
    // Page 1 holds items 3 to 5, and item 4 of this category has no picture, so 14 is absent.
    EXPECT_EQ(shown(), (std::vector<int>{13, 15}));
    EXPECT_EQ(grid.thumbnailAt(slot1), -1);  // the empty slot
    // Up from the last page wraps to page 0, and down from page 0 below wraps to page 1.
    EXPECT_TRUE(grid.turnPageAt(up));
    EXPECT_EQ(grid.currentPage, 0);
    EXPECT_TRUE(grid.turnPageAt(down));
    EXPECT_EQ(grid.currentPage, 1);
    // A point on neither arrow is refused and leaves the page as it was.
    EXPECT_FALSE(grid.turnPageAt(slot1));

    grid.gridFunOut();
    EXPECT_FALSE(grid.isOpen());
    EXPECT_EQ(shown(), std::vector<int>{});
    // Hidden, the grid still turns its pages but offers no thumbnail.
    EXPECT_TRUE(grid.turnPageAt(down));
    // The turn above went from page 1 to page 0, whose middle slot does have a picture, so -1
    // comes from the grid being closed and not from an empty slot.
    EXPECT_EQ(grid.thumbnailAt(slot1), -1);
    // Entry 0 is btn_1, at (300, 900). Once hidden it no longer answers a touch there, though its
    // category can still be opened directly.
    grid.categoryButtons[0]->setVisible(false);
    EXPECT_EQ(grid.categoryButtonAt(Vec2(300, 900)), -1);
    grid.openCategory(0);
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2}));
}

}  // namespace
