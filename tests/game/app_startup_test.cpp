/*
 * Checks what launching the application does to the view, the search paths, the settings and the
 * first scene, and how going to the background and back acts on sound and game time. The fixture
 * writes small asset files, builds a world on them, and start() runs the hook that makes the
 * application object. The launch tests first put the engine into a state unlike the expected one,
 * so that a value left untouched shows up as a failure. The background tests launch first and then
 * drive the world through the two switches.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/StartHook.h"
#include "scenes/flow/Policy.h"
#include "stage/audio/audio_engine.h"
#include "stage/director/application.h"
#include "stage/director/director.h"
#include "stage/director/view.h"
#include "stage/io/file_utils.h"
#include "stage/platform/log.h"
#include "stage/storage/settings.h"
#include "stage/testing/world.h"
#include "game/support/temp_assets.h"

namespace {

using stage::Director;
using stage::FileUtils;
using stage::Settings;

// The asset folder is declared before the world and so is destroyed after it. The world is
// optional because it can only be built once the folder's files and root are there.
class AppStartup : public ::testing::Test {
protected:
    void SetUp() override {
        // The same file name holds different text in two folders, so reading it by its bare name
        // tells which search path was tried first.
        assets.text("misc/dup.txt", "misc");
        assets.text("sounds/dup.txt", "sounds");
        world.emplace(stage::testing::WorldOptions{.screen = {720, 1280}, .resourceRoot = assets.root()});
        FileUtils::getInstance()->setSearchPaths({});
    }
    void TearDown() override {
        // The application made by start() is deleted here while the world still stands; the search
        // paths are global and are emptied so that the next test starts without them.
        delete stage::Application::getInstance();
        FileUtils::getInstance()->setSearchPaths({});
        world.reset();
    }
    stage::Application* start() {
        velvetcrestStart();
        return stage::Application::getInstance();
    }

    vc_test::TempAssets assets;
    std::optional<stage::testing::World> world;
};

TEST_F(AppStartup, StartHookLogsUnderMainAndMakesTheApplication) {
    std::vector<std::string> tags;
    const int sink = stage::Log::addSink([&](const stage::LogLine& line) { tags.push_back(line.tag); });
    stage::Application* app = start();
    // The sink writes into a local vector, so it goes before the first ASSERT, which could leave
    // the test early.
    stage::Log::removeSink(sink);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(tags, std::vector<std::string>{"main"});

    // Zeroing the attributes first proves that the values read below come from
    // initSurfaceAttributes.
    stage::Application::setSurfaceAttributes({0, 0, 0, 0, 0, 0});
    app->initSurfaceAttributes();
    const stage::SurfaceAttributes a = stage::Application::getSurfaceAttributes();
    EXPECT_EQ((std::vector<int>{a.red, a.green, a.blue, a.alpha, a.depth, a.stencil}),
              (std::vector<int>{8, 8, 8, 8, 24, 8}));
}

TEST_F(AppStartup, LaunchConfiguresTheViewAndRunsPolicyWithTheSearchPathsInOrder) {
    Settings& settings = world->settings();
    // What a previous run may have left behind.
    settings.setBoolForKey("isAdLoaded", true);
    settings.setBoolForKey("soundState", false);
    settings.setBoolForKey("touchState", false);
    settings.setBoolForKey("scaleY", true);
    settings.setIntegerForKey("adData", 90);
    settings.setIntegerForKey("useCase", 3);
    Director* director = Director::getInstance();
    // All three differ from what launch must set: statistics on instead of off, 1/60 instead of
    // 1/30, and 320 x 480 instead of 640 x 960.
    director->setDisplayStats(true);
    director->setAnimationInterval(1.0 / 60);
    director->getView()->setDesignResolutionSize(320, 480, stage::ResolutionPolicy::EXACT_FIT);

    stage::Application* app = start();
    EXPECT_TRUE(app->applicationDidFinishLaunching());
    world->step();

    EXPECT_NE(world->layer<Policy>(), nullptr);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
    EXPECT_EQ(director->getView()->getDesignResolutionSize(), stage::Size(640, 960));

    const std::string root = assets.root();
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(),
              (std::vector<std::string>{root, root + "Armatures/", root + "misc/", root + "scenes/", root + "sounds/",
                                        root + "starsPop/", root + "promotion/"}));
    // Both misc/ and sounds/ hold dup.txt; misc/ stands earlier in the list, so its text is the
    // one found.
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile("dup.txt"), "misc");

    const std::vector<std::string> lines = world->logLines();
    std::vector<std::string> policyLines;
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a prefix test.
    for (const std::string& line : lines)
        if (line.rfind("policy", 0) == 0) policyLines.push_back(line);
    // The first scene runs without a transition: its entry-finished step (policy4, policy5) comes at once.
    EXPECT_EQ(policyLines, (std::vector<std::string>{"policy1 ", "policy2 ", "policy3 ", "policy4 ", "policy5 "}));

    // Each read from here on passes a default that differs from the expected value, so a key that
    // launch failed to write fails the check instead of passing by its default.
    EXPECT_FALSE(settings.getBoolForKey("isAdLoaded", true));
    EXPECT_FALSE(settings.getBoolForKey("scaleY", true));
    EXPECT_EQ(settings.getIntegerForKey("adData", -1), 0);
    EXPECT_TRUE(settings.getBoolForKey("soundState", false));
    EXPECT_TRUE(settings.getBoolForKey("effectState", false));
    EXPECT_TRUE(settings.getBoolForKey("firstStart", false));
    EXPECT_TRUE(settings.getBoolForKey("touchState", false));
    EXPECT_FALSE(settings.getBoolForKey("bannerAllowed", true));
    EXPECT_EQ(settings.getIntegerForKey("useCase", -1), 2);
    EXPECT_EQ(settings.getIntegerForKey("load", -1), 5);
    EXPECT_EQ(settings.getIntegerForKey("show", -1), 1);
}

TEST_F(AppStartup, LaunchKeepsAViewTheEngineAlreadyHas) {
    Director* director = Director::getInstance();
    stage::View* existing = director->getView();
    ASSERT_NE(existing, nullptr);
    start()->applicationDidFinishLaunching();
    EXPECT_EQ(director->getView(), existing);
    // This is the screen size given to the world in SetUp: launch sets the design resolution but
    // leaves the frame as it was.
    EXPECT_EQ(director->getView()->getFrameSize(), stage::Size(720, 1280));
    EXPECT_NE(director->getRunningScene(), nullptr);
}

TEST_F(AppStartup, LaunchWithoutAViewMakesOneCalledThisGame) {
    Director* director = Director::getInstance();
    // The world comes with a view, so it has to be taken away to reach the branch that makes one.
    director->setView(nullptr);
    start()->applicationDidFinishLaunching();
    ASSERT_NE(director->getView(), nullptr);
    EXPECT_EQ(director->getView()->getTitle(), "thisGame");
    EXPECT_EQ(director->getView()->getDesignResolutionSize(), stage::Size(640, 960));
    EXPECT_NE(director->getRunningScene(), nullptr);
}

// Calls on the audio engine since the last clear, by name.
std::vector<std::string> audioCalls(const stage::testing::World& world) {
    std::vector<std::string> calls;
    for (const stage::AudioEvent& e : world.audio()) calls.push_back(e.call);
    return calls;
}

TEST_F(AppStartup, BackgroundSilencesTheGameAndForegroundBringsItsSoundBack) {
    stage::Application* app = start();
    app->applicationDidFinishLaunching();
    world->step();
    // Drops whatever launch and the first scene did with the audio, so the exact lists below hold
    // only the calls of the switch itself.
    world->clearAudio();
    world->enterBackground();
    EXPECT_EQ(audioCalls(*world), (std::vector<std::string>{"pauseBackgroundMusic", "pauseAllEffects"}));
    world->clearAudio();
    world->enterBackground();  // a second one in a row is no trip
    EXPECT_TRUE(audioCalls(*world).empty());
    world->enterForeground();
    EXPECT_EQ(audioCalls(*world), (std::vector<std::string>{"resumeBackgroundMusic", "resumeAllEffects"}));
}

TEST_F(AppStartup, BackgroundAndBackChangeNeitherTheSceneNorTheSettings) {
    stage::Application* app = start();
    app->applicationDidFinishLaunching();
    world->step(3);
    Director* director = Director::getInstance();
    stage::Scene* scene = director->getRunningScene();
    ASSERT_NE(scene, nullptr);

    int writes = 0;
    // Counts each write to the settings, even one that stores the value already there. The
    // observer holds a reference to a local and the world lives on until TearDown, so it is taken
    // off at the end.
    world->settings().setWriteObserver([&](const std::string&, const Settings::Value&) { ++writes; });
    world->enterBackground();
    EXPECT_FALSE(director->isAnimating());
    const double frozen = world->time();
    world->step(30);
    // An exact comparison is right here: thirty steps in the background must add no game time, not
    // merely little.
    EXPECT_EQ(world->time(), frozen);

    world->enterForeground();
    EXPECT_TRUE(director->isAnimating());
    // Only six steps count towards that limit, three before the background and three after, as the
    // thirty between them add no time.
    world->step(3);  // still before Policy hands over to Splash (0.4 s)
    EXPECT_GT(world->time(), frozen);
    EXPECT_EQ(director->getRunningScene(), scene);
    EXPECT_EQ(writes, 0);
    world->settings().setWriteObserver(nullptr);
}

}  // namespace
