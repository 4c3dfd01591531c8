// The advertisement-loading overlay of loadAd on a bare scene layer, with the
// in-process host answering: its layout, its timing by "useCase", "load" and
// "show", the host's close reply, and what it does to touches and the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/support/flow_support.h"
#include "game/support/probe_layer.h"
#include "host/InProcessHostApp.h"
#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"
#include "stage/input/event_listener.h"
#include "stage/particles/particle_system.h"
#include "stage/storage/settings.h"
#include "stage/testing/world.h"
#include "stage/ui/menu.h"

namespace {

using stage::Vec2;
using stage::testing::World;
using vc_test::ProbeLayer;

// The first game time at which each thing was seen.
struct Timeline {
    std::optional<double> interstitialShown, finished, gone;
};

class AdOverlay : public ::testing::Test {
protected:
    // The probe as the first scene, a menu on it, the overlay started at time 0 of `start`.
    ProbeLayer* show() {
        layer = vc_test::runProbe();
        if (!layer) return nullptr;
        menu = stage::Menu::create();
        layer->addChild(menu);
        start = world.time();
        layer->loadInterAd(layer, menu);
        return layer;
    }
    bool loading() const { return world.settings().getBoolForKey("isOnLoading", false); }
    // When the game sent `name` (since the overlay started), relative to `start`.
    std::optional<double> sentAt(const std::string& name) const {
        for (const InProcessHostApp::Message& m : host.messages())
            if (m.toHost && m.json.find("\"" + name + "\"") != std::string::npos) return m.time - start;
        return std::nullopt;
    }
    // Steps `seconds`, noting the finishing (the flag going down) and the overlay leaving.
    Timeline run(double seconds) {
        Timeline t;
        const double end = start + seconds;
        while (world.time() < end - 1e-9) {
            world.step();
            if (!t.finished && !loading()) t.finished = world.time() - start;
            if (!t.gone && !layer->adOverlay()) t.gone = world.time() - start;
        }
        t.interstitialShown = sentAt("loadAdMobInterstitial");
        return t;
    }

    World world;
    vc_test::GameSearchPaths paths;
    InProcessHostApp host{{.closeDelay = 60}};  // the interstitial stays up: the overlay's own timing shows
    ProbeLayer* layer = nullptr;
    stage::Menu* menu = nullptr;
    double start = 0;
};

TEST_F(AdOverlay, LaysItsPicturesOutOverTheSceneAndAsksForAnInterstitial) {
    world.settings().setBoolForKey("isOnLoading", false);
    ASSERT_NE(show(), nullptr);
    stage::Sprite* root = layer->adOverlay();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getParent(), layer);
    EXPECT_EQ(root->getLocalZOrder(), 9);
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(root->getPosition(), Vec2(0, 0));
    EXPECT_NE(vc_test::picturePath(root).find("Adloading/bg.png"), std::string::npos);
    EXPECT_TRUE(loading());
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_EQ(host.sentNames(), (std::vector<std::string>{"hideAd", "requestAdMobInterstitial"}));
    EXPECT_EQ(host.messages()[1].json,
              R"({"calling_method_name":"requestAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})");

    // Every child with its picture, point and z: bar point (320, 153.6), board point (320, 604.8).
    struct Child {
        const char* picture;
        Vec2 at;
        int z;
    };
    const Child expected[] = {{"Adloading/bg.png", {320, 480}, 1},
                              {"Adloading/textBg.png", {320, 604.8f}, 2},
                              {"Adloading/strip.png", {320, 153.6f}, 3}};
    for (const Child& c : expected) {
        SCOPED_TRACE(c.picture);
        const stage::Node* found = nullptr;
        for (stage::Node* n : root->getChildren())
            if (vc_test::picturePath(n).find(c.picture) != std::string::npos) found = n;
        ASSERT_NE(found, nullptr);
        EXPECT_NEAR(found->getPositionX(), c.at.x, 1e-3);
        EXPECT_NEAR(found->getPositionY(), c.at.y, 1e-3);
        EXPECT_EQ(found->getLocalZOrder(), c.z);
    }
    // The window is taller than wide: the second background lies turned.
    EXPECT_FLOAT_EQ(root->getChildren().front()->getRotation(), 90);

    stage::ProgressBar* bar = layer->adProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), root);
    EXPECT_EQ(bar->getLocalZOrder(), 2);
    EXPECT_EQ(bar->getMidpoint(), Vec2(0, 0.5f));
    EXPECT_EQ(bar->getBarChangeRate(), Vec2(1, 0));
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0);

    // Publisher and title inside the board, at 25.7 % above and 3.7 % below its middle.
    stage::Sprite* title = layer->adTitle();
    ASSERT_NE(title, nullptr);
    const stage::Size board = title->getParent()->getContentSize();
    EXPECT_NEAR(title->getPositionY(), board.height * 0.5 - board.height * 3.7 / 100, 1e-3);
    const Vec2 titleAt = title->getPosition();
    world.advance(1.0);
    EXPECT_NEAR(title->getPositionY() - titleAt.y, 10, 0.5);  // up 10 in the first second
    EXPECT_GT(title->getPositionX(), titleAt.x);              // and drifting right
    world.advance(1.0);
    EXPECT_NEAR(title->getPositionY(), titleAt.y, 0.5);
}

struct TimingCase {
    const char* name;
    std::optional<int> useCase, load, show;
    double interstitialAt, finishedAt, goneAt;
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class AdOverlayTiming : public AdOverlay, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(AdOverlayTiming, RunsByUseCaseLoadAndShow) {
    const TimingCase& c = GetParam();
    stage::Settings& s = world.settings();
    if (c.useCase) s.setIntegerForKey("useCase", *c.useCase);
    if (c.load) s.setIntegerForKey("load", *c.load);
    if (c.show) s.setIntegerForKey("show", *c.show);
    ASSERT_NE(show(), nullptr);

    const Timeline t = run(12);
    const double frame = world.frame() + 1e-6;
    ASSERT_TRUE(t.interstitialShown && t.finished && t.gone);
    EXPECT_NEAR(*t.interstitialShown, c.interstitialAt, frame);
    EXPECT_NEAR(*t.finished, c.finishedAt, frame);
    EXPECT_NEAR(*t.gone, c.goneAt, frame);
    // The banner comes back as the overlay finishes; the menu once it has gone.
    ASSERT_TRUE(sentAt("showAd"));
    EXPECT_NEAR(*sentAt("showAd"), c.finishedAt, frame);
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(std::any_of(host.messages().begin(), host.messages().end(), [](const InProcessHostApp::Message& m) {
        return m.json ==
               R"({"calling_method_name":"loadAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})";
    }));
}

TEST_F(AdOverlay, LoadZeroFillsTheBarAtOnceAfterTheFirstSecond) {
    world.settings().setIntegerForKey("load", 0);
    ASSERT_NE(show(), nullptr);
    stage::ProgressBar* bar = layer->adProgressBar();
    world.advance(1.0 - world.frame());
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
    world.step(2);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
    EXPECT_FALSE(loading());
}

TEST_F(AdOverlay, UseCaseThreeLeavesTheBarAlone) {
    world.settings().setIntegerForKey("useCase", 3);
    ASSERT_NE(show(), nullptr);
    stage::ProgressBar* bar = layer->adProgressBar();
    world.advance(0.4 + world.frame());
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
    EXPECT_FALSE(loading());
}

INSTANTIATE_TEST_SUITE_P(Cases, AdOverlayTiming,
                         ::testing::Values(TimingCase{"defaults", {}, {}, {}, 2.0, 6.0, 6.2},
                                           TimingCase{"useCaseOne", 1, 3, 2, 3.0, 4.0, 4.2},
                                           TimingCase{"loadZero", 2, 0, 1, 2.0, 1.0, 1.2},
                                           TimingCase{"useCaseThree", 3, 5, 1, 0.2, 0.4, 0.6},
                                           // Values the overlay cannot run fall back to the defaults.
                                           TimingCase{"useCaseZero", 0, {}, {}, 2.0, 6.0, 6.2},
                                           TimingCase{"useCaseNine", 9, {}, {}, 2.0, 6.0, 6.2},
                                           TimingCase{"negativeLoadAndShow", 2, -4, -2, 2.0, 6.0, 6.2},
                                           TimingCase{"hugeLoadAndShow", 2, 100000, 3600, 2.0, 6.0, 6.2}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(AdOverlayClose, TheHostsCloseReplyEndsTheOverlayAtOnce) {
    World world;
    vc_test::GameSearchPaths paths;
    InProcessHostApp host({.closeDelay = 1.0});
    ProbeLayer* layer = vc_test::runProbe();
    ASSERT_NE(layer, nullptr);
    stage::Menu* menu = stage::Menu::create();
    layer->addChild(menu);
    layer->loadInterAd(layer, menu);

    // Shown at 2 s, closed by the host 1 s later: the overlay goes then, not at 6.2 s.
    world.advance(3.0 + 2 * world.frame() + 1e-6);
    EXPECT_EQ(layer->adOverlay(), nullptr);
    EXPECT_FALSE(world.settings().getBoolForKey("isOnLoading", true));
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(world.logged("i am called onCloseReturn"));
    EXPECT_TRUE(world.logged("i am called returnFromAD"));
    // The bar's timeline went with it: nothing finishes a second time.
    const std::size_t sent = host.sentNames().size();
    world.advance(4.0);
    EXPECT_EQ(host.sentNames().size(), sent);
}

TEST(AdOverlayClose, AReplyAfterTheOverlayLeftOnlyRestoresScaleAndFlags) {
    World world({.screen = {640, 1000}, .resourceRoot = {}});
    vc_test::GameSearchPaths paths;
    InProcessHostApp host({.closeDelay = 2.0});
    world.settings().setIntegerForKey("useCase", 3);
    ProbeLayer* layer = vc_test::runProbe();
    ASSERT_NE(layer, nullptr);
    stage::Menu* menu = stage::Menu::create();
    layer->addChild(menu);
    layer->loadInterAd(layer, menu);
    world.advance(1.0);
    ASSERT_EQ(layer->adOverlay(), nullptr);

    // Meanwhile the banner's height is known, the layer unsqueezed and the menu off.
    world.settings().setBoolForKey("scaleY", true);
    world.settings().setIntegerForKey("adData", 100);
    world.settings().setBoolForKey("isOnLoading", true);
    layer->setScaleY(1.0f);
    menu->setEnabled(false);
    const std::size_t children = layer->getChildrenCount();

    world.advance(1.5);  // the close reply comes at 2.2 s
    ASSERT_TRUE(world.logged("i am called onCloseReturn"));
    EXPECT_FLOAT_EQ(layer->getScaleY(), 0.9f);
    EXPECT_FALSE(world.settings().getBoolForKey("isOnLoading", true));
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_EQ(layer->getChildrenCount(), children);
}

TEST_F(AdOverlay, TakesEveryTouchWhileItShows) {
    ASSERT_NE(show(), nullptr);
    int reached = 0;
    stage::EventListenerTouchOneByOne* below = stage::EventListenerTouchOneByOne::create();
    below->onTouchBegan = [&reached](stage::Touch*, stage::Event*) {
        ++reached;
        return true;
    };
    stage::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(below, layer);

    world.tap(Vec2(320, 480));
    EXPECT_EQ(reached, 0);
    world.advance(6.2 + world.frame());
    ASSERT_EQ(layer->adOverlay(), nullptr);
    world.tap(Vec2(320, 480));
    EXPECT_EQ(reached, 1);
}

}  // namespace
