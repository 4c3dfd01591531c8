/*
 * Runs the photo scene in a simulated World and checks what it shows and how its two buttons
 * react. Most cases first put a picture into the world's writable folder, then start the scene and
 * compare the sprite's box with the 640 by 960 window. Other cases leave the picture out, damage
 * it, or take away the resources as well. The button cases share a fixture that stores level 3
 * beforehand, so a changed or untouched "cLevel" shows which path a tap took. Files and settings
 * have to be in place before the scene is created.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/SceneCatalog.h"
#include "game/support/flow_support.h"
#include "game/support/temp_assets.h"
#include "game/support/probe_activities.h"
#include "scenes/activities/ActivityLauncher.h"
#include "scenes/flow/GamePlaySceneSnapShot.h"
#include "stage/storage/settings.h"
#include "stage/testing/world.h"
#include "stage/ui/menu.h"

namespace {

using stage::testing::World;
using stage::testing::WorldOptions;

constexpr const char* kPhoto = "GalleryImageName.png";

WorldOptions onScreen(stage::Size screen) {
    WorldOptions options;
    options.screen = screen;
    return options;
}

// The capture a photo step would have written: the screen's size in pixels.
void writePhoto(const World& world) {
    // The picture is drawn in a temporary folder and then copied, so the writable folder receives
    // just the finished file. copy_file without options throws if the target exists, so call this
    // once per writable folder.
    vc_test::TempAssets shot;
    const int w = int(world.options().screen.width), h = int(world.options().screen.height);
    shot.picture(kPhoto, w, h, [](int x, int y) {
        // The modulo keeps the colour within one byte on screens wider than 256: x = 300 gives red
        // 44.
        return stage::Color4B{std::uint8_t(x % 256), std::uint8_t(y % 256), 128, 255};
    });
    std::filesystem::copy_file(shot.root() + kPhoto, world.writablePath() + kPhoto);
}

// The ASSERT leaves only this helper, not the calling test, so a caller that goes on to use the
// photo needs its own null check.
void expectCoversTheWindow(const stage::Sprite* photo) {
    ASSERT_NE(photo, nullptr);
    const stage::Rect box = photo->getBoundingBox();
    // The tolerance absorbs float rounding: 720 times the scale 640/720 need not come out as
    // exactly 640.
    EXPECT_NEAR(box.getMinX(), 0, 1e-3);
    EXPECT_NEAR(box.getMinY(), 0, 1e-3);
    EXPECT_NEAR(box.getMaxX(), 640, 1e-3);
    EXPECT_NEAR(box.getMaxY(), 960, 1e-3);
}

struct ScreenCase {
    int width, height;
    stage::Size size() const { return stage::Size(float(width), float(height)); }
};

// Lets gtest print a failing case as 720x1280 instead of raw bytes.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class SnapShotScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(SnapShotScreens, ThePhotoCoversTheWindowWhateverTheScreen) {
    const stage::Size screen = GetParam().size();
    World world(onScreen(screen));
    vc_test::GameSearchPaths paths;
    writePhoto(world);

    auto* scene = vc_test::runFirst<GamePlaySceneSnapShot>(world, GamePlaySceneSnapShot::createScene());
    ASSERT_NE(scene, nullptr);
    stage::Sprite* photo = scene->getPhotoSprite();
    ASSERT_NE(photo, nullptr);
    ASSERT_NE(photo->getTexture(), nullptr);
    // The sprite keeps the picture's own size, and the scale alone does the fitting. Width and
    // height scale separately: 720x1280 gives 640/720 = 0.889 across and 960/1280 = 0.75 down, so
    // the photo is stretched rather than cropped.
    EXPECT_EQ(photo->getContentSize(), screen);
    EXPECT_FLOAT_EQ(photo->getScaleX(), 640 / screen.width);
    EXPECT_FLOAT_EQ(photo->getScaleY(), 960 / screen.height);
    expectCoversTheWindow(photo);
    EXPECT_EQ(photo->getLocalZOrder(), 0);
    // The menu must have the higher order, or the full-window photo would be drawn over the
    // buttons.
    EXPECT_LT(photo->getLocalZOrder(), scene->getPhotoMenu()->getLocalZOrder());
}

// 640x960 is the case where both scales are 1; the others shrink the picture by different amounts
// on each axis.
INSTANTIATE_TEST_SUITE_P(Screens, SnapShotScreens,
                         ::testing::Values(ScreenCase{720, 1280}, ScreenCase{768, 1024}, ScreenCase{640, 960},
                                           ScreenCase{1080, 2340}),
                         [](const ::testing::TestParamInfo<ScreenCase>& p) {
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

struct MissingPhoto {
    const char* name;
    const char* content;  // null: no file at all
};

void PrintTo(const MissingPhoto& c, std::ostream* os) { *os << c.name; }

class SnapShotWithoutPhoto : public ::testing::TestWithParam<MissingPhoto> {};

TEST_P(SnapShotWithoutPhoto, AStandInPictureCoversTheWindow) {
    World world(onScreen({720, 1280}));
    vc_test::GameSearchPaths paths;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the scene can open it.
    if (GetParam().content) std::ofstream(world.writablePath() + kPhoto) << GetParam().content;

    auto* scene = vc_test::runFirst<GamePlaySceneSnapShot>(world, GamePlaySceneSnapShot::createScene());
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getPhotoSprite(), nullptr);
    EXPECT_NE(scene->getPhotoSprite()->getTexture(), nullptr);
    expectCoversTheWindow(scene->getPhotoSprite());
    EXPECT_TRUE(world.logged("showing the placeholder"));
    // A second later the scene must still be running: a missing photo may not end it.
    world.advance(1.0);
    EXPECT_EQ(vc_test::runningSceneName(), "GamePlaySceneSnapShot");
}

INSTANTIATE_TEST_SUITE_P(Photos, SnapShotWithoutPhoto,
                         ::testing::Values(MissingPhoto{"noFile", nullptr},
                                           MissingPhoto{"damagedFile", "not a picture"}),
                         [](const ::testing::TestParamInfo<MissingPhoto>& p) { return p.param.name; });

TEST(SnapShotWithoutAnyPicture, ShowsAnEmptySpriteOfTheWindowsSize) {
    vc_test::TempAssets empty;
    World world(WorldOptions{.screen = {720, 1280}, .resourceRoot = empty.root()});
    auto* scene = vc_test::runFirst<GamePlaySceneSnapShot>(world, GamePlaySceneSnapShot::createScene());
    ASSERT_NE(scene, nullptr);
    expectCoversTheWindow(scene->getPhotoSprite());
}

class SnapShotButtons : public ::testing::Test {
protected:
    void SetUp() override {
        writePhoto(world);
        // Level 3 is a marker: going home must leave it, while a successful replay overwrites it
        // with 9.
        world.settings().setIntegerForKey("cLevel", 3);
        scene = vc_test::runFirst<GamePlaySceneSnapShot>(world, GamePlaySceneSnapShot::createScene());
        ASSERT_NE(scene, nullptr);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use these pointers
        // unchecked.
        ASSERT_NE(scene->getHomeItem(), nullptr);
        ASSERT_NE(scene->getReplayItem(), nullptr);
    }
    int storedLevel() const { return world.settings().getIntegerForKey("cLevel", -1); }

    World world{onScreen({720, 1280})};
    vc_test::GameSearchPaths paths;
    // Replay leads to a stand-in of crown making, whatever this build has.
    vc_test::ProbeCatalog probes;
    GamePlaySceneSnapShot* scene = nullptr;
};

TEST_F(SnapShotButtons, HomeAndReplayPulseApartFromEachOther) {
    stage::MenuItemImage* items[] = {scene->getHomeItem(), scene->getReplayItem()};
    EXPECT_EQ(items[0]->getPosition(), stage::Vec2(84, 220));
    EXPECT_EQ(items[1]->getPosition(), stage::Vec2(84, 80));
    EXPECT_FALSE(items[0]->getBoundingBox().intersectsRect(items[1]->getBoundingBox()));
    // Wait 0.3 s, grow to 1.1 in 0.3 s, wait, shrink back: large at 0.6 s, back to 1 at 1.2 s.
    world.advance(0.6 + world.frame());
    for (stage::MenuItemImage* item : items) EXPECT_NEAR(item->getScale(), 1.1f, 0.01f);
    // The extra frame from the first advance carries over, so this check falls one frame after 1.2
    // s.
    world.advance(0.6);
    for (stage::MenuItemImage* item : items) EXPECT_NEAR(item->getScale(), 1.0f, 0.01f);
}

TEST_F(SnapShotButtons, HomeDisablesItselfAndReturnsToTheMainMenu) {
    world.tapNode(scene->getHomeItem());
    EXPECT_FALSE(scene->getHomeItem()->isEnabled());
    EXPECT_TRUE(scene->getReplayItem()->isEnabled());
    EXPECT_EQ(vc_test::effectTimes(world, "sounds/selection.mp3").size(), 1u);
    // Every listener is gone: replay cannot fire during the fade.
    world.tapNode(scene->getReplayItem());
    // A replay tap that got through would have disabled the item, so its being enabled shows the
    // tap was ignored.
    EXPECT_TRUE(scene->getReplayItem()->isEnabled());
    EXPECT_GE(vc_test::stepUntilScene(world, "MainMenu", 0.1), 0);
    EXPECT_EQ(storedLevel(), 3);
}

TEST_F(SnapShotButtons, ReplayDisablesItselfStoresCrownMakingAndStartsIt) {
    world.tapNode(scene->getReplayItem());
    EXPECT_FALSE(scene->getReplayItem()->isEnabled());
    EXPECT_TRUE(scene->getHomeItem()->isEnabled());
    EXPECT_EQ(storedLevel(), 9);
    EXPECT_EQ(vc_test::effectTimes(world, "sounds/selection.mp3").size(), 2u);
    world.tapNode(scene->getHomeItem());
    EXPECT_TRUE(scene->getHomeItem()->isEnabled());
    world.advance(0.6);
    EXPECT_EQ(vc_test::runningProbe(), 9);
}

TEST_F(SnapShotButtons, WithoutCrownMakingInTheBuildThePhotoStaysAndAnswers) {
    // This override leaves activity 9 out of the catalogue until the test ends. The refusal must
    // come before anything is changed: replay stays enabled, level 3 stays stored and home still
    // works.
    activity::CatalogOverride withoutCrownMaking(vc_test::probeRows({9}));
    world.tapNode(scene->getReplayItem());
    EXPECT_TRUE(world.logged("activity 9 is not available"));
    EXPECT_TRUE(scene->getReplayItem()->isEnabled());
    EXPECT_EQ(storedLevel(), 3);
    world.tapNode(scene->getHomeItem());
    EXPECT_GE(vc_test::stepUntilScene(world, "MainMenu", 0.1), 0);
}

// Crown making built but impossible to make (a damaged pack): the photo
// keeps answering.
TEST_F(SnapShotButtons, AReplayThatCannotStartLeavesThePhotoAnswering) {
    activity::CatalogOverride crownMakingFails(vc_test::probeRows({}, {9}));
    stage::Scene* before = world.scene();

    world.tapNode(scene->getReplayItem());
    EXPECT_TRUE(world.logged("runScene: no scene to run"));
    // A replay that works has reached its probe after the same 0.6 s, so an unchanged scene here
    // means that no late switch is pending.
    world.advance(0.6);
    EXPECT_EQ(world.scene(), before);
    EXPECT_TRUE(scene->getReplayItem()->isEnabled());
    EXPECT_EQ(storedLevel(), 3);
    world.tapNode(scene->getHomeItem());
    EXPECT_GE(vc_test::stepUntilScene(world, "MainMenu", 0.1), 0);
}

}  // namespace
