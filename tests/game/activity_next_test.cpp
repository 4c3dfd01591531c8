// Every activity's next button towards an activity that cannot be made (a
// damaged pack, here a stand-in whose scene is null): the activity stays and
// keeps answering. Activities join as they are built.
#include <gtest/gtest.h>

#include <string>

#include "app/SceneCatalog.h"
#include "game/support/flow_support.h"
#include "game/support/probe_activities.h"
#include "scenes/activities/ActivityLauncher.h"
#include "scenes/activities/ActivityTable.h"
#include "stage/director/director.h"
#include "stage/testing/world.h"

namespace {

using stage::testing::World;

// The control showing `picture` on the scene's layers (the skeleton's home and next buttons).
stage::Node* controlShowing(stage::Scene* scene, const std::string& picture) {
    for (stage::Node* layer : scene->getChildren())
        if (stage::Node* control = vc_test::controlShowing(layer, picture)) return control;
    return nullptr;
}

// Taps `node` every half second until `done` holds (guided scenes refuse taps
// while a sequence runs); false when `limit` seconds pass first.
template <class Done> bool tapUntil(World& world, stage::Node* node, double limit, Done done) {
    const double end = world.time() + limit;
    while (!done()) {
        if (world.time() >= end) return false;
        world.tapNode(node);
        world.advance(0.5);
    }
    return true;
}

class ActivityNext : public ::testing::TestWithParam<int> {
protected:
    World world;
    vc_test::GameSearchPaths paths;
};

TEST_P(ActivityNext, TowardsAnActivityThatCannotBeMadeKeepsTheActivityAnswering) {
    const int index = GetParam();
    const activity::ActivityInfo* info = activity::activityInfo(index);
    ASSERT_NE(info, nullptr);
    if (!info->isBuilt()) GTEST_SKIP() << "activity " << index << " is not built";
    world.settings().setIntegerForKey("cLevel", index);
    stage::Scene* scene = info->createScene();
    ASSERT_NE(scene, nullptr);
    stage::Director::getInstance()->runWithScene(scene);
    stage::Node* next = controlShowing(scene, "next_btn.png");
    stage::Node* home = controlShowing(scene, "home.png");
    ASSERT_NE(next, nullptr);
    ASSERT_NE(home, nullptr);

    {
        activity::CatalogOverride nextCannotBeMade(vc_test::probeRows({}, {info->nextIndex}));
        ASSERT_TRUE(tapUntil(world, next, 60, [&] { return world.logged("runScene: no scene to run"); }));
        world.advance(0.6);
        EXPECT_EQ(world.scene(), scene);
        EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), index);
    }
    EXPECT_TRUE(tapUntil(world, home, 30, [] { return vc_test::runningSceneName() == "GamePlaySceneSelection"; }));
}

INSTANTIATE_TEST_SUITE_P(Activities, ActivityNext, ::testing::Range(0, activity::kActivityCount - 1),
                         [](const auto& test) { return activity::activityInfo(test.param)->className; });

}  // namespace
