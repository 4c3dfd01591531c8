// The spa played the way a child plays it: touches at the nodes of the
// running scene, on the real asset pack.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/SceneCatalog.h"
#include "autoplay/activities/ActivityAutoplayer.h"
#include "game/support/autoplay_support.h"
#include "game/support/flow_support.h"
#include "host/InProcessHostApp.h"
#include "scenes/activities/GamePlaySceneSpa.h"
#include "scenes/flow/LevelUp.h"
#include "stage/director/director.h"
#include "stage/testing/world.h"
#include "stage/timeline/timeline.h"

namespace {

using stage::Director;
using stage::Node;
using stage::Vec2;
using stage::testing::World;
using Spa = GamePlaySceneSpa;

// From the arrival: the pop-up comes and goes (2 + 0.2 + 2 + 0.2 s), then the tweezers are ready.
constexpr double kArrival = 4.4;
// From a tap to the next step's button, for the tap-started steps.
constexpr double kComb = 1 + 2 + 6 + 2, kOil = 1 + 1 + 6 + 1, kWaiting = 4.5 + 1.88, kShower = 0.5 + 5 + 1.25;
// The spray takes 0.5 + 7 + 1.16 = 8.66 s and the panel follows 2 s later, so the end panel is
// expected 10.66 s after the tap.
constexpr double kSpray = 0.5 + 7 + 1.16, kSprayToPanel = 2.0;
constexpr double kLeafPulled = 2.0;

// Each test gets its own world with the spa already running, and measures time on the world's
// clock. Tests first call waitReady or playUpTo, because a touch only counts once its step is
// ready and the gate is open.
class SpaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the drand48 family give the same sequence in each test, so a run can
        // be repeated.
        srand48(5);
        scene = vc_test::runFirst<Spa>(world, createSceneByName("GamePlaySceneSpa"));
        // A fatal failure in SetUp keeps the test body from running, so the tests may use scene
        // without checking it again.
        ASSERT_NE(scene, nullptr) << "the spa did not start";
        entered = world.time();
    }

    // The default is true, so a gate that has never been written counts as open.
    bool gateOpen() const { return world.settings().getBoolForKey("touchState", true); }
    int readyCount() const {
        int n = 0;
        for (int i = 0; i < Spa::kSteps; ++i) n += scene->isStepReady(i);
        return n;
    }
    int effectCount(const std::string& file) const {
        // The list is held in one named variable so that both iterators below come from the same
        // container.
        const auto played = world.effectsPlayed();
        return int(std::count(played.begin(), played.end(), file));
    }
    Vec2 centreOf(const Node* node) const { return World::worldCentreOf(node); }
    Vec2 button(int i) const { return centreOf(scene->getButton(i)); }
    Vec2 rubArea() const { return centreOf(scene->getRubArea()); }

    // Steps frame by frame until `holds`; the time then, or -1 after `limit`
    // seconds. Never more than one button is ready on the way.
    double stepUntil(const std::function<bool()>& holds, double limit = 30) {
        // The limit counts from the call, not from the start of the test. The condition is tested
        // before the first step, so one that already holds returns the current time and moves
        // nothing.
        const double end = world.time() + limit;
        while (!holds()) {
            if (world.time() > end) return -1;
            world.step();
            EXPECT_LE(readyCount(), 1) << "at " << world.time();
        }
        return world.time();
    }
    // Until button i is ready and the gate open; the time then.
    double waitReady(int i, double limit = 30) {
        // Both halves are needed. Between leaves the tweezers stay ready behind a closed gate, and
        // during the soaking the gate is open with no step ready.
        const double t = stepUntil([&] { return scene->readyStep() == i && gateOpen(); }, limit);
        // This cannot be an ASSERT, which needs a void function. After a timeout the caller gets
        // -1, so its own duration check fails as well.
        EXPECT_GE(t, 0) << "button " << i << " never became ready";
        return t;
    }

    // The finger on the button of a tool in the hand.
    void pickUp(int i) {
        // The finger stays down on return, so the caller has to end the touch with touchUp. The
        // step lets the scene run one frame with the tool in hand.
        world.touchDown(button(i));
        world.step();
    }
    // `moves` move events at points inside (or outside) the rub area, the finger still down.
    void rub(int moves, bool inside = true) {
        // The point (560, 300) lies outside the rub area and away from the leaves; the leaf test
        // lets go there too.
        const Vec2 c = inside ? rubArea() : Vec2(560, 300);
        // The points zigzag around the centre: k = 0 gives (-40, 0), k = 1 gives (40, 8), k = 4
        // gives (-40, 32). Neighbouring points always differ, so every call is a real movement.
        for (int k = 0; k < moves; ++k) world.touchMove(c + Vec2(k % 2 ? 40.0f : -40.0f, float(k % 5) * 8));
    }
    // The tweezers dragged straight from their button onto leaf k; the finger lifts there.
    void pullLeaf(int k) {
        // Step and gate must be ready beforehand. The leaf counts as pulled when the finger lifts,
        // and the gate is then closed for a while.
        pickUp(Spa::kTweezers);
        world.touchMove(centreOf(scene->getLeaf(k)));
        world.touchUp(centreOf(scene->getLeaf(k)));
    }
    // A rubbing tool picked up, rubbed for exactly its count, let go.
    void rubToTheEnd(int i, int moves) {
        // Stopping one move short and then adding the last pins the count from both sides: with
        // 246, the tool must still be held after 245 moves and gone after the next. The closing
        // touchUp ends a touch whose tool has already left the hand, so the next pickUp starts
        // afresh.
        pickUp(i);
        rub(moves - 1);
        EXPECT_TRUE(scene->isToolInHand(i)) << "tool " << i << " finished early";
        rub(1);
        EXPECT_FALSE(scene->isToolInHand(i)) << "tool " << i << " did not finish on move " << moves;
        world.touchUp(rubArea());
    }
    // Plays every step before `step` by touches; returns once `step` is ready.
    void playUpTo(int step) {
        // Step numbers are also button numbers, and the steps run in that order. With step 0 the
        // loop is skipped and only the arrival is waited for.
        for (int i = 0; i < step; ++i) {
            waitReady(i);
            // The tweezers are the one step with several touches. The wait before each leaf passes
            // at once for the first and lasts until the gate reopens for the others.
            if (i == Spa::kTweezers)
                for (int k = 0; k < Spa::kLeaves; ++k) {
                    waitReady(i);
                    pullLeaf(k);
                }
            else if (i == Spa::kHairMask || i == Spa::kFaceMask)
                rubToTheEnd(i, 246);
            else if (i == Spa::kTowel || i == Spa::kSecondTowel)
                rubToTheEnd(i, 241);
            else
                world.tap(button(i));
        }
        waitReady(step);
    }

    // Members are built in this order and destroyed in reverse, so the world outlives the search
    // paths and the host.
    World world;
    vc_test::GameSearchPaths paths;
    InProcessHostApp host;  // closes the interstitial, so the ad-loading overlay leaves
    // Borrowed from the running scene; the fixture does not delete it.
    Spa* scene = nullptr;
    // Zero point for the arrival times, taken right after the spa starts.
    double entered = 0;
};

// ---- the whole activity ----

TEST_F(SpaTest, ElevenStepsInOrderFromEntryToTheEndPanelByTouches) {
    EXPECT_TRUE(world.effectPlayed("play_2.mp3"));
    EXPECT_EQ(scene->getPrincessTimelineB()->getCurrentAnimationName(), "blinking");
    EXPECT_EQ(scene->getGreeting()->getScale(), 0);

    // Arrival: the greeting pops up and goes, the bar comes in, the tweezers are ready.
    EXPECT_NEAR(waitReady(Spa::kTweezers) - entered, kArrival, world.frame() + 1e-3);
    // Here at(0) throws if the sound was never played, which fails the test instead of reading
    // past the end. The recorded times are held to a millisecond, while waitReady sees a change
    // only at the end of a step and is allowed a frame.
    EXPECT_NEAR(vc_test::effectTimes(world, "jump_0.mp3").at(0) - entered, 2.0, 1e-3);
    EXPECT_NEAR(vc_test::effectTimes(world, "jump_1.mp3").at(0) - entered, 4.2, 1e-3);
    EXPECT_EQ(scene->getBarTimeline()->getCurrentAnimationName(), "inComing");

    for (int k = 0; k < Spa::kLeaves; ++k) {
        waitReady(Spa::kTweezers);
        pullLeaf(k);
        EXPECT_FALSE(scene->getLeaf(k)->isVisible());
    }
    // Taken after the last leaf is let go, so the 2 s run from the lifted finger.
    const double pulled = world.time();
    EXPECT_NEAR(waitReady(Spa::kComb) - pulled, kLeafPulled, world.frame() + 1e-3);

    // Each tap-started step and what it visibly does; the next button is ready after its time.
    struct TapStep {
        // These rows must follow the step order, because the loop waits for button + 1 after each
        // tap. The comb, for example, is expected to make the oil ready 1 + 2 + 6 + 2 = 11 s
        // later.
        int button;
        double duration;
        std::function<void()> after;
    };
    const std::vector<TapStep> firstHalf = {
        {Spa::kComb, kComb, [&] { EXPECT_EQ(scene->getUntidyHair()->getOpacity(), 0); }},
        {Spa::kOil, kOil,
         [&] {
             for (int o = 0; o < 2; ++o) EXPECT_EQ(scene->getHairOverlay(o)->getOpacity(), 255);
         }},
        {Spa::kWaiting, kWaiting,
         [&] {
             EXPECT_TRUE(vc_test::picturePath(scene->getHairOverlay(0)).ends_with("spa/hairMask_0.png"));
             EXPECT_TRUE(vc_test::picturePath(scene->getHairOverlay(1)).ends_with("spa/hairMask_1.png"));
             EXPECT_EQ(scene->getHairOverlay(0)->getOpacity(), 0);
         }},
    };
    for (const TapStep& step : firstHalf) {
        SCOPED_TRACE("button " + std::to_string(step.button));
        const double tapped = world.time();
        world.tap(button(step.button));
        // A tapped step stops being ready at once, unlike the tweezers, which stay ready until the
        // comb takes over.
        EXPECT_FALSE(scene->isStepReady(step.button));
        EXPECT_NEAR(waitReady(step.button + 1) - tapped, step.duration, world.frame() + 1e-3);
        // The picture is checked only once the next button is ready, when the step's fades have
        // ended.
        step.after();
    }

    // No wait is needed here, since the last pass of the loop already waited for the hair mask.
    rubToTheEnd(Spa::kHairMask, 246);
    // At one point of opacity per move, 246 moves alone would give 246; the full 255 shows that
    // finishing the rub fills in the rest.
    for (int o = 0; o < 2; ++o) EXPECT_EQ(scene->getHairOverlay(o)->getOpacity(), 255);

    double tapped = world.time();
    world.tap(button(Spa::kShower));
    EXPECT_NEAR(waitReady(Spa::kTowel) - tapped, kShower, world.frame() + 1e-3);
    EXPECT_EQ(scene->getDrops()->getOpacity(), 255);
    EXPECT_EQ(scene->getHairOverlay(0)->getOpacity(), 0);

    rubToTheEnd(Spa::kTowel, 241);
    // The towel takes one point of opacity per move: 255 - 241 = 14, so the drops end faint but
    // not at zero.
    EXPECT_EQ(scene->getDrops()->getOpacity(), 14);
    // Buttons 5 and 6 give their places to 8 and 9.
    EXPECT_FALSE(scene->getButton(Spa::kShower)->isVisible());
    EXPECT_FALSE(scene->getButton(Spa::kTowel)->isVisible());
    EXPECT_TRUE(scene->getButton(Spa::kSecondShower)->isVisible());
    EXPECT_TRUE(scene->getButton(Spa::kSecondTowel)->isVisible());

    waitReady(Spa::kFaceMask);
    rubToTheEnd(Spa::kFaceMask, 246);
    EXPECT_EQ(scene->getFaceMask()->getOpacity(), 255);

    waitReady(Spa::kSecondShower);
    tapped = world.time();
    world.tap(button(Spa::kSecondShower));
    EXPECT_NEAR(waitReady(Spa::kSecondTowel) - tapped, kShower, world.frame() + 1e-3);
    EXPECT_EQ(scene->getFaceMask()->getOpacity(), 0);

    rubToTheEnd(Spa::kSecondTowel, 241);
    // The spray is ready as soon as the towel is done, but the gate may still be closed, hence the
    // wait that follows.
    EXPECT_TRUE(scene->isStepReady(Spa::kSpray));
    waitReady(Spa::kSpray);
    world.advance(0.3);
    EXPECT_EQ(scene->getBarTimeline()->getCurrentAnimationName(), "inComing3");
    tapped = world.time();
    world.tap(button(Spa::kSpray));
    world.advance(1.0);
    EXPECT_TRUE(scene->getMist()->isVisible());
    EXPECT_GT(scene->getMist()->getParticleCount(), 0u);
    EXPECT_TRUE(world.effectPlayed("applyPer.mp3"));
    // Fatal on a timeout, because the panel is dereferenced below.
    ASSERT_GE(stepUntil([&] { return scene->getEndPanel() != nullptr; }), 0);
    EXPECT_NEAR(world.time() - tapped, kSpray + kSprayToPanel, world.frame() + 1e-3);
    EXPECT_EQ(scene->getShine()->getOpacity(), 255);
    EXPECT_FALSE(scene->getMist()->isVisible());
    EXPECT_EQ(readyCount(), 0);

    LevelUp* panel = scene->getEndPanel();
    EXPECT_EQ(panel->getActivityNumber(), 3);
    EXPECT_EQ(panel->getLocalZOrder(), 20);
    // The casts give both buttons one type, which the braced list needs.
    for (Node* control : {static_cast<Node*>(scene->getHomeButton()), static_cast<Node*>(scene->getNextButton())}) {
        EXPECT_FALSE(control->isVisible());
        EXPECT_EQ(control->getScale(), 0);
    }
    EXPECT_FALSE(scene->getSoundMenu()->isVisible());
    // The panel exists before it is ready, so the two are waited for separately.
    EXPECT_GE(stepUntil([&] { return panel->isReady(); }), 0);
    // Lifting the finger after a finished rub must not count as putting the tool down; the whole
    // run stays without this sound.
    EXPECT_EQ(effectCount("wrong_tap1.mp3"), 0);
}

TEST_F(SpaTest, TheAutoplayerCompletesItWithTouchesOnlyAndPutsToolsDownOnce) {
    SlipOnceAutoplayer player;
    vc_test::autoplay(
        world, scene, player, [&] { return scene->getEndPanel() != nullptr; }, 200, entered);
    EXPECT_EQ(player.finishedBecause(), "");
    ASSERT_NE(scene->getEndPanel(), nullptr);
    // The tweezers let go short of a leaf, and the hair mask halfway.
    EXPECT_EQ(effectCount("wrong_tap1.mp3"), 2);
}

// ---- rubbing ----

TEST_F(SpaTest, RubbingCountsOnlyInsideTheAreaAndAToolPutDownKeepsWhatWasRubbed) {
    playUpTo(Spa::kHairMask);
    pickUp(Spa::kHairMask);
    EXPECT_TRUE(scene->getHeldImage()->isVisible());
    EXPECT_TRUE(vc_test::picturePath(scene->getHeldImage()).ends_with("spa/item_4.png"));
    EXPECT_FALSE(scene->getButton(Spa::kHairMask)->isVisible());
    EXPECT_EQ(scene->getHintTimeline()->getCurrentAnimationName(), "indi_0");

    // Moves outside must add nothing. If they counted, the opacity after the next 100 moves would
    // be 130 instead of 100.
    rub(30, false);
    EXPECT_EQ(scene->getHairOverlay(0)->getOpacity(), 0);
    EXPECT_TRUE(scene->getHint()->isVisible());
    rub(100);
    EXPECT_EQ(scene->getHairOverlay(0)->getOpacity(), 100);
    EXPECT_EQ(scene->getHairOverlay(1)->getOpacity(), 100);
    EXPECT_FALSE(scene->getHint()->isVisible());

    // The finger lifts inside the rub area, so it is the unfinished count, not the place, that
    // makes this a tool put down.
    world.touchUp(rubArea());
    EXPECT_EQ(effectCount("wrong_tap1.mp3"), 1);
    EXPECT_FALSE(scene->isToolInHand(Spa::kHairMask));
    EXPECT_TRUE(scene->isStepReady(Spa::kHairMask));
    EXPECT_TRUE(scene->getButton(Spa::kHairMask)->isVisible());
    EXPECT_FALSE(scene->getHeldImage()->isVisible());
    EXPECT_TRUE(scene->getHint()->isVisible());
    EXPECT_EQ(scene->getHintTimeline()->getCurrentAnimationName(), "base");
    EXPECT_EQ(scene->getHairOverlay(0)->getOpacity(), 100);

    // Picked up again, it goes on from 100: 146 more moves finish it.
    world.step(5);
    pickUp(Spa::kHairMask);
    // 100 kept + 145 = 245, one short of the 246 that finish the mask.
    rub(145);
    EXPECT_TRUE(scene->isToolInHand(Spa::kHairMask));
    rub(1);
    EXPECT_FALSE(scene->isToolInHand(Spa::kHairMask));
    EXPECT_TRUE(scene->isStepReady(Spa::kShower));
    world.touchUp(rubArea());
    EXPECT_EQ(effectCount("wrong_tap1.mp3"), 1);
}

// ---- the leaves ----

struct LeafOrder {
    const char* name;
    std::array<int, 3> order;
};

// GoogleTest finds this by argument-dependent lookup and prints the order's name in failures
// instead of its raw bytes.
void PrintTo(const LeafOrder& c, std::ostream* os) { *os << c.name; }

// SpaTest already brings the test base class, so only the parameter interface is added.
class LeavesInAnyOrder : public SpaTest, public ::testing::WithParamInterface<LeafOrder> {};

TEST_P(LeavesInAnyOrder, TheCombIsReadyTwoSecondsAfterTheThird) {
    waitReady(Spa::kTweezers);
    // Let go away from every leaf first: back to the button, still ready.
    pickUp(Spa::kTweezers);
    world.touchMove(Vec2(560, 300));
    world.touchUp(Vec2(560, 300));
    EXPECT_EQ(effectCount("wrong_tap1.mp3"), 1);
    EXPECT_TRUE(scene->getButton(Spa::kTweezers)->isVisible());
    EXPECT_FALSE(scene->getHeldImage()->isVisible());
    for (int k = 0; k < Spa::kLeaves; ++k) EXPECT_FALSE(scene->getLeafSparkle(k)->isActive());

    const std::array<int, 3>& order = GetParam().order;
    // A leaf must be marked and hidden as soon as the finger lifts, with the gate closed behind
    // it; waitReady then holds the next pull back until the gate reopens.
    for (int n = 0; n < 3; ++n) {
        const int k = order[std::size_t(n)];
        waitReady(Spa::kTweezers);
        pullLeaf(k);
        EXPECT_TRUE(scene->isLeafDone(k));
        EXPECT_FALSE(scene->getLeaf(k)->isVisible());
        EXPECT_EQ(scene->getTweezer()->getPosition(), Spa::tweezerPosition(k));
        EXPECT_FALSE(gateOpen());
        // A leaf should be done exactly when it is among the first n + 1 of the order. For {2, 0,
        // 1} at n = 1 the search covers 2 and 0, so leaf 1 must still be there.
        for (int other = 0; other < Spa::kLeaves; ++other)
            EXPECT_EQ(scene->isLeafDone(other),
                      std::find(order.begin(), order.begin() + n + 1, other) != order.begin() + n + 1);
    }
    const double third = world.time();
    // Even with no leaf left, the tweezers stay the ready step until the comb replaces them 2 s
    // later.
    EXPECT_TRUE(scene->isStepReady(Spa::kTweezers));
    EXPECT_NEAR(waitReady(Spa::kComb) - third, kLeafPulled, world.frame() + 1e-3);
    EXPECT_FALSE(scene->isStepReady(Spa::kTweezers));
}

// The names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Orders, LeavesInAnyOrder,
                         ::testing::Values(LeafOrder{"rightLeftTop", {0, 1, 2}}, LeafOrder{"topRightLeft", {2, 0, 1}},
                                           LeafOrder{"leftTopRight", {1, 2, 0}}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- the waiting step ----

TEST_F(SpaTest, WhileTheOilSoaksInTheGateStaysOpenButNothingIsReady) {
    playUpTo(Spa::kWaiting);
    const double tapped = world.time();
    world.tap(button(Spa::kWaiting));
    EXPECT_TRUE(scene->getButton(Spa::kWaiting)->isVisible());
    EXPECT_EQ(scene->getBarTimeline()->getCurrentAnimationName(), "waiting");
    // At 5.5 s of the 6.38 s, the step is 0.88 s short of its end.
    world.advance(4.5 + 1.0);
    EXPECT_TRUE(gateOpen());
    EXPECT_EQ(scene->readyStep(), -1);
    EXPECT_EQ(scene->getBarTimeline()->getCurrentAnimationName(), "inComing2");
    EXPECT_TRUE(world.effectPlayed("alarm-clock.mp3"));
    // A tap on the used button does nothing.
    world.tap(button(Spa::kWaiting));
    EXPECT_EQ(scene->readyStep(), -1);
    // Timed from the first tap, so a second tap that restarted the wait would show up here as a
    // late hair mask.
    EXPECT_NEAR(waitReady(Spa::kHairMask) - tapped, kWaiting, world.frame() + 1e-3);
    EXPECT_FALSE(scene->getButton(Spa::kSecondShower)->isVisible());
    EXPECT_FALSE(scene->getButton(Spa::kSecondTowel)->isVisible());
}

// ---- home and next ----

TEST_F(SpaTest, NextStoresTheSecondSpaAndRunsIt) {
    waitReady(Spa::kTweezers);
    // Starting from 2 shows that the tap itself wrote the 3.
    world.settings().setIntegerForKey("cLevel", 2);
    world.tap(centreOf(scene->getNextButton()));
    EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), 3);
    EXPECT_GE(vc_test::stepUntilScene(world, "GamePlaySceneSpa2", 2), 0);
}

TEST_F(SpaTest, HomeIsRefusedWhileAStepClosesTheGate) {
    playUpTo(Spa::kComb);
    world.tap(button(Spa::kComb));
    // Three seconds is well inside the comb's 11 s, so the gate is still closed.
    world.advance(3.0);
    world.tap(centreOf(scene->getHomeButton()));
    world.step();
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    // Once the oil is ready the gate is open again, and the same tap that was refused now leaves
    // the scene.
    waitReady(Spa::kOil);
    world.tap(centreOf(scene->getHomeButton()));
    EXPECT_GE(vc_test::stepUntilScene(world, "GamePlaySceneSelection", 2), 0);
}

}  // namespace
