/*
 * Runs a probe layer in a simulated stage world and checks the touch gate, scene changes and the
 * banner squeeze. The stored settings are the state shared by both sides: the tests write or read
 * keys such as touchState, scaleY and adData around calls on the layer. A world has to exist
 * before the probe runs, and frames must be stepped before a scene change or a host reply shows
 * its effect. Where messages matter, an in-process host records what the layer sends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "host/InProcessHostApp.h"
#include "scenes/flow/Policy.h"
#include "stage/director/director.h"
#include "stage/storage/settings.h"
#include "stage/testing/world.h"
#include "game/support/probe_layer.h"

namespace {

using stage::Director;
using vc_test::ProbeLayer;

class BaseLayers : public ::testing::Test {
protected:
    // The flag is static and outlives the world, so it is reset here, which also runs when an
    // ASSERT leaves the test early.
    void TearDown() override { ProbeLayer::failCreation = false; }
    stage::testing::World world;
};

TEST_F(BaseLayers, TouchGateFollowsEnableAndDisable) {
    ProbeLayer* layer = vc_test::runProbe();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isSceneTouchEnable());
    layer->disableSceneTouch();
    // The default passed in is the opposite of the expected value, so a key that was never written
    // fails the check.
    EXPECT_FALSE(world.settings().getBoolForKey("touchState", true));
    EXPECT_FALSE(layer->isSceneTouchEnable());
    layer->enableSceneTouch();
    EXPECT_TRUE(world.settings().getBoolForKey("touchState", false));
    EXPECT_TRUE(layer->isSceneTouchEnable());
}

TEST_F(BaseLayers, ConstructingTheNextSceneReopensAClosedGate) {
    ProbeLayer* first = vc_test::runProbe();
    ASSERT_NE(first, nullptr);
    first->disableSceneTouch();
    first->runScene(ProbeLayer::createScene());
    // Longer than the half-second fade, so the new scene is the running one afterwards.
    world.advance(0.6);
    ProbeLayer* next = vc_test::probeOf(Director::getInstance()->getRunningScene());
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, first);
    EXPECT_TRUE(next->isSceneTouchEnable());

    // The first scene of a run opens it too.
    next->disableSceneTouch();
    // This scene is created but not run, and the stored flag still turns true: creation itself
    // opens the gate.
    ASSERT_NE(Policy::createScene(), nullptr);
    EXPECT_TRUE(world.settings().getBoolForKey("touchState", false));
}

TEST_F(BaseLayers, AFailedCreationStepGivesNoSceneAndTheCurrentOneStays) {
    ProbeLayer* current = vc_test::runProbe();
    ASSERT_NE(current, nullptr);
    stage::Scene* running = Director::getInstance()->getRunningScene();

    ProbeLayer::failCreation = true;
    // The counter is static and carries over from earlier tests, so the checks compare against its
    // value at this point.
    const int destroyedBefore = ProbeLayer::destroyed;
    EXPECT_EQ(ProbeLayer::create(), nullptr);
    EXPECT_EQ(ProbeLayer::destroyed, destroyedBefore + 1);
    stage::Scene* none = ProbeLayer::createScene();
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(ProbeLayer::destroyed, destroyedBefore + 2);
    EXPECT_TRUE(world.logged("createScene"));

    // A null scene must be logged and start no transition; the full second that follows would
    // outlast a fade if one had begun.
    current->runScene(none);
    EXPECT_TRUE(world.logged("runScene"));
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    world.advance(1.0);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), running);
}

struct SceneChange {
    const char* name;
    // Wraps the operation so that one test body serves both. The probe is passed as Animations*,
    // so it has to derive from that class.
    std::function<void(Animations*, stage::Scene*)> run;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const SceneChange& c, std::ostream* os) { *os << c.name; }

// BaseLayers already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class SceneChangeFade : public BaseLayers, public ::testing::WithParamInterface<SceneChange> {};

TEST_P(SceneChangeFade, FadesForHalfASecond) {
    ProbeLayer* from = vc_test::runProbe();
    ASSERT_NE(from, nullptr);
    world.step();
    stage::Scene* target = ProbeLayer::createScene();
    ProbeLayer* to = vc_test::probeOf(target);
    GetParam().run(from, target);
    world.step();
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    // 0.4 s lies inside the fade; the 0.2 s added below brings the total past 0.5 s.
    world.advance(0.4);
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    world.advance(0.2);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    EXPECT_EQ(Director::getInstance()->getRunningScene(), target);
    ASSERT_GE(to->enteredAt, 0);
    ASSERT_GE(to->entryFinishedAt, 0);
    // Time moves in whole frames, so the measured fade may be off by one frame.
    EXPECT_NEAR(to->entryFinishedAt - to->enteredAt, 0.5, world.frame() + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    BothOperations, SceneChangeFade,
    ::testing::Values(SceneChange{"runScene", [](Animations* a, stage::Scene* s) { a->runScene(s); }},
                      SceneChange{"runWithInterScene",
                                  [](Animations* a, stage::Scene* s) { a->runWithInterScene(s); }}),
    [](const auto& test) { return std::string(test.param.name); });

struct BannerCase {
    const char* name;
    float screenHeight;
    bool scaleY;
    bool bannerAllowed;
    int adData;
    // For an accepted height this is 1 - adData / screenHeight: 100 of 1000 and 96 of 960 both
    // give 0.9.
    float expectedScaleY;
    bool anchoredAtBottom;
    bool remembersLayer;
    std::vector<std::string> sent;  // to the host
};

void PrintTo(const BannerCase& c, std::ostream* os) { *os << c.name; }

class SceneScale : public ::testing::TestWithParam<BannerCase> {};

TEST_P(SceneScale, SqueezesOnlyOnceTheBannerHeightIsKnown) {
    const BannerCase& c = GetParam();
    // Built here and not in a fixture, because the screen height comes from the case.
    stage::testing::World world({.screen = {640, c.screenHeight}, .resourceRoot = {}});
    InProcessHostApp host;
    ProbeLayer* layer = vc_test::runProbe();
    ASSERT_NE(layer, nullptr);
    // Taken before scaling, so cases that must leave the anchor alone are compared with the
    // untouched value.
    const stage::Vec2 anchor = layer->getAnchorPoint();
    world.settings().setBoolForKey("scaleY", c.scaleY);
    world.settings().setBoolForKey("bannerAllowed", c.bannerAllowed);
    world.settings().setIntegerForKey("adData", c.adData);

    layer->setSceneScale(layer);
    EXPECT_FLOAT_EQ(layer->getScaleY(), c.expectedScaleY);
    EXPECT_FLOAT_EQ(layer->getScaleX(), 1.0f);
    EXPECT_EQ(layer->getAnchorPoint(), c.anchoredAtBottom ? stage::Vec2(0, 0) : anchor);
    EXPECT_EQ(layer->getBannerLayer(), c.remembersLayer ? layer : nullptr);
    EXPECT_EQ(host.sentNames(), c.sent);

    layer->stretchBack(layer);
    EXPECT_FLOAT_EQ(layer->getScaleY(), 1.0f);
}

// scaleY decides the path: when false, a banner is requested if bannerAllowed permits; when true,
// showAd is sent even where bannerAllowed is false. Height 0 counts as valid, so the anchor moves
// while the scale stays 1. 501 of 1000 is over half and changes neither.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneScale,
    ::testing::Values(BannerCase{"noBannerAllowed", 960, false, false, 100, 1.0f, false, false, {}},
                      BannerCase{"bannerRequested", 960, false, true, 100, 1.0f, false, true, {"loadAdMobBanner"}},
                      BannerCase{"hundredOfThousandPixels", 1000, true, false, 100, 0.9f, true, false, {"showAd"}},
                      BannerCase{"hundredOfDesignHeight", 960, true, true, 96, 0.9f, true, false, {"showAd"}},
                      BannerCase{"heightZero", 1000, true, true, 0, 1.0f, true, false, {"showAd"}},
                      // A stored height that does not fit (another screen's, a damaged file) squeezes nothing.
                      BannerCase{"storedBeyondHalf", 1000, true, true, 501, 1.0f, false, false, {"showAd"}},
                      BannerCase{"storedNegative", 1000, true, true, -50, 1.0f, false, false, {"showAd"}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace

namespace {

// The banner request goes to the host; its height reply squeezes the scene the
// next time it asks for its scale.
TEST(BannerRequest, AskedForOnceThenTheReportedHeightSqueezesTheScene) {
    stage::testing::World world({.screen = {640, 1000}, .resourceRoot = {}});
    InProcessHostApp host({.bannerHeight = 100});
    ProbeLayer* layer = vc_test::runProbe();
    ASSERT_NE(layer, nullptr);
    world.settings().setBoolForKey("bannerAllowed", true);

    layer->loadBannerAd(layer);
    // The reply comes on a later frame than the request, so the settings are read after two steps.
    world.step(2);
    ASSERT_FALSE(host.messages().empty());
    EXPECT_EQ(host.messages().front().json,
              R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})");
    EXPECT_EQ(world.settings().getIntegerForKey("adData", 0), 100);
    EXPECT_TRUE(world.settings().getBoolForKey("scaleY", false));
    EXPECT_FLOAT_EQ(layer->getScaleY(), 1.0f);  // the report alone does not squeeze

    layer->setSceneScale(layer);
    EXPECT_FLOAT_EQ(layer->getScaleY(), 0.9f);
    // The height report makes the game send hideAd in between, so the last message is the one to
    // look at.
    EXPECT_EQ(host.sentNames().back(), "showAd");
}

}  // namespace
