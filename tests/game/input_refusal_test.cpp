// What the monkey reads to judge a stuck scene: why the running scene cannot
// answer a finger, from its state (autoplay/InputRefusal.h), over the selection.
#include <gtest/gtest.h>

#include "autoplay/InputRefusal.h"
#include "autoplay/TouchGate.h"
#include "game/support/flow_support.h"
#include "game/support/probe_activities.h"
#include "host/exitMenu.h"
#include "scenes/flow/GamePlaySceneSelection.h"
#include "scenes/flow/Splash.h"
#include "stage/testing/world.h"

namespace {

using stage::testing::World;

// The flags one check expects. Initialisers such as {false, true, true} are read by position as
// gate closed, busy, no listener, so reordering the members would silently change every case
// below. The ad overlay is left out because expectRefusal wants that flag down in each case.
struct Refusal {
    bool gateClosed, busy, noListener;
};

void expectRefusal(stage::Node* layer, Refusal want, const char* when) {
    const InputRefusal r = inputRefusalOf(layer);
    EXPECT_EQ(r.gateClosed, want.gateClosed) << when << ": " << r.why();
    EXPECT_EQ(r.busy, want.busy) << when << ": " << r.why();
    EXPECT_EQ(r.noListener, want.noListener) << when << ": " << r.why();
    EXPECT_FALSE(r.adOverlay) << when;
    // any() is compared with the OR of the expected flags, so it must agree with the single
    // reasons: {false, true, true} wants true, three falses want false.
    EXPECT_EQ(r.any(), want.gateClosed || want.busy || want.noListener) << when;
}

TEST(InputRefusal, ReadsTheGateTheBusyFlagAndTheListenersWhileAnOpenExitDialogAnswersForTheGate) {
    World world;
    vc_test::GameSearchPaths paths;
    vc_test::ProbeCatalog probes;
    GamePlaySceneSelection* selection =
        vc_test::runFirst<GamePlaySceneSelection>(world, GamePlaySceneSelection::createScene());
    ASSERT_NE(selection, nullptr);
    expectRefusal(selection, {true, false, false}, "the exit dialog's first seconds");
    // One frame beyond the gate time, so that the frame which opens the gate has been run.
    world.advance(exitMenu::kGateSeconds + world.frame());
    expectRefusal(selection, {false, false, false}, "choosing");
    EXPECT_EQ(InputRefusal{}.why(), "");

    world.pressBack();
    world.advance(0.5);
    // Without this check the next expectation would prove little: it wants gateClosed false
    // although the gate is closed, since the open dialog takes the fingers.
    ASSERT_FALSE(sceneTouchOpen()) << "the open dialog closes the gate";
    expectRefusal(selection, {false, false, false}, "the exit dialog open: it answers");
    world.pressBack();
    world.advance(0.6);
    expectRefusal(selection, {false, false, false}, "the dialog closed again");

    world.tapNode(selection->getActivityButton(3));
    expectRefusal(selection, {false, true, true}, "an activity chosen: busy and every listener gone");
    EXPECT_EQ(inputRefusalOf(selection).why(), "scene busy, no touch listener");
}

TEST(InputRefusal, ASceneWithoutTouchListenersRefusesEveryFinger) {
    World world;
    vc_test::GameSearchPaths paths;
    stage::Node* splash = vc_test::runFirst<Splash>(world, Splash::createScene());
    ASSERT_NE(splash, nullptr);
    expectRefusal(splash, {false, false, true}, "the splash");
    // A null layer is a valid argument: it reads as a scene with no listener, neither busy nor
    // gated.
    expectRefusal(nullptr, {false, false, true}, "no layer");
}

}  // namespace
