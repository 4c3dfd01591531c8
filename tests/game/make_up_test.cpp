// Make-up played by touches: the bar coming in, the grid's pages kept across
// categories and wrapping, the items landing on the princess with their
// category's scale, the photo showing them, and next.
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
#include "scenes/activities/GamePlaySceneMakeUp.h"
#include "stage/render/screen_capture.h"
#include "stage/render/texture.h"
#include "stage/scene/sprite.h"
#include "stage/storage/settings.h"
#include "stage/testing/world.h"
#include "stage/timeline/timeline.h"

namespace {

using stage::Vec2;
using stage::testing::World;
using MakeUp = GamePlaySceneMakeUp;

// Seconds from entry to the bar's sound. The landings are counted from that sound, 0.33 apart, so
// the last comes 3.823 s after entry.
constexpr double kBarIn = 2.0;
constexpr double kLandings[] = {0.833, 1.163, 1.493, 1.823};
// Time allowed for a chosen item to reach its target. The tests wait 0.05 s more before they look
// at the target.
constexpr double kFlight = 0.7;

// A bounding box is in its parent's space, so two opposite corners are converted through the
// parent, which must exist. Taking the smaller coordinate and the absolute difference keeps the
// size positive when an ancestor mirrors the node: corners at x 300 and 220 give x 220 and width
// 80.
stage::Rect worldBox(const stage::Node* node) {
    const stage::Rect box = node->getBoundingBox();
    const stage::Node* parent = node->getParent();
    const Vec2 a = parent->convertToWorldSpace(box.origin);
    const Vec2 b = parent->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY()));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// Whether the sprite shows the pack's picture `picture`.
bool shows(const stage::Node* sprite, const std::string& picture) {
    // The leading slash makes the whole file name count, so looking for "1.png" does not accept
    // "11.png".
    return vc_test::picturePath(sprite).ends_with("/" + picture);
}

class MakeUpTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use `scene`
    // without checking it again.
    void SetUp() override {
        scene = vc_test::runFirst<MakeUp>(world, MakeUp::createScene());
        ASSERT_NE(scene, nullptr);
        entered = world.time();
    }

    // Past the opening and the bar's last landing.
    void ready() {
        ASSERT_GE(vc_test::stepPastOpening(world), 0);
        // The target is 2.0 + 1.823 + 0.1 = 3.923 s after entry. The opening may have taken longer
        // than that, and max() then turns the negative remainder into no wait.
        world.advance(std::max(0.0, entered + kBarIn + kLandings[3] + 0.1 - world.time()));
    }

    const ItemGrid& grid() const { return scene->getGrid(); }
    void openCategory(int c) { world.tapNode(grid().categoryButtons[c].get()); }
    void turnPage(bool up) { world.tapNode((up ? grid().gridUp : grid().gridDown).get()); }
    // Works on the category now open, and the tap needs a thumbnail that shows, so turn to the
    // item's page first.
    void choose(int item) { world.tapNode(grid().thumbnailOf(grid().currentCategory, item)); }
    // Puts on an item from whatever page the grid was left on. Turning up wraps, so with four
    // items to a page, item 5 seen from page 2 is reached by 2, 0, 1. The item must belong to an
    // existing page, or the loop would not end.
    void apply(int category, int item) {
        openCategory(category);
        while (grid().currentPage != item / MakeUp::kItemsPerPage) turnPage(true);
        choose(item);
        world.advance(kFlight + 0.05);
    }

    // The thumbnails that show, as category * 100 + item.
    std::vector<int> shown() const {
        std::vector<int> items;
        for (int c = 0; c < MakeUp::kCategoryCount; ++c)
            for (int n = 0; n < MakeUp::kItemCount; ++n)
                if (stage::Sprite* t = grid().thumbnailOf(c, n); t && t->isVisible()) items.push_back(c * 100 + n);
        // Ordered by category and then by item, as page() builds its list, so the two can be
        // compared directly. A second category left showing would appear as extra entries.
        return items;
    }
    // The thumbnails expected on page p, in the same encoding as shown(). With four items to a
    // page, category 1 and page 2 give 108 to 111.
    static std::vector<int> page(int category, int p) {
        std::vector<int> items;
        for (int s = 0; s < MakeUp::kItemsPerPage; ++s) items.push_back(category * 100 + p * MakeUp::kItemsPerPage + s);
        return items;
    }
    // Counts exact names since the last clearAudio(), so a test clears first when earlier sounds
    // would add to the count.
    int played(const std::string& file) const {
        const auto all = world.effectsPlayed();
        return int(std::count(all.begin(), all.end(), file));
    }

    World world;
    vc_test::GameSearchPaths paths;
    MakeUp* scene = nullptr;
    double entered = 0;
};

TEST_F(MakeUpTest, TheBarComesInWithALandingSoundPerButtonAndTouchesWaitForTheOpening) {
    EXPECT_TRUE(world.effectPlayed("play_7.mp3"));
    EXPECT_EQ(scene->getPrincessTimeline()->getCurrentAnimationName(), "blinking");
    world.advance(kBarIn + kLandings[0] + 0.05);
    // Guards the meaning of the next tap: were the opening over by 2.883 s, a grid that stayed
    // closed would say nothing about the gate.
    ASSERT_FALSE(vc_test::openingIsOver());
    openCategory(0);  // landed, but the gate is still closed
    EXPECT_FALSE(grid().isOpen());

    ready();
    EXPECT_EQ(scene->getToolPanelTimeline()->getCurrentAnimationName(), "item_in");
    const std::vector<double> jump = vc_test::effectTimes(world, "jump_0.mp3");
    const std::vector<double> landings = vc_test::effectTimes(world, "move_sound.mp3");
    ASSERT_EQ(jump.size(), 1u);
    // Sounds start on frame boundaries, so one frame of delay is accepted, and the extra 0.001
    // absorbs rounding.
    EXPECT_NEAR(jump[0] - entered, kBarIn, world.frame() + 1e-3);
    ASSERT_EQ(landings.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(landings[i] - jump[0], kLandings[i], world.frame() + 1e-3) << i;
    openCategory(0);
    EXPECT_TRUE(grid().isOpen());
    EXPECT_EQ(shown(), page(0, 0));
    EXPECT_TRUE(world.effectPlayed("selection.mp3"));
}

TEST_F(MakeUpTest, AChosenItemFliesOntoItsTargetAndASecondOneReplacesIt) {
    ready();
    stage::Sprite* lips = grid().targetOf(MakeUp::kLips);
    EXPECT_FALSE(lips->isVisible());
    openCategory(MakeUp::kLips);
    // Leaves just the sounds of the choice in the list, so that their number and order can be
    // checked.
    world.clearAudio();
    choose(1);
    const std::vector<std::string> sounds = world.effectsPlayed();
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0], "selectitem.mp3");
    // rfind with position 0 is a prefix test: the sound must come from this family, but which one
    // is left open.
    EXPECT_EQ(sounds[1].rfind("dress-up/mu_", 0), 0u) << sounds[1];
    EXPECT_EQ(sounds[2], "applyItem.mp3");
    EXPECT_FALSE(grid().isOpen());
    EXPECT_EQ(shown(), std::vector<int>{});
    EXPECT_FALSE(lips->isVisible());  // still in flight

    world.advance(kFlight + 0.05);
    EXPECT_TRUE(lips->isVisible());
    EXPECT_TRUE(shows(lips, MakeUp::itemPicture(MakeUp::kLips, 1)));
    // The sound belongs to the choice and not to the landing, so the count is still one after the
    // flight.
    EXPECT_EQ(played("applyItem.mp3"), 1);

    // The target already wears item 1, so this covers replacing a picture as well as showing the
    // first one.
    apply(MakeUp::kLips, 2);
    EXPECT_TRUE(shows(lips, MakeUp::itemPicture(MakeUp::kLips, 2)));
    EXPECT_FLOAT_EQ(lips->getScaleX(), 1.5f);
}

TEST_F(MakeUpTest, EachTargetTakesItsCategorysScaleAndEarringsKeepTheirs) {
    ready();
    // Read before anything is put on, because earrings have no fixed scale to compare with: they
    // must keep the one the scene gave them.
    const float earringScale = grid().targetOf(MakeUp::kEarrings)->getScaleX();
    struct Case {
        int category;
        Vec2 scale;
    };
    // Items 5 and 10 lie on pages 1 and 2, so apply() has to turn pages, and the second item of a
    // category lands on a target already in use. The lenses have unequal x and y scales, which
    // would expose a single scale used for both axes.
    for (const Case& c :
         {Case{MakeUp::kLips, {1.5f, 1.5f}}, Case{MakeUp::kLenses, {1.65f, 1.55f}},
          Case{MakeUp::kFaceLayer, {1.0f, 1.0f}}, Case{MakeUp::kEarrings, {earringScale, earringScale}}})
        for (int item : {5, 10}) {
            SCOPED_TRACE("category " + std::to_string(c.category) + " item " + std::to_string(item));
            // A scale left over from elsewhere is replaced, or kept for earrings.
            grid().targetOf(c.category)->setScale(c.category == MakeUp::kEarrings ? earringScale : 0.3f);
            apply(c.category, item);
            stage::Sprite* target = grid().targetOf(c.category);
            EXPECT_TRUE(target->isVisible());
            EXPECT_TRUE(shows(target, MakeUp::itemPicture(c.category, item)));
            EXPECT_FLOAT_EQ(target->getScaleX(), c.scale.x);
            EXPECT_FLOAT_EQ(target->getScaleY(), c.scale.y);
        }
}

TEST_F(MakeUpTest, ThePageIsKeptAcrossCategoriesAndTheArrowsWrapBothWays) {
    ready();
    openCategory(MakeUp::kLips);
    // Two turns from page 0 reach page 2, the last one, which sets up both the move to another
    // category and the wrap below.
    turnPage(true);
    turnPage(true);
    EXPECT_EQ(shown(), page(MakeUp::kLips, 2));
    openCategory(MakeUp::kLenses);
    EXPECT_EQ(shown(), page(MakeUp::kLenses, 2));
    world.clearAudio();
    turnPage(true);  // 2 → 0
    EXPECT_EQ(shown(), page(MakeUp::kLenses, 0));
    turnPage(false);  // 0 → 2
    EXPECT_EQ(shown(), page(MakeUp::kLenses, 2));
    // Each turn stops what plays and plays nothing.
    EXPECT_EQ(world.effectsPlayed(), std::vector<std::string>{});
    // Looks at the calls in the audio log, since stopping sounds leaves no trace in
    // effectsPlayed(). Two turns since the log was cleared need at least two stops.
    EXPECT_GE(std::count_if(world.audio().begin(), world.audio().end(),
                            [](const stage::AudioEvent& e) { return e.call == "stopAllEffects"; }),
              2);
}

TEST_F(MakeUpTest, AnArrowTurnsThePageEvenWhileTheGridIsHiddenAndHiddenThumbnailsCannotBeChosen) {
    ready();
    openCategory(MakeUp::kLips);
    // Saved while the grid is open, so the same spot can be tapped later whatever lies there,
    // without naming a node.
    const Vec2 slot0 = World::worldCentreOf(grid().thumbnailOf(MakeUp::kLips, 0));
    choose(0);
    world.advance(kFlight + 0.05);
    ASSERT_FALSE(grid().isOpen());

    world.clearAudio();
    world.tap(slot0);  // a thumbnail's place, the grid hidden
    turnPage(true);
    // The hidden turn still counts: the page goes from 0 to 1, and that is why the earrings below
    // open with items 4 to 7.
    EXPECT_EQ(grid().currentPage, 1);
    EXPECT_FALSE(grid().isOpen());
    EXPECT_EQ(played("applyItem.mp3"), 0);

    openCategory(MakeUp::kEarrings);
    EXPECT_EQ(shown(), page(MakeUp::kEarrings, 1));
    // Items 0 and 8 lie hidden under item 4 in its slot: the one that shows is chosen.
    world.tap(slot0);
    world.advance(kFlight + 0.05);
    EXPECT_TRUE(shows(grid().targetOf(MakeUp::kEarrings), MakeUp::itemPicture(MakeUp::kEarrings, 4)));
}

TEST_F(MakeUpTest, ThumbnailsAreFingerSizedInTheWindowAndClearOfTheButtons) {
    ready();
    std::vector<stage::Rect> buttons;
    // Looks among the scene's direct children, so "soundOn.png" finds nothing and four names give
    // three boxes.
    for (const char* picture : {"home.png", "next_btn.png", "capture.png", "soundOn.png"})
        for (stage::Node* child : scene->getChildren())
            if (vc_test::picturePath(child).ends_with(std::string("/") + picture)) buttons.push_back(worldBox(child));
    ASSERT_EQ(buttons.size(), 3u);  // the sound button is a menu of its own
    // The sound button's place entered by hand: 80 by 80 around (70, 420), covering x 30 to 110
    // and y 380 to 460.
    buttons.push_back({70 - 40, 420 - 40, 80, 80});
    // Hidden thumbnails are measured too, since a box does not depend on visibility. That covers
    // all pages and categories without opening them.
    std::vector<const stage::Node*> targets = {grid().gridUp.get(), grid().gridDown.get()};
    for (int c = 0; c < MakeUp::kCategoryCount; ++c) {
        targets.push_back(grid().categoryButtons[c].get());
        for (int n = 0; n < MakeUp::kItemCount; ++n) targets.push_back(grid().thumbnailOf(c, n));
    }
    for (const stage::Node* target : targets) {
        const stage::Rect box = worldBox(target);
        SCOPED_TRACE(target->getName() + " tag " + std::to_string(target->getTag()));
        EXPECT_GE(box.size.width, 80);
        EXPECT_GE(box.size.height, 80);
        EXPECT_TRUE(box.getMinX() >= 0 && box.getMaxX() <= 640 && box.getMinY() >= 0 && box.getMaxY() <= 960);
        for (const stage::Rect& button : buttons) EXPECT_FALSE(box.intersectsRect(button));
    }
}

// The lips' upper lip, either side of the middle, in the photo's pixels.
std::vector<stage::Color4B> upperLip(const stage::Texture2D* photo, const stage::Sprite* lips) {
    const Vec2 centre = World::worldPositionOf(lips);
    std::vector<stage::Color4B> samples;
    for (float dx : {-20.0f, 20.0f}) {
        // World y grows upwards while picture rows count from the top, hence 960 minus y. Lips
        // centred at (320, 480) give columns 300 and 340 in row 474. This needs a photo with one
        // pixel per world unit.
        const int x = int(centre.x + dx), y = int(960 - (centre.y + 6));
        // Four bytes to a pixel, row after row: column 300 of row 474 in a photo 640 wide starts
        // at byte (474 * 640 + 300) * 4 = 1214640.
        const std::uint8_t* p =
            photo->getPixels().data() + (std::size_t(y) * std::size_t(photo->getPixelsWide()) + std::size_t(x)) * 4;
        samples.push_back({p[0], p[1], p[2], p[3]});
    }
    return samples;
}

TEST_F(MakeUpTest, ThePhotoTakenAfterTheLipsShowsThemAndTheGridStaysClosedAfterIt) {
    ready();
    apply(MakeUp::kLips, 0);  // red lips
    world.advance(3);         // the sparkle of their landing is gone
    // The grid must be open when the photo is taken, or the checks that it is hidden and stays
    // closed would pass without testing anything.
    openCategory(MakeUp::kLenses);
    ASSERT_TRUE(grid().isOpen());
    stage::Node* capture = nullptr;
    for (stage::Node* child : scene->getChildren())
        if (vc_test::picturePath(child).ends_with("/capture.png")) capture = child;
    ASSERT_NE(capture, nullptr);
    world.tapNode(capture);
    EXPECT_TRUE(world.effectPlayed("sounds/camera.mp3"));
    EXPECT_FALSE(scene->getGrid().gridNode->isVisible());
    // The photo is written some frames after the tap, so the file can be read only once the
    // capture's callback has had its frames.
    world.step(1 + stage::kCaptureCallbackFrames);

    stage::RefPtr<stage::Texture2D> photo(
        stage::Texture2D::createFromPngFile(world.writablePath() + ActivityScene::kPhotoFile));
    ASSERT_NE(photo, nullptr);
    // upperLip() uses world x as the pixel column, which holds at this width.
    ASSERT_EQ(photo->getPixelsWide(), 640);
    for (const stage::Color4B& lip : upperLip(photo.get(), grid().targetOf(MakeUp::kLips))) {
        // Strong red with low green and blue tells the red lips apart, with room for shading and
        // blending.
        EXPECT_GT(lip.r, 180);
        EXPECT_LT(lip.g, 110);
        EXPECT_LT(lip.b, 140);
    }

    world.advance(3.6);
    EXPECT_TRUE(vc_test::openingIsOver());
    EXPECT_FALSE(grid().isOpen());
    // The grid still works after the photo, and opens on page 0 because item 0 needed no page
    // turn.
    openCategory(MakeUp::kEarrings);
    EXPECT_EQ(shown(), page(MakeUp::kEarrings, 0));
}

// The activities after make-up are stand-ins: only make-up's own writes are counted.
TEST_F(MakeUpTest, NextStoresOnlyTheLevelAndLeadsToDressUp) {
    // Set up before the tap on next, so that the level stored there leads to a probe and no real
    // activity adds writes of its own.
    vc_test::ProbeCatalog probes;
    ready();
    apply(MakeUp::kLips, 3);
    stage::Node* next = vc_test::controlShowing(scene, "next_btn.png");
    ASSERT_NE(next, nullptr);
    // Just the tap runs inside the recorder, so keys stored while putting on the item are left
    // out.
    std::set<std::string> written = vc_test::keysWrittenBy(world, [&] { world.tapNode(next); });
    EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), 8);
    written.erase("touchState");  // the next scene opens the gate as it is made
    EXPECT_EQ(written, std::set<std::string>{"cLevel"});
    world.advance(0.6);
    EXPECT_EQ(vc_test::runningProbe(), 8);
}

TEST_F(MakeUpTest, TheAutoplayerPutsOnAnItemOfEachCategoryAndLeaves) {
    vc_test::ProbeCatalog probes;
    MakeUpAutoplayer player;
    std::vector<stage::RefPtr<stage::Sprite>> targets;
    // The references keep the target sprites alive after the scene has been replaced, so their
    // visibility can still be read at the end.
    for (int c = 0; c < MakeUp::kCategoryCount; ++c) targets.emplace_back(grid().targetOf(c));
    // The run is complete when probe 8 is running, the same level that next stores, so the player
    // has to leave the scene as well as dress the princess.
    vc_test::autoplay(
        world, scene, player, [] { return vc_test::runningProbe() == 8; }, 60, entered);
    EXPECT_FALSE(player.failed()) << player.finishedBecause();
    EXPECT_EQ(vc_test::runningProbe(), 8);
    for (const auto& target : targets) EXPECT_TRUE(target->isVisible()) << target->getName();
}

}  // namespace
