/*
 * Starts the game through its start hook and launch callback, then follows the scenes from Policy
 * through Splash to MainMenu on the simulated clock. The launched tests check when each scene,
 * animation and sound begins, and that settings left by an earlier run are reset. The others run
 * Splash directly, to see that repeated requests to leave count once and that it still moves on
 * with no assets. Times are compared within a frame, since scene changes are only seen step by
 * step.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/StartHook.h"
#include "game/support/flow_support.h"
#include "game/support/temp_assets.h"
#include "scenes/flow/MainMenu.h"
#include "scenes/flow/Splash.h"
#include "stage/director/application.h"
#include "stage/director/director.h"
#include "stage/io/file_utils.h"
#include "stage/storage/settings.h"
#include "stage/testing/world.h"

namespace {

using stage::Director;
using stage::testing::World;
using vc_test::runningSceneName;
using vc_test::stepUntilScene;

constexpr const char* kJingle = "allPubSounds/Brightloom.mp3";

// The game as the platform starts it: start hook, then launch.
class LaunchedGame : public ::testing::Test {
protected:
    // The search paths sit in a shared singleton, so they are emptied before and after each test
    // to keep one test's paths out of the next.
    void SetUp() override { stage::FileUtils::getInstance()->setSearchPaths({}); }
    void TearDown() override {
        // The fixture's world is still alive here, since members are destroyed after TearDown.
        // Deleting a null pointer does nothing, so this also holds if no application was created.
        delete stage::Application::getInstance();
        stage::FileUtils::getInstance()->setSearchPaths({});
    }
    void launch() {
        velvetcrestStart();
        // The hook has to run first, because the application is fetched right after it. A failure
        // here leaves only launch, not the calling test.
        ASSERT_NE(stage::Application::getInstance(), nullptr);
        stage::Application::getInstance()->applicationDidFinishLaunching();
    }
    double frame() const { return world.frame(); }

    World world;
};

class StartMarks : public LaunchedGame, public ::testing::WithParamInterface<bool> {};

TEST_P(StartMarks, PolicySplashAndMainMenuFollowOnTheirMarks) {
    const bool soundOn = GetParam();
    launch();
    EXPECT_EQ(runningSceneName(), "Policy");
    if (!soundOn) {
        // The player turns the sound off before the splash reads it (the launch turned it on).
        world.advance(0.2);
        world.settings().setBoolForKey("soundState", false);
    }

    const double splashAt = stepUntilScene(world, "Splash", 1.0);
    EXPECT_NEAR(splashAt, 0.4, frame());
    Splash* splash = world.layer<Splash>();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->isMusicOn(), soundOn);
    ASSERT_NE(splash->getSplashTimeline(), nullptr);
    ASSERT_NE(splash->getPodiumParticle(), nullptr);

    // Until the fade from Policy is over, the logo waits on frame 0 and the podium is quiet.
    world.advance(0.5 - 2 * frame());
    // This is two frames before the 0.5 s mark. The three frames added next land one frame past
    // it, so the start of the logo is caught between the two checks.
    EXPECT_FALSE(splash->getSplashTimeline()->isPlaying());
    EXPECT_EQ(splash->getSplashTimeline()->getCurrentFrame(), 0);
    EXPECT_EQ(splash->getSplashTimeline()->getCurrentAnimationName(), "");
    world.advance(3 * frame());
    EXPECT_EQ(splash->getSplashTimeline()->getCurrentAnimationName(), "timeLineSN");
    EXPECT_TRUE(splash->getSplashTimeline()->isPlaying());
    EXPECT_FALSE(splash->getPodiumParticle()->isActive());

    // Advancing to an absolute time, 1.5 s and a frame after the splash began, keeps the earlier
    // small advances from adding up to an error.
    world.advance(splashAt + 1.5 + frame() - world.time());
    EXPECT_TRUE(splash->getPodiumParticle()->isActive());
    EXPECT_GT(splash->getPodiumParticle()->getParticleCount(), 0u);

    const double menuAt = stepUntilScene(world, "MainMenu", 7.0);
    ASSERT_GT(menuAt, 0);
    EXPECT_NEAR(menuAt - splashAt, 6.0, frame());

    const std::vector<double> jingles = vc_test::effectTimes(world, kJingle);
    // One jingle is expected with the sound off as well, so the parameter changes isMusicOn but
    // not this list. The size check also guards the index below.
    ASSERT_EQ(jingles.size(), 1u);
    EXPECT_NEAR(jingles[0] - splashAt, 1.5, frame());

    const std::vector<std::string> lines = world.logLines();
    std::vector<std::string> policy;
    // Only lines that begin with the word are kept, so other log output may come between them.
    // Their order, number and trailing spaces must match exactly.
    for (const std::string& line : lines)
        if (line.rfind("policy", 0) == 0) policy.push_back(line);
    EXPECT_EQ(policy, (std::vector<std::string>{"policy1 ", "policy2 ", "policy3 ", "policy4 ", "policy5 "}));
}

INSTANTIATE_TEST_SUITE_P(SoundOnAndOff, StartMarks, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "soundOn" : "soundOff"; });

TEST_F(LaunchedGame, SplashForgetsThePromotionOfTheLastRun) {
    stage::Settings& settings = world.settings();
    const char* const strings[] = {"rulesMetaResponce", "rulesExitMetaResponce", "exitImagePath", "adImagePath",
                                   "newImagePath"};
    for (const char* key : strings) settings.setStringForKey(key, "from the last run");
    settings.setBoolForKey("laodingImages", false);
    settings.setBoolForKey("downloadAdImageComplete", true);
    settings.setBoolForKey("downloadExitImageComplete", true);
    settings.setBoolForKey("downloadThumbImageComplete", true);

    // The stale values have to be stored before the launch, so that the game finds them when it
    // starts.
    launch();
    ASSERT_GT(stepUntilScene(world, "Splash", 1.0), 0);
    // The fallback differs from the expected value here and in the checks below, so a key that was
    // merely removed fails too.
    for (const char* key : strings) EXPECT_EQ(settings.getStringForKey(key, "unset"), "NULL") << key;
    EXPECT_TRUE(settings.getBoolForKey("laodingImages", false));
    EXPECT_FALSE(settings.getBoolForKey("downloadAdImageComplete", true));
    EXPECT_FALSE(settings.getBoolForKey("downloadExitImageComplete", true));
    EXPECT_FALSE(settings.getBoolForKey("downloadThumbImageComplete", true));
}

class SplashAlone : public ::testing::Test {
protected:
    World world;
    vc_test::GameSearchPaths paths;
};

TEST_F(SplashAlone, OnlyTheFirstLoadNextSceneCounts) {
    Splash* splash = vc_test::runFirst<Splash>(world, Splash::createScene());
    ASSERT_NE(splash, nullptr);
    // Half a second before the splash would leave by itself at its 5.0 s mark.
    world.advance(4.5);
    const double firstCall = world.time();
    splash->loadNextScene();
    EXPECT_TRUE(splash->isLeavingSplash());
    world.advance(0.3);
    // If this call at 4.8 s counted, the menu would come at about 5.8 s instead of 5.5 s.
    splash->loadNextScene();

    const double menuAt = stepUntilScene(world, "MainMenu", 2.0);
    ASSERT_GT(menuAt, 0);
    EXPECT_NEAR(menuAt - firstCall, 1.0, world.frame());
    stage::Scene* menu = Director::getInstance()->getRunningScene();

    // Neither the second call nor the 5.0 s mark asks for another main menu.
    world.advance(3.0);
    // The same pointer after 3 s more shows that no second menu replaced the first.
    EXPECT_EQ(Director::getInstance()->getRunningScene(), menu);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
}

TEST(SplashWithoutItsLogo, StillOpensTheMainMenuOnTime) {
    // Declared before the world so that the folder outlives it.
    vc_test::TempAssets empty;
    World world(stage::testing::WorldOptions{.resourceRoot = empty.root()});
    Splash* splash = vc_test::runFirst<Splash>(world, Splash::createScene());
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->getSplashNode(), nullptr);
    const double menuAt = stepUntilScene(world, "MainMenu", 7.0);
    // The 5.0 s mark plus the 1.0 s change of scene, the same as with the logo present.
    EXPECT_NEAR(menuAt, 6.0, world.frame());
    EXPECT_NE(world.layer<MainMenu>(), nullptr);
}

}  // namespace
