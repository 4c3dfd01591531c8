// The second spa played the way a child plays it: touches at the nodes of
// the running scene, on the real asset pack.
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
#include "scenes/activities/GamePlaySceneSpa2.h"
#include "scenes/flow/LevelUp.h"
#include "stage/director/director.h"
#include "stage/testing/world.h"
#include "stage/timeline/timeline.h"

namespace {

using stage::Node;
using stage::Vec2;
using stage::testing::World;
using Spa2 = GamePlaySceneSpa2;

constexpr double kArrival = 4.4;
// From the touch that starts each step to the next target.
constexpr double kCombing = 0.33 + 4.33, kHaircut = 1.66 + 3 * 0.66 + 1.66 + 1.0 + 1.5, kSteaming = 2.0 + 2.83 + 6.0;
// The parts add up to 22.63 s, from the touch on the last button to the moment the rubbish may be
// picked up.
constexpr double kShine = 1.0 + 11.83 + 1.5 + 0.3 + 1.0 + 6.0 + 1.0;
constexpr double kBinDrop = 0.3, kBroomShake = 0.83;  // the drop: a move and a turn of 0.2 s with a fade of 0.3 s
// 9.66 s in all, from the tap on the broom until the mop may be taken.
constexpr double kSweep = 0.66 + 7.17 + 0.83 + 1.0;
constexpr double kPanelAfterMop = 1.0;

// Drives the scene by touches at the positions of its nodes and reads back its ready flags,
// timelines and sounds. The play helpers build on one another: playToMopping() begins with
// playToTidying(), which begins at the comb. All durations are differences of the world's own
// clock.
class Spa2Test : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixes the sequence of the drand48 family before the scene is made, so that a run can be
        // repeated.
        srand48(7);
        scene = vc_test::runFirst<Spa2>(world, createSceneByName("GamePlaySceneSpa2"));
        ASSERT_NE(scene, nullptr) << "the second spa did not start";
        entered = world.time();
    }

    // The scene closes this gate while a step is playing. The fallback of true means a key that
    // was never written counts as open.
    bool gateOpen() const { return world.settings().getBoolForKey("touchState", true); }
    int effectCount(const std::string& file) const {
        const auto played = world.effectsPlayed();
        return int(std::count(played.begin(), played.end(), file));
    }
    static Vec2 centreOf(const Node* node) { return World::worldCentreOf(node); }
    // Ready buttons, broom and mop: never more than one.
    int singleReadyCount() const {
        // The pieces of rubbish are left out on purpose: all three are ready together, which would
        // break the rule of at most one.
        int n = scene->isBroomReady() + scene->isMopReady();
        for (int i = 0; i < Spa2::kButtons; ++i) n += scene->isStepReady(i);
        return n;
    }

    // Returns the world time at which the condition held, or -1 once the limit has passed. The
    // condition is tested before the first step, so one that already holds costs no time.
    // Otherwise the answer is only as fine as one frame, which is why the timing checks allow a
    // frame plus 1e-3. The at-most-one-ready rule is checked after each step, so each wait in
    // these tests guards it too.
    double stepUntil(const std::function<bool()>& holds, double limit = 40) {
        const double end = world.time() + limit;
        while (!holds()) {
            if (world.time() > end) return -1;
            world.step();
            EXPECT_LE(singleReadyCount(), 1) << "at " << world.time();
        }
        return world.time();
    }
    double waitFor(const std::function<bool()>& ready, const char* what, double limit = 40) {
        // A ready flag alone is not enough, because a piece can be ready while the gate is still
        // closed by another one dropping. A timeout is recorded but does not stop the test, and
        // the caller gets -1.
        const double t = stepUntil([&] { return ready() && gateOpen(); }, limit);
        EXPECT_GE(t, 0) << what << " never became ready";
        return t;
    }
    double waitButton(int i) {
        return waitFor([&] { return scene->isStepReady(i); }, "a button");
    }

    // The comb from its button straight into the hair, one move; the time of that move.
    double combIn() {
        world.touchDown(centreOf(scene->getButton(Spa2::kComb)));
        world.step();
        // Read after the step and before the move, because the comb acts on the move and not on
        // the touch that picked it up. The step durations are counted from here.
        const double moved = world.time();
        world.touchMove(centreOf(scene->getHairArea()));
        world.touchUp(centreOf(scene->getHairArea()));
        return moved;
    }
    // Piece i from where it lies into the bin; the time it went in.
    double binPiece(int i) {
        world.touchDown(centreOf(scene->getRubbish(i)));
        world.step();
        // The piece goes in on the move over the bin, so the drop is timed from here and not from
        // the release that follows.
        const double moved = world.time();
        world.touchMove(centreOf(scene->getBin()));
        world.touchUp(centreOf(scene->getBin()));
        return moved;
    }
    // The mop, finger down, `moves` moves over the first puddle (or beside both).
    void mopMoves(int moves, bool onPuddle = true) {
        // The finger must already be down on the mop, and this neither lifts it nor steps the
        // world. Alternating sides make each touch a real change of place: k = 0 is 20 left of the
        // centre, k = 1 is 20 right.
        const Vec2 c = onPuddle ? centreOf(scene->getPuddle(0)) : Vec2(330, 600);
        for (int k = 0; k < moves; ++k) world.touchMove(c + Vec2(k % 2 ? 20.0f : -20.0f, 0));
    }
    // Plays through the four buttons; returns once the rubbish may be picked up.
    void playToTidying() {
        waitButton(Spa2::kComb);
        combIn();
        // The comb needs a drag and is done above; the remaining buttons take a plain tap, each
        // once its predecessor has finished.
        for (int i = Spa2::kHaircut; i < Spa2::kButtons; ++i) {
            waitButton(i);
            world.tap(centreOf(scene->getButton(i)));
        }
        waitFor([&] { return scene->isRubbishReady(0); }, "the rubbish");
    }
    // Then the rubbish and the broom; returns once the mop may be picked up.
    void playToMopping() {
        playToTidying();
        for (int i = 0; i < Spa2::kRubbish; ++i) {
            // Waiting for each piece in turn also waits for the gate, which is closed while the
            // previous one drops into the bin.
            waitFor([&] { return scene->isRubbishReady(i); }, "a piece");
            binPiece(i);
        }
        waitFor([&] { return scene->isBroomReady(); }, "the broom");
        world.tap(centreOf(scene->getBroom()));
        waitFor([&] { return scene->isMopReady(); }, "the mop");
    }

    World world;
    vc_test::GameSearchPaths paths;
    InProcessHostApp host;  // closes the interstitial, so the ad-loading overlay leaves
    Spa2* scene = nullptr;
    double entered = 0;
};

// ---- the whole activity ----

TEST_F(Spa2Test, FromEntryToTheGameEndPanelByTouches) {
    EXPECT_TRUE(world.effectPlayed("play_3.mp3"));
    EXPECT_EQ(scene->getPrincessTimelineB()->getCurrentAnimationName(), "blinking");
    EXPECT_NEAR(waitButton(Spa2::kComb) - entered, kArrival, world.frame() + 1e-3);
    EXPECT_EQ(scene->getBarTimeline()->getCurrentAnimationName(), "inComing");

    double touched = combIn();
    EXPECT_EQ(scene->getPrincessTimeline()->getCurrentAnimationName(), "combing");
    EXPECT_FALSE(scene->getButton(Spa2::kComb)->isVisible());
    EXPECT_NEAR(waitButton(Spa2::kHaircut) - touched, kCombing, world.frame() + 1e-3);

    struct Tap {
        int button;
        const char* animation;
        double duration;
    };
    // Each step is timed until the button after it is ready, so this relies on the button numbers
    // following the order of play. The haircut comes to 7.80 s and the steaming to 10.83 s.
    for (const Tap& step : {Tap{Spa2::kHaircut, "cutting", kHaircut}, Tap{Spa2::kSteaming, "steaming", kSteaming}}) {
        SCOPED_TRACE(step.animation);
        waitButton(step.button);
        // Taken before the tap, so the duration counts from the touch itself.
        touched = world.time();
        world.tap(centreOf(scene->getButton(step.button)));
        EXPECT_EQ(scene->getPrincessTimeline()->getCurrentAnimationName(), step.animation);
        EXPECT_FALSE(gateOpen());
        EXPECT_NEAR(waitButton(step.button + 1) - touched, step.duration, world.frame() + 1e-3);
    }
    EXPECT_EQ(effectCount("scissor-loop.mp3"), 4);
    EXPECT_TRUE(world.effectPlayed("iron-sound.mp3"));

    touched = world.time();
    world.tap(centreOf(scene->getButton(Spa2::kShine)));
    EXPECT_NEAR(waitFor([&] { return scene->isRubbishStage(); }, "the rubbish") - touched, kShine,
                world.frame() + 1e-3);
    EXPECT_EQ(scene->getBarTimeline()->getCurrentAnimationName(), "outGoing");
    EXPECT_EQ(scene->getRootTimeline()->getCurrentAnimationName(), "charOut");
    EXPECT_EQ(scene->getHintTimeline()->getCurrentAnimationName(), "indi_2");
    for (int i = 0; i < Spa2::kRubbish; ++i) EXPECT_TRUE(scene->isRubbishReady(i));
    // Zero even though three pieces are ready, since this count covers only the buttons, the broom
    // and the mop.
    EXPECT_EQ(singleReadyCount(), 0);

    for (int i = 0; i < Spa2::kRubbish; ++i) {
        waitFor([&] { return scene->isRubbishReady(i); }, "a piece");
        binPiece(i);
        EXPECT_TRUE(scene->isRubbishDone(i));
        EXPECT_TRUE(world.effectPlayed("itemS.mp3"));
    }
    waitFor([&] { return scene->isBroomReady(); }, "the broom");
    touched = world.time();
    world.tap(centreOf(scene->getBroom()));
    EXPECT_EQ(scene->getRootTimeline()->getCurrentAnimationName(), "sweaping");
    EXPECT_NEAR(waitFor([&] { return scene->isMopReady(); }, "the mop") - touched, kSweep, world.frame() + 1e-3);
    EXPECT_EQ(effectCount("soap.mp3"), 1);

    world.touchDown(centreOf(scene->getMop()));
    EXPECT_TRUE(scene->isMopHeld());
    EXPECT_EQ(scene->getHintTimeline()->getCurrentAnimationName(), "indi_3");
    // Each move over a puddle takes one off the opacity of both: 255 - 240 = 15. The mop is still
    // in hand at this point.
    mopMoves(240);
    EXPECT_EQ(scene->getPuddle(0)->getOpacity(), 15);
    EXPECT_EQ(scene->getPuddle(1)->getOpacity(), 15);
    EXPECT_TRUE(scene->isMopHeld());
    // Move 241 finishes the job: both puddles go straight from 15 to 0 instead of 14, and the mop
    // leaves the hand without a release.
    mopMoves(1);
    const double dried = world.time();
    EXPECT_FALSE(scene->isMopHeld());
    for (int p = 0; p < 2; ++p) EXPECT_EQ(scene->getPuddle(p)->getOpacity(), 0);
    EXPECT_FALSE(scene->getHomeButton()->isVisible());
    EXPECT_FALSE(scene->getSoundMenu()->isVisible());
    // Lifting the finger after the mop has finished is no slip; the count of wrong taps at the end
    // must still be 0.
    world.touchUp(centreOf(scene->getPuddle(0)));

    ASSERT_GE(stepUntil([&] { return scene->getEndPanel() != nullptr; }), 0);
    EXPECT_NEAR(world.time() - dried, kPanelAfterMop, world.frame() + 1e-3);
    LevelUp* panel = scene->getEndPanel();
    // The same number that the next button stores as "cLevel" in the last test.
    EXPECT_EQ(panel->getActivityNumber(), 4);
    // The gate is open again once the panel is there, while the scene's own home and next buttons
    // are scaled to 0.
    EXPECT_TRUE(gateOpen());
    EXPECT_EQ(scene->getHomeButton()->getScale(), 0);
    EXPECT_EQ(scene->getNextButton()->getScale(), 0);
    EXPECT_FALSE(scene->getMop()->isVisible());
    EXPECT_GE(stepUntil([&] { return panel->isReady(); }), 0);
    EXPECT_EQ(effectCount("wrong_tap1.mp3"), 0);
}

TEST_F(Spa2Test, TheAutoplayerCompletesItWithTouchesOnlyAndPutsThingsDownOnce) {
    SlipOnceAutoplayer player;
    vc_test::autoplay(
        world, scene, player, [&] { return scene->getEndPanel() != nullptr; }, 200, entered);
    EXPECT_EQ(player.finishedBecause(), "");
    ASSERT_NE(scene->getEndPanel(), nullptr);
    // The comb let go short of her hair, and the mop halfway.
    EXPECT_EQ(effectCount("wrong_tap1.mp3"), 2);
}

// ---- the comb ----

TEST_F(Spa2Test, TheCombActsOnTheFirstMoveInsideHerHairNotOnATouchThere) {
    waitButton(Spa2::kComb);
    // A touch that starts in her hair is claimed and changes nothing.
    world.tap(centreOf(scene->getHairArea()));
    EXPECT_TRUE(scene->isStepReady(Spa2::kComb));
    EXPECT_EQ(scene->getPrincessTimeline()->getCurrentAnimationName(), "");

    world.touchDown(centreOf(scene->getButton(Spa2::kComb)));
    EXPECT_TRUE(scene->isCombInHand());
    EXPECT_TRUE(scene->getHeldImage()->isVisible());
    EXPECT_TRUE(vc_test::picturePath(scene->getHeldImage()).ends_with("spa/item2_0.png"));
    EXPECT_EQ(scene->getHintTimeline()->getCurrentAnimationName(), "indi_0");
    world.touchMove(Vec2(600, 400));  // outside her hair
    EXPECT_TRUE(scene->isCombInHand());
    world.touchUp(Vec2(600, 400));
    EXPECT_EQ(effectCount("wrong_tap1.mp3"), 1);
    EXPECT_TRUE(scene->getButton(Spa2::kComb)->isVisible());
    EXPECT_FALSE(scene->getHeldImage()->isVisible());
    EXPECT_EQ(scene->getHintTimeline()->getCurrentAnimationName(), "base");

    // A few frames pass between the release and the new touch on the same button.
    world.step(5);
    world.touchDown(centreOf(scene->getButton(Spa2::kComb)));
    world.touchMove(Vec2(600, 400));
    EXPECT_TRUE(scene->isCombInHand());
    world.touchMove(centreOf(scene->getHairArea()));
    EXPECT_FALSE(scene->isCombInHand());
    EXPECT_FALSE(scene->isStepReady(Spa2::kComb));
    EXPECT_EQ(scene->getPrincessTimeline()->getCurrentAnimationName(), "combing");
    EXPECT_FALSE(scene->getButton(Spa2::kComb)->isVisible());
    EXPECT_FALSE(gateOpen());
    world.touchUp(centreOf(scene->getHairArea()));
    // Still 1, from the earlier slip: letting go after the comb has acted is not counted as a
    // second one.
    EXPECT_EQ(effectCount("wrong_tap1.mp3"), 1);
}

// ---- the rubbish ----

struct RubbishOrder {
    const char* name;
    // The piece numbers in the order they are binned. The name becomes part of the test's name, so
    // it may hold only letters, digits and underscores.
    std::array<int, 3> order;
};

void PrintTo(const RubbishOrder& c, std::ostream* os) { *os << c.name; }

class RubbishInAnyOrder : public Spa2Test, public ::testing::WithParamInterface<RubbishOrder> {};

TEST_P(RubbishInAnyOrder, TheBroomShakesOnlyAfterTheThird) {
    playToTidying();
    // One let go short of the bin goes back home and can be taken again.
    const int first = GetParam().order[0];
    // The slip uses the piece that is binned first, so the loop below also shows that a returned
    // piece can still be used.
    world.touchDown(centreOf(scene->getRubbish(first)));
    EXPECT_TRUE(scene->isRubbishHeld(first));
    world.touchMove(Vec2(320, 600));
    world.touchUp(Vec2(320, 600));
    EXPECT_EQ(effectCount("wrong_tap1.mp3"), 1);
    world.advance(0.2);
    EXPECT_EQ(scene->getRubbish(first)->getPosition().x, scene->getRubbishHome(first).x);
    EXPECT_TRUE(scene->isRubbishReady(first));

    for (int n = 0; n < 3; ++n) {
        const int i = GetParam().order[std::size_t(n)];
        waitFor([&] { return scene->isRubbishReady(i); }, "a piece");
        const double in = binPiece(i);
        EXPECT_TRUE(scene->isRubbishDone(i));
        EXPECT_FALSE(scene->isRubbishReady(i));
        // The gate closes as soon as the piece goes in, so no other one can be taken during the
        // drop. It is open again in the frame in which the piece disappears.
        EXPECT_FALSE(gateOpen());
        // It drops into the bin, then the bin gulps and the piece is gone.
        ASSERT_GE(stepUntil([&] { return !scene->getRubbish(i)->isVisible(); }), 0);
        EXPECT_NEAR(world.time() - in, kBinDrop, world.frame() + 1e-3);
        EXPECT_TRUE(gateOpen());
        // After the first and second piece the tidying goes on and the broom must stay out of
        // reach. The third ends the stage in the same frame in which that piece vanishes.
        if (n < 2) {
            EXPECT_EQ(scene->getRootTimeline()->getCurrentAnimationName(), "getBin");
            EXPECT_FALSE(scene->isBroomReady());
            EXPECT_TRUE(scene->isRubbishStage());
        }
    }
    // After the third: the broom comes in, may be tapped at once, and shakes 0.83 s after the bin's burst.
    const double burst = world.time();
    EXPECT_FALSE(scene->isRubbishStage());
    EXPECT_TRUE(scene->isBroomReady());
    EXPECT_EQ(scene->getRootTimeline()->getCurrentAnimationName(), "brushIn");
    // The broom may be used before it shakes: no action runs on it yet, and the first one starts
    // 0.83 s later.
    EXPECT_EQ(scene->getBroom()->getNumberOfRunningActions(), 0u);
    ASSERT_GE(stepUntil([&] { return scene->getBroom()->getNumberOfRunningActions() > 0; }), 0);
    EXPECT_NEAR(world.time() - burst, kBroomShake, world.frame() + 1e-3);
}

// The orders are rotations of one another, so each piece comes first, second and third exactly
// once.
INSTANTIATE_TEST_SUITE_P(Orders, RubbishInAnyOrder,
                         ::testing::Values(RubbishOrder{"paperBottlePeel", {0, 1, 2}},
                                           RubbishOrder{"peelPaperBottle", {2, 0, 1}},
                                           RubbishOrder{"bottlePeelPaper", {1, 2, 0}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Spa2Test, TheBroomTappedAsItComesInSweepsOnce) {
    playToTidying();
    for (int i = 0; i < Spa2::kRubbish; ++i) {
        waitFor([&] { return scene->isRubbishReady(i); }, "a piece");
        binPiece(i);
    }
    waitFor([&] { return scene->isBroomReady(); }, "the broom");
    world.tap(centreOf(scene->getBroom()));
    // 9.16 s in, half a second before the sweep ends. A second tap that restarted the sweep would
    // push its end to about 18.8 s, so a ready mop one second later, together with a single soap
    // sound, shows that the tap was ignored.
    world.advance(kSweep - 0.5);
    EXPECT_FALSE(scene->isBroomReady());
    world.tap(centreOf(scene->getBroom()));
    world.advance(1.0);
    EXPECT_EQ(effectCount("soap.mp3"), 1);
    EXPECT_TRUE(scene->isMopReady());
}

// ---- the mop ----

TEST_F(Spa2Test, MoppingCountsOnlyOverAPuddleAndAMopPutDownKeepsTheDrying) {
    playToMopping();
    world.touchDown(centreOf(scene->getMop()));
    // These moves miss both puddles, so they must not count: the opacity is still the full 255.
    mopMoves(30, false);
    EXPECT_EQ(scene->getPuddle(0)->getOpacity(), 255);
    // 255 - 100 = 155 on both puddles, although only the first is touched. The count belongs to
    // the mopping as a whole.
    mopMoves(100);
    EXPECT_EQ(scene->getPuddle(0)->getOpacity(), 155);
    EXPECT_EQ(scene->getPuddle(1)->getOpacity(), 155);
    EXPECT_EQ(scene->getHintTimeline()->getCurrentAnimationName(), "base");

    // Let go: back to its rest, still ready, the puddles as they were.
    world.touchUp(Vec2(330, 600));
    EXPECT_EQ(effectCount("wrong_tap1.mp3"), 1);
    EXPECT_FALSE(scene->isMopHeld());
    EXPECT_TRUE(scene->isMopReady());
    world.advance(0.1);
    // The mop is given a margin of 16 around its rest, so the check does not depend on its exact
    // place after 0.1 s.
    EXPECT_NEAR(scene->getMop()->getPosition().x, Spa2::kMopRestX, 16);
    EXPECT_NEAR(scene->getMop()->getPosition().y, Spa2::kMopRestY, 16);
    EXPECT_EQ(scene->getPuddle(0)->getOpacity(), 155);

    // The second puddle dries the first one's count too: 141 more moves.
    world.step(5);
    world.touchDown(centreOf(scene->getMop()));
    const Vec2 second = centreOf(scene->getPuddle(1));
    // With the 100 moves made before the mop was put down this makes 240, one short of the end, so
    // the mop must still be held. The single move after the loop is number 241.
    for (int k = 0; k < 140; ++k) world.touchMove(second + Vec2(k % 2 ? 10.0f : -10.0f, 0));
    EXPECT_TRUE(scene->isMopHeld());
    world.touchMove(second);
    EXPECT_FALSE(scene->isMopHeld());
    EXPECT_EQ(scene->getPuddle(0)->getOpacity(), 0);
    EXPECT_EQ(scene->getPuddle(1)->getOpacity(), 0);
}

// ---- next ----

TEST_F(Spa2Test, NextStoresHairStylingAndRunsIt) {
    waitButton(Spa2::kComb);
    // Stored after the scene is already running, so the 4 read below can only come from the tap on
    // the next button.
    world.settings().setIntegerForKey("cLevel", 3);
    world.tap(centreOf(scene->getNextButton()));
    EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), 4);
    EXPECT_GE(vc_test::stepUntilScene(world, "GamePlaySceneHairStyle", 2), 0);
}

}  // namespace
