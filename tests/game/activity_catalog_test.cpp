// One row registers an activity: the launcher, the scene catalog and the
// asset catalog take it from the activity catalog; the dev kit's autoplay
// registry finds the autoplayer of the row's scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/SceneCatalog.h"
#include "autoplay/ActivityAutoplayers.h"
#include "autoplay/AutoplayRegistry.h"
#include "autoplay/SceneIdentity.h"
#include "base/AssetRequirements.h"
#include "game/support/flow_support.h"
#include "game/support/probe_activities.h"
#include "scenes/activities/ActivityCatalog.h"
#include "scenes/activities/ActivityLauncher.h"
#include "stage/testing/world.h"

namespace {

using stage::testing::World;

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Goes by exact scene name and stops at the first match, so one entry is enough and a scene with
// no entry gives false.
bool hasRequirements(const std::string& scene) {
    for (const AssetRequirements& r : allAssetRequirements())
        if (r.scene == scene) return true;
    return false;
}

TEST(ActivityRegistration, EveryBuiltRowIsASceneWithRequirementsAndAnAutoplayer) {
    World world;
    vc_test::GameSearchPaths paths;
    int built = 0;
    for (const activity::ActivityInfo& row : activity::gameActivities()) {
        SCOPED_TRACE(row.className);
        // Each of the four lookups is compared with isBuilt() and not with true, so the checks
        // work both ways: a built row must be found in all four places, and an unbuilt one must be
        // absent from all four.
        EXPECT_EQ(isActivityAvailable(row.index), row.isBuilt());
        EXPECT_EQ(contains(sceneNames(), row.className), row.isBuilt());
        EXPECT_EQ(hasAutoplayer(row.className), row.isBuilt());
        EXPECT_EQ(hasRequirements(row.className), row.isBuilt());
        // For an unbuilt row the absence checked above is the whole test; there is no autoplayer
        // or scene to make from it.
        if (!row.isBuilt()) continue;
        ++built;
        EXPECT_NE(makeAutoplayer(row.className), nullptr);
        stage::RefPtr<stage::Scene> scene(createSceneByName(row.className));
        // Fatal, because the next line reads the scene's name from this pointer. A failure here
        // ends the whole test, so later rows go unchecked.
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(sceneNameOf(scene.get()), row.className);
    }
    // Every index of the game's sequence, 0 … 9, is an activity.
    EXPECT_EQ(built, activity::kActivityCount);
    // The count alone would also come out right if one index appeared twice and another were
    // missing, so each index is asked for by itself.
    for (int index = 0; index < activity::kActivityCount; ++index) EXPECT_TRUE(isActivityAvailable(index)) << index;
}

TEST(ActivityRegistration, EveryAutoplayerRowPlaysABuiltActivityOfTheGame) {
    for (const ActivityAutoplayerRow& autoplayer : activityAutoplayers()) {
        // Kept in a local so that begin, end and the iterator found all belong to the same object.
        const auto rows = activity::gameActivities();
        // The two tables are joined on the scene's create function, not on a class name, so
        // renaming a row does not break the link.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const activity::ActivityInfo& r) {
            return r.createScene == autoplayer.createScene;
        });
        // Must be fatal: the next line dereferences the iterator.
        ASSERT_NE(row, rows.end()) << "an autoplayer row whose scene is in no row of the game's table";
        EXPECT_EQ(autoplayerOf(*row), autoplayer.make) << row->className;
    }
}

// After crown making (index 9) comes no activity, nor before hair wish.
TEST(ActivityRegistration, AnIndexOutsideTheTableIsNotAvailable) {
    World world;
    vc_test::GameSearchPaths paths;
    // The index just before the first row and the two just past the last.
    for (int index : {-1, activity::kActivityCount, activity::kActivityCount + 1}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(isActivityAvailable(index));
        EXPECT_EQ(activitySceneName(index), "");
        EXPECT_EQ(createActivityScene(index), nullptr);
        // The message carries the index, so a line logged for an earlier index of the loop cannot
        // satisfy this one.
        EXPECT_TRUE(world.logged("activity " + std::to_string(index) + " is not available"));
    }
}

TEST(ActivityRegistration, OneRowMakesAnActivityEverywhereUntilTheOverrideGoes) {
    World world;
    // Both values are read before the override exists, to be compared again once it has gone; the
    // test therefore holds whether or not the game has built activity 4.
    const std::string gameName = activitySceneName(4);
    const bool gameHasIt = isActivityAvailable(4);
    {
        activity::ActivityInfo row;
        row.index = 4;
        row.className = "ProbeStyle";
        // The template argument is the number runningProbe() reports below, which shows that this
        // row's scene is the one running.
        row.createScene = &vc_test::ProbeActivity::createScene<4>;
        // Stands in for the whole catalog, not just row 4: index 0 becomes unavailable as well. It
        // lasts until the closing brace of this block, so every check of the probe row has to stay
        // inside.
        activity::CatalogOverride only({row});
        EXPECT_TRUE(isActivityAvailable(4));
        EXPECT_FALSE(isActivityAvailable(0));
        EXPECT_EQ(activitySceneName(4), "ProbeStyle");
        EXPECT_EQ(activityIndexOf("ProbeStyle"), 4);
        EXPECT_EQ(activityIndexOf("GamePlaySceneHairWish"), -1);
        EXPECT_TRUE(contains(sceneNames(), "ProbeStyle"));
        EXPECT_FALSE(contains(sceneNames(), "GamePlaySceneHairWish"));
        // Its scene has no autoplayer, and the game's activity that is not in the catalog has none either.
        EXPECT_FALSE(hasAutoplayer("ProbeStyle"));
        EXPECT_FALSE(hasAutoplayer("GamePlaySceneHairWish"));
        EXPECT_FALSE(contains(autoplayerNames(), "GamePlaySceneHairWish"));

        stage::Director::getInstance()->runWithScene(createSceneByName("ProbeStyle"));
        EXPECT_EQ(vc_test::runningProbe(), 4);
        stage::RefPtr<stage::Scene> launched(createActivityScene(4));
        ASSERT_NE(launched, nullptr);
        EXPECT_EQ(createActivityScene(0), nullptr);
        EXPECT_TRUE(world.logged("activity 0 is not available"));
    }
    // The override was destroyed at the brace above, so these lookups must give the game's own
    // rows again.
    EXPECT_EQ(activitySceneName(4), gameName);
    EXPECT_EQ(isActivityAvailable(4), gameHasIt);
    EXPECT_TRUE(hasAutoplayer("GamePlaySceneHairWish"));
    EXPECT_TRUE(isActivityAvailable(0));
}

}  // namespace
