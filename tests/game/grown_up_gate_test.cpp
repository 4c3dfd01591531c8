// The grown-up gate before the addresses the game opens, on the real asset pack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppConfig.h"
#include "game/support/flow_support.h"
#include "game/support/probe_layer.h"
#include "host/GrownUpGate.h"
#include "stage/input/event_dispatcher.h"
#include "stage/input/event_listener.h"
#include "stage/testing/world.h"
#include "stage/ui/progress_bar.h"

namespace {

using stage::Vec2;
using stage::testing::World;

constexpr const char* kAddress = "market://details?id=com.brightloom.Velvetcrest";

class GrownUpGateTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = vc_test::runProbe();
        int* reached = &touchesBelow;
        stage::EventListenerTouchOneByOne* below = stage::EventListenerTouchOneByOne::create();
        // Returning true claims the touch for the scene. The count therefore tells whether the
        // card let anything through to what lies below it.
        below->onTouchBegan = [reached](stage::Touch*, stage::Event*) {
            ++*reached;
            return true;
        };
        stage::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(below, scene);
    }
    void TearDown() override { AppConfig::set({}); }
    void gateOn() {
        AppConfig config;
        config.grownUpGate = true;
        AppConfig::set(config);
    }
    // Holds the button down for `seconds`, then lets go (unless told not to).
    void hold(double seconds, bool release = true) {
        // The card is used only before the clock advances: a full hold closes it, and the pointer
        // may not be used after that. The position is kept in `at` for the release.
        GrownUpGate* gate = GrownUpGate::showing();
        ASSERT_NE(gate, nullptr);
        const Vec2 at = World::worldCentreOf(gate->holdButton());
        world.touchDown(at);
        world.advance(seconds);
        if (release) world.touchUp(at);
    }

    World world;
    vc_test::GameSearchPaths paths;
    vc_test::ProbeLayer* scene = nullptr;
    int touchesBelow = 0;
};

// No configuration is set here, so this also fixes the default: the gate is off.
TEST_F(GrownUpGateTest, OffTheAddressOpensAtOnce) {
    GrownUpGate::openAddress(kAddress);
    EXPECT_EQ(world.urlsOpened(), std::vector<std::string>{kAddress});
    EXPECT_EQ(GrownUpGate::showing(), nullptr);
}

TEST_F(GrownUpGateTest, OnTheAddressOpensOnlyAfterTheButtonWasHeldThreeSeconds) {
    gateOn();
    GrownUpGate::openAddress(kAddress);
    GrownUpGate* gate = GrownUpGate::showing();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(world.urlsOpened().empty());
    EXPECT_EQ(gate->address(), kAddress);

    // A child's taps anywhere, on the button too, open nothing and reach nothing below.
    world.tap(Vec2(100, 100));
    world.tapNode(gate->holdButton());
    // More than the full hold time passes with no finger down, so a tap must not leave the hold
    // running.
    world.advance(GrownUpGate::kHoldSeconds + 1);
    EXPECT_TRUE(world.urlsOpened().empty());
    EXPECT_EQ(touchesBelow, 0);

    // A second address while the card is up is not asked for.
    GrownUpGate::openAddress("market://details?id=com.other.app");
    EXPECT_EQ(GrownUpGate::showing(), gate);

    // Stops 0.2 s short and lets go. Since the bar falls back to 0, two short holds cannot add up
    // to a full one.
    hold(GrownUpGate::kHoldSeconds - 0.2);
    EXPECT_TRUE(world.urlsOpened().empty());
    EXPECT_FLOAT_EQ(gate->holdBar()->getPercentage(), 0);  // letting go starts again

    // The finger stays down after half the time, so the next wait continues this same hold. One
    // extra frame takes it past the full time, and the address opens without a release.
    hold(GrownUpGate::kHoldSeconds / 2, false);
    EXPECT_NEAR(gate->holdBar()->getPercentage(), 50, 3);
    world.advance(GrownUpGate::kHoldSeconds / 2 + world.frame());
    EXPECT_EQ(world.urlsOpened(), std::vector<std::string>{kAddress});
    EXPECT_EQ(GrownUpGate::showing(), nullptr);
}

TEST_F(GrownUpGateTest, SlidingOffTheButtonStopsTheHold) {
    gateOn();
    GrownUpGate::openAddress(kAddress);
    hold(1.0, false);
    world.touchMove(Vec2(40, 40));
    // The finger is still down but off the button, for as long as a full hold takes, and the card
    // must stay up.
    world.advance(GrownUpGate::kHoldSeconds);
    world.touchUp(Vec2(40, 40));
    EXPECT_TRUE(world.urlsOpened().empty());
    EXPECT_NE(GrownUpGate::showing(), nullptr);
}

TEST_F(GrownUpGateTest, TheCrossAndTheBackKeyCloseTheCardWithoutOpening) {
    gateOn();
    GrownUpGate::openAddress(kAddress);
    ASSERT_NE(GrownUpGate::showing(), nullptr);
    world.tapNode(GrownUpGate::showing()->closeButton());
    EXPECT_EQ(GrownUpGate::showing(), nullptr);

    GrownUpGate::openAddress(kAddress);
    ASSERT_NE(GrownUpGate::showing(), nullptr);
    world.pressBack();
    EXPECT_EQ(GrownUpGate::showing(), nullptr);
    // Waits longer than a hold to show that a closed card opens nothing later on.
    world.advance(GrownUpGate::kHoldSeconds + 1);
    EXPECT_TRUE(world.urlsOpened().empty());
    world.tap(Vec2(100, 100));
    // Exactly one: the last tap reaches the scene because no card is left, and the earlier tap on
    // the cross did not go through.
    EXPECT_EQ(touchesBelow, 1);
}

}  // namespace
