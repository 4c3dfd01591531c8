// Actions: exact timing, composition, easing, and safety when callbacks
// remove nodes or stop actions.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/on_stage.h"
#include "stage/action/actions.h"
#include "stage/director/director.h"
#include "stage/scene/scene.h"
#include "stage/testing/world.h"

namespace stage {
namespace {

using testing::World;

// Drives timed and instant actions through a world that is stepped frame by frame, and checks when
// callbacks fire, where nodes end up and what happens when a callback removes nodes or stops
// actions. The fixture passes a frame length to OnStage, 1/30 s unless a derived fixture gives
// another, and the tests work on the world, scene and node it supplies. A test builds a tree of
// actions, hands it to a node with runAction, advances the world, then reads node properties or
// values that lambdas recorded. Those lambdas capture locals by reference, so the stepping must
// end before the locals do.
class ActionsTest : public ::testing::Test, public vc_test::OnStage {
protected:
    explicit ActionsTest(double frame = 1.0 / 30) : OnStage(frame) {}
};

// ---- timing ----

class LongScript : public ActionsTest, public ::testing::WithParamInterface<double> {
protected:
    // GetParam is static and googletest sets its value before it creates the fixture, so it can be
    // used here although the WithParamInterface base is constructed after ActionsTest.
    LongScript() : ActionsTest(GetParam()) {}
};

// Waits that add up to 12.36 s with a callback after each; every callback must
// fire in the first frame that reaches its time, never before.
TEST_P(LongScript, CallbacksFireInTheFrameTheirTimeComes) {
    const double frame = GetParam();
    // The two 0.01 s waits are shorter than every frame length tested, so several callbacks can
    // share a frame. The zero wait gives two callbacks the same due time, 4.05 s.
    const float waits[] = {0.5f, 1.2f, 0.01f, 0.01f, 2.0f, 0.33f, 0.0f, 1.75f, 0.4f, 3.1f, 0.06f, 2.0f, 1.0f};
    std::vector<double> due, fired;
    std::vector<FiniteTimeAction*> steps;
    double t = 0;
    for (float w : waits) {
        t += w;
        due.push_back(t);
        steps.push_back(DelayTime::create(w));
        // Records the clock of the frame that fires the callback, not the moment it was due, so
        // the values compared below lie on frame boundaries.
        steps.push_back(CallFunc::create([&] { fired.push_back(world.time()); }));
    }
    // Guards the table itself: the float waits are summed in a double, so the total is only close
    // to 12.36.
    ASSERT_NEAR(t, 12.36, 1e-5);
    node->runAction(Sequence::create(steps));
    // 13 s is more than 12.36 s plus the longest frame tested, 0.25 s, so the last callback has
    // its chance in every variant.
    world.advance(13);
    ASSERT_EQ(fired.size(), due.size());
    for (std::size_t i = 0; i < due.size(); ++i) {
        SCOPED_TRACE(i);
        // The accepted window is one frame long. With 0.25 s frames a callback due at 1.7 s must
        // fire at 1.75 s. One due at 0.5 s must fire at 0.5 s, as 0.75 s already lies beyond the
        // upper bound of 0.7499 s.
        EXPECT_GE(fired[i], due[i] - 1e-4);
        EXPECT_LT(fired[i], due[i] + frame - 1e-4);
    }
}

// The same script nested (sequences of sequences inside a repeat) keeps time too.
TEST_P(LongScript, NestedSequencesCarryLeftOverTime) {
    const double frame = GetParam();
    std::vector<double> fired;
    // Each call makes a new CallFunc, so every place in the tree has an action of its own.
    auto mark = [&] { return CallFunc::create([&] { fired.push_back(world.time()); }); };
    // 3 × (0.7 + 0.33 + (0.5 + 0.5) + 2.09) = 3 × 4.12 = 12.36
    auto* cycle =
        Sequence::create({DelayTime::create(0.7f), mark(),
                          Sequence::create({DelayTime::create(0.33f), mark(),
                                            Sequence::create({DelayTime::create(0.5f), DelayTime::create(0.5f)})}),
                          DelayTime::create(2.09f), mark()});
    // Dropping the remainder of each wait would show here: with 0.25 s frames the five waits would
    // round up to 0.75 + 0.5 + 0.5 + 0.5 + 2.25 = 4.5 s a cycle, and the ninth mark would come at
    // 13.5 s, after the test has stopped.
    node->runAction(Repeat::create(cycle, 3));
    world.advance(13);
    ASSERT_EQ(fired.size(), 9u);
    EXPECT_GE(fired.back(), 12.36 - 1e-4);
    EXPECT_LT(fired.back(), 12.36 + frame - 1e-4);
}

// Whole frames of 1/7 s fit none of the waits exactly, while 0.25 s is exact in binary and does
// hit some due times on the boundary.
INSTANTIATE_TEST_SUITE_P(FrameLengths, LongScript, ::testing::Values(1.0 / 30, 1.0 / 7, 0.25));

TEST(FiniteTimeAction, StepReportsLeftOverOnceDone) {
    World world;
    RefPtr<Node> n(Node::create());
    RefPtr<MoveTo> move(MoveTo::create(1.0f, Vec2(100, 0)));
    // The action is started and stepped by hand, so step's return value can be read directly;
    // runAction is not involved.
    move->startWithTarget(n.get());
    EXPECT_FLOAT_EQ(move->step(0.25f), 0.0f);
    EXPECT_FLOAT_EQ(n->getPositionX(), 25.0f);
    EXPECT_FALSE(move->isDone());
    // 0.25 s already spent plus 1.0 s makes 1.25 s. The move takes 1 s of it and hands back 0.25
    // s, which a sequence can pass on to its next action.
    EXPECT_NEAR(move->step(1.0f), 0.25f, 1e-6);
    EXPECT_TRUE(move->isDone());
    EXPECT_EQ(n->getPositionX(), 100.0f);

    RefPtr<MoveBy> jump(MoveBy::create(0, Vec2(0, 7)));
    jump->startWithTarget(n.get());
    EXPECT_FLOAT_EQ(jump->step(0.1f), 0.1f);  // an instant action leaves all of dt
    EXPECT_EQ(n->getPosition(), Vec2(100, 7));
}

TEST_F(ActionsTest, RepeatForeverCarriesLeftOverIntoTheNextCycle) {
    int count = 0;
    node->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(0.3f), CallFunc::create([&] { ++count; })})));
    // The counts add up, so the checks come after 1, 11, 100 and 400 frames. At 100 frames the
    // clock shows 3.33 s, which holds 11 whole cycles of 0.3 s. The small term keeps a quotient
    // just under a whole number from being rounded down.
    for (int frames : {1, 10, 89, 300}) {
        world.step(frames);
        EXPECT_EQ(count, int(std::floor(world.time() / 0.3 + 1e-4))) << world.time();
    }
}

TEST_F(ActionsTest, RepeatOfShortCyclesRunsSeveralPerFrame) {
    int count = 0;
    node->runAction(
        Repeat::create(Sequence::create({DelayTime::create(0.01f), CallFunc::create([&] { ++count; })}), 10));
    world.step(1);  // 1/30 s holds three cycles
    EXPECT_EQ(count, 3);
    // Four frames make 0.133 s, time enough for 13 cycles, but the repeat ends at 10 and is then
    // taken off the node.
    world.step(3);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// ---- values ----

TEST_F(ActionsTest, IntervalActionsLandExactlyOnTheirGoal) {
    node->setPosition(3, 4);
    node->runAction(
        Spawn::create({MoveTo::create(0.7f, Vec2(-1000, 960)), ScaleTo::create(0.7f, 0.3f, 0.6f),
                       RotateBy::create(0.7f, 180), FadeTo::create(0.7f, 17), TintTo::create(0.7f, 1, 2, 3)}));
    world.step(10);
    EXPECT_NE(node->getPosition(), Vec2(-1000, 960));  // still on its way
    world.step(20);
    // Thirty frames are 1.0 s, past the 0.7 s duration. The comparisons are exact, so the last
    // update has to give the goal itself and not a sum with rounding left in it.
    EXPECT_EQ(node->getPosition(), Vec2(-1000, 960));
    EXPECT_EQ(node->getScaleX(), 0.3f);
    EXPECT_EQ(node->getScaleY(), 0.6f);
    EXPECT_EQ(node->getRotation(), 180.0f);
    EXPECT_EQ(node->getOpacity(), 17);
    EXPECT_EQ(node->getColor(), (Color3B{1, 2, 3}));
}

TEST_F(ActionsTest, RelativeMovesStackAndAZeroDurationMoveJumps) {
    std::vector<Vec2> seen;
    node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    // Runs at the same time as the move before it. Each must add its own offset to the current
    // position; writing start plus offset would wipe out the other.
    node->runAction(MoveBy::create(1.0f, Vec2(0, 50)));
    node->runAction(Sequence::create({DelayTime::create(1.0f), MoveBy::create(0, Vec2(-1000, 0)),
                                      CallFunc::create([&] { seen.push_back(node->getPosition()); })}));
    // In the frame that reaches 1.0 s both moves finish, the instant move jumps and the callback
    // reads the result: x is 100 - 1000 = -900 and y is 50.
    world.advance(1.0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].x, -900, 1e-3);
    EXPECT_NEAR(seen[0].y, 50, 1e-3);
}

TEST_F(ActionsTest, BlinkTogglesThenRestoresVisibility) {
    // Starting hidden as well shows that the blink returns to the state it found, not simply to
    // visible.
    for (bool startVisible : {true, false}) {
        SCOPED_TRACE(startVisible);
        node->setVisible(startVisible);
        node->runAction(Blink::create(1.0f, 5));
        int toggles = 0;
        bool last = startVisible;
        // 40 frames are 1.33 s and outlast the blink. Each of the five blinks spans six frames,
        // three per half, so looking once a frame misses no toggle.
        for (int i = 0; i < 40; ++i) {
            world.step();
            if (node->isVisible() != last) ++toggles;
            last = node->isVisible();
        }
        EXPECT_EQ(toggles, 10);  // five times away and back
        EXPECT_EQ(node->isVisible(), startVisible);
    }
    // Stopped half-way, it restores as well.
    node->setVisible(true);
    node->runAction(Blink::create(1.0f, 1));
    // Three frames are 0.1 s into a single blink of 1 s, which is still in its hidden half.
    world.step(3);
    ASSERT_FALSE(node->isVisible());
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible());
}

// ---- easing ----

TEST(Easing, EndPointsAreExactAndMidpointsStandard) {
    using C = EaseAction::Curve;
    // Holds the expected values at 0.25 and 0.5. For example cubic in gives 0.25 cubed = 0.015625,
    // and cubic out gives 1 - 0.75 cubed = 0.578125. A half of exactly 0.5 also marks the in-out
    // curves, which get the extra mirror check at 0.75.
    struct Case {
        C curve;
        const char* name;
        float quarter, half;
    };
    const Case cases[] = {
        {C::CubicIn, "cubic in", 0.015625f, 0.125f},
        {C::CubicOut, "cubic out", 0.578125f, 0.875f},
        {C::CubicInOut, "cubic in-out", 0.0625f, 0.5f},
        {C::ExponentialInOut, "exponential in-out", 0.015625f, 0.5f},
        {C::BounceInOut, "bounce in-out", 0.1171875f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ends are compared exactly, because an eased action can land on its goal only if
        // progress 1 maps to 1 without rounding.
        EXPECT_EQ(EaseAction::apply(c.curve, 0), 0.0f);
        EXPECT_EQ(EaseAction::apply(c.curve, 1), 1.0f);
        EXPECT_NEAR(EaseAction::apply(c.curve, 0.25f), c.quarter, 1e-5);
        EXPECT_NEAR(EaseAction::apply(c.curve, 0.5f), c.half, 1e-5);
        // In-out curves mirror about the middle.
        if (c.half == 0.5f) { EXPECT_NEAR(EaseAction::apply(c.curve, 0.75f), 1 - c.quarter, 1e-5); }
    }
}

// A sequence under an ease is driven by progress, which an overshooting
// curve moves backwards now and then: callbacks still fire once, in order.
TEST_F(ActionsTest, CallbacksInsideAnEasedSequenceFireOnceInOrder) {
    for (auto curve :
         {EaseAction::Curve::BounceInOut, EaseAction::Curve::ExponentialInOut, EaseAction::Curve::CubicIn}) {
        std::vector<int> calls;
        // The list is captured by reference, but i by value, since the parameter is gone by the
        // time the callback runs.
        auto call = [&](int i) { return CallFunc::create([&calls, i] { calls.push_back(i); }); };
        // The previous curve left the node at (10, 10), and the moves are relative.
        node->setPosition(0, 0);
        node->runAction(EaseAction::create(
            Sequence::create({DelayTime::create(0.02f), call(1), MoveBy::create(0.5f, Vec2(10, 0)), call(2),
                              DelayTime::create(0.02f), call(3), MoveBy::create(0.5f, Vec2(0, 10)), call(4)}),
            curve));
        // The sequence lasts 1.04 s, so it is over before calls goes out of scope at the end of
        // this pass.
        world.advance(1.2);
        EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 4}));
        EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
        EXPECT_NEAR(node->getPositionY(), 10, 1e-4);
    }
}

TEST_F(ActionsTest, ShakeUnderEaseReturnsHomeEveryCycle) {
    node->setPosition(100, 200);
    auto* pair = Sequence::create({MoveBy::create(0.3f, Vec2(0, 15)), MoveBy::create(0.3f, Vec2(0, -15))});
    node->runAction(RepeatForever::create(EaseExponentialInOut(pair)));
    for (int cycle = 0; cycle < 3; ++cycle) {
        // Half of the 0.6 s cycle. The curve gives 0.5 at its middle, so the first move is just
        // complete and y is 200 + 15. Checking three cycles would reveal a drift that builds up.
        world.advance(0.3);
        EXPECT_NEAR(node->getPositionY(), 215, 1e-3);
        world.advance(0.3);
        EXPECT_NEAR(node->getPositionY(), 200, 1e-3);
    }
}

// ---- safety: callbacks that remove and stop ----

TEST_F(ActionsTest, NodeRemovedMidSequenceIsNeverTouchedAgain) {
    bool after = false;
    Node* victim = Node::create();
    scene->addChild(victim);
    // Watches the node without keeping it alive, unlike a RefPtr.
    WeakPtr<Node> weak(victim);
    victim->runAction(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([victim] { victim->removeFromParent(); }),
                          MoveBy::create(1.0f, Vec2(5, 5)), CallFunc::create([&] { after = true; })}));
    world.advance(0.2);
    EXPECT_TRUE(weak.expired());  // nothing keeps it: parent and action manager let go
    // Longer than the 1 s move still left in the sequence, so the last callback would have run had
    // the sequence gone on.
    world.advance(2);
    EXPECT_FALSE(after);
}

TEST_F(ActionsTest, CallbackStoppingItsOwnSequenceEndsIt) {
    std::vector<int> calls;
    node->runAction(Sequence::create({CallFunc::create([&] {
                                          calls.push_back(1);
                                          // Stops the sequence while its own callback is still
                                          // running, so the sequence must notice before it starts
                                          // its second callback.
                                          node->stopAllActions();
                                      }),
                                      CallFunc::create([&] { calls.push_back(2); })}));
    node->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] {
                                                                calls.push_back(3);
                                                                node->stopAllActions();
                                                            })})));
    world.advance(1);
    EXPECT_EQ(calls, (std::vector<int>{1}));  // the second action was stopped with the first
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallbackRemovingSiblingsStopsTheirActions) {
    std::vector<Node*> siblings;
    int siblingSteps = 0;
    for (int i = 0; i < 5; ++i) {
        Node* s = Node::create();
        scene->addChild(s);
        s->runAction(RepeatForever::create(
            Sequence::create({DelayTime::create(0.05f), CallFunc::create([&] { ++siblingSteps; })})));
        siblings.push_back(s);
    }
    // The callback removes five nodes that have running actions, and then the node whose action is
    // running it, all while actions are being stepped.
    node->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] {
                                          for (Node* s : siblings) s->removeFromParent();
                                          scene->removeChild(node);
                                      })}));
    world.advance(0.1);
    // Read only after the removal, because siblings may have been stepped earlier in the same
    // frame. One more second would add about 20 calls for each sibling still running.
    const int atRemoval = siblingSteps;
    world.advance(1);
    EXPECT_EQ(siblingSteps, atRemoval);
}

TEST_F(ActionsTest, ActionsPauseOffStageAndTheManagerKeepsTheNode) {
    Node* n = Node::create();
    scene->addChild(n);
    WeakPtr<Node> weak(n);
    n->runAction(MoveBy::create(1.0f, Vec2(30, 0)));
    world.advance(0.5);
    // Holds the node while it leaves its parent. After the reset below, only its paused action can
    // keep it.
    RefPtr<Node> held(n);
    n->removeFromParentAndCleanup(false);
    held.reset();
    world.advance(1);
    ASSERT_FALSE(weak.expired());             // retained by its running action
    EXPECT_NEAR(n->getPositionX(), 15, 0.5);  // paused while off stage
    // Returning to the stage resumes the move where it paused, with half a second left to run.
    scene->addChild(n);
    world.advance(1);
    EXPECT_EQ(n->getPositionX(), 30);
    n->removeFromParent();  // with cleanup
    world.step();
    EXPECT_TRUE(weak.expired());
}

TEST_F(ActionsTest, TagsFindAndStopOneAction) {
    Action* a = node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    // The tag is set after the action has started, so the lookup has to read it from the running
    // action.
    a->setTag(7);
    node->runAction(RepeatForever::create(FadeTo::create(1, 0)));
    EXPECT_EQ(node->getActionByTag(7), a);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

}  // namespace
}  // namespace stage
