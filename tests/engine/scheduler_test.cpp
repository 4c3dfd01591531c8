// Scheduled functions and main-thread tasks.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "engine/on_stage.h"
#include "stage/action/actions.h"
#include "stage/core/scheduler.h"
#include "stage/director/director.h"
#include "stage/scene/scene.h"
#include "stage/testing/world.h"

namespace stage {
namespace {

using vc_test::OnStage;

// Steps a small world frame by frame and checks when the scheduler runs interval functions, node
// updates, posted tasks and actions. OnStage supplies the world, a scene and a node in the running
// tree; a test registers callbacks that count into its local variables, steps the world and
// compares the counts. Functions and actions advance only while their node is in the running tree,
// so the place of a node matters as much as its schedule.
TEST(Scheduler, IntervalFunctionsRunAsOftenAsTheIntervalFits) {
    struct Case {
        float interval;
        double frame;
        int frames;
        int expected;
    };
    // 0.25 s fits four times into ten frames of 0.1 s. Three frames of 1/7 s make about 0.43 s,
    // short of 0.5 s, so that function is not called at all.
    const Case cases[] = {
        {0.01f, 1.0 / 30, 1, 3},     // the spa's movers: three per frame
        {0.01f, 1.0 / 30, 30, 100},  // left-over carried: a tenth call every three frames
        {0.1f, 1.0 / 30, 31, 10},   {0.25f, 0.1, 10, 4}, {0.0f, 1.0 / 30, 30, 30},  // 0 = once per frame
        {0.5f, 1.0 / 7, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.interval << " s at " << c.frame << " s x " << c.frames);
        OnStage s(c.frame);
        int calls = 0;
        float lastArg = -1;
        s.node->schedule(
            [&](float dt) {
                ++calls;
                lastArg = dt;
            },
            c.interval, "mover");
        s.world.step(c.frames);
        EXPECT_EQ(calls, c.expected);
        // The function gets its interval, not the frame time, even when it runs three times in a
        // frame. Interval 0 has no such fixed step, and without a call lastArg is still -1.
        if (c.interval > 0 && calls > 0) { EXPECT_FLOAT_EQ(lastArg, c.interval); }
    }
}

TEST(Scheduler, SameKeyReplacesAndUnscheduleFromInsideStopsAtOnce) {
    OnStage s;
    int a = 0, b = 0, self = 0;
    s.node->schedule([&](float) { ++a; }, 0, "k");
    // The same key on the same node drops the first function before it ever runs, so a stays 0.
    s.node->schedule([&](float) { ++b; }, 0, "k");
    s.node->schedule(
        [&](float) {
            // Ends the function's own schedule in the middle of a frame. The calls still due in
            // that frame must be dropped too, or self would go past 2.
            if (++self == 2) s.node->unschedule("self");
        },
        0.001f, "self");  // would run 33 times in one frame
    s.world.step(3);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(self, 2);
    EXPECT_TRUE(s.node->isScheduled("k"));
    EXPECT_FALSE(s.node->isScheduled("self"));
}

TEST(Scheduler, RemovalWithCleanupStopsTheSubtreesFunctions) {
    OnStage s;
    Node* child = Node::create();
    s.node->addChild(child);
    int calls = 0;
    child->schedule([&](float) { ++calls; }, 0, "tick");
    WeakPtr<Node> weak(child);
    s.world.step(2);
    EXPECT_EQ(calls, 2);
    // Takes out the parent, not the child that owns the function, so the cleanup has to reach down
    // the tree.
    s.node->removeFromParent();
    s.world.step(2);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(weak.expired());
}

TEST(Scheduler, OwnerIsKeptAliveAndPausedOffStage) {
    OnStage s;
    Node* n = Node::create();
    int calls = 0;
    n->schedule([&](float) { ++calls; }, 0, "tick");
    WeakPtr<Node> weak(n);
    s.world.step(2);
    ASSERT_FALSE(weak.expired());  // only the scheduler holds it
    EXPECT_EQ(calls, 0);           // not in a running tree
    s.scene->addChild(n);
    s.world.step(2);
    // Two calls for the two frames on stage; the two frames spent off stage are not made up for.
    EXPECT_EQ(calls, 2);
    // The scheduler and the parent each keep the node alive, so both have to let go before it can
    // expire.
    n->unscheduleAllCallbacks();
    n->removeFromParent();
    s.world.step();
    EXPECT_TRUE(weak.expired());
}

TEST(Scheduler, ScheduleUpdateCallsTheNodesUpdate) {
    struct Ticker : Node {
        static Ticker* make() {
            auto* t = new Ticker;
            // Hands the reference from new to the autorelease pool. The scene takes its own in
            // addChild() before the next frame.
            t->autorelease();
            return t;
        }
        void update(float dt) override { total += dt; }
        double total = 0;
    };
    OnStage s;
    Ticker* t = Ticker::make();
    s.scene->addChild(t);
    t->scheduleUpdate();
    s.world.step(30);
    EXPECT_NEAR(t->total, 1.0, 1e-5);
    t->unscheduleUpdate();
    s.world.step(30);
    // Another 30 frames add nothing to the one second gathered before, so the update has really
    // stopped.
    EXPECT_NEAR(t->total, 1.0, 1e-5);
}

TEST(Scheduler, TasksPostedFromAnotherThreadRunAtTheNextFrame) {
    OnStage s;
    std::vector<int> order;
    std::thread worker(
        [&] { Director::getInstance()->getScheduler()->performFunctionInMainThread([&] { order.push_back(1); }); });
    // Joining first makes sure the task is posted before the frame is stepped, and that the worker
    // is done when order is read.
    worker.join();
    s.node->schedule([&](float) { order.push_back(2); }, 0, "tick");
    // Posting only queues the task: it has run neither on the worker nor at once.
    EXPECT_TRUE(order.empty());
    s.world.step();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));  // tasks before scheduled functions
}

}  // namespace
}  // namespace stage

namespace stage {
namespace {

// An action started from another action's callback takes its first step in the
// next frame, whether its node's actions are walked before or after the caller's.
TEST(Scheduler, ActionsStartedDuringAFrameFirstStepInTheNext) {
    for (bool laterTarget : {false, true}) {
        OnStage stage;
        Node* other = Node::create();
        stage.scene->addChild(other);
        // Give both nodes an entry in the action list; `first` is walked first.
        Node* first = laterTarget ? stage.node : other;
        Node* second = laterTarget ? other : stage.node;
        // The long delays outlast the test, so both nodes keep their place in the list.
        first->runAction(DelayTime::create(100));
        second->runAction(DelayTime::create(100));
        stage.world.step(1);

        // With laterTarget the move goes to the node walked after the caller, which the same frame
        // still has to reach; otherwise it goes to the caller itself.
        Node* started = laterTarget ? second : first;
        first->runAction(CallFunc::create([started] { started->runAction(MoveBy::create(1.0f, Vec2(30, 0))); }));
        stage.world.step(1);  // the callback runs; the move has not stepped yet
        EXPECT_FLOAT_EQ(started->getPositionX(), 0.0f) << (laterTarget ? "later target" : "same target");
        stage.world.step(1);  // first step: one frame of 1/30 s
        EXPECT_NEAR(started->getPositionX(), 1.0f, 1e-4) << (laterTarget ? "later target" : "same target");
    }
}

TEST(Scheduler, LongestTimeLeftCountsTheFiniteActionsOfRunningNodes) {
    OnStage stage;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    EXPECT_EQ(scheduler->longestTimeLeft(), 0.0f);
    stage.node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    EXPECT_EQ(scheduler->longestTimeLeft(), 0.0f) << "an endless action never ends";
    // The node has no parent, so the test holds a reference of its own while frames go by.
    RefPtr<Node> offStage(Node::create());
    offStage->runAction(DelayTime::create(50));
    EXPECT_EQ(scheduler->longestTimeLeft(), 0.0f) << "a paused node's action is not on its way to an end";

    stage.node->runAction(Sequence::create({DelayTime::create(1.5f), CallFunc::create([] {})}));
    stage.node->runAction(MoveBy::create(0.5f, Vec2(1, 0)));
    // The longest one counts, not the sum: 1.5 s for the sequence against 0.5 s for the move.
    EXPECT_FLOAT_EQ(scheduler->longestTimeLeft(), 1.5f);
    // 15 frames of 1/30 s take 0.5 s off, leaving 1.0 s; 30 more use up the rest, and just the
    // endless rotation remains.
    stage.world.step(15);
    EXPECT_NEAR(scheduler->longestTimeLeft(), 1.0f, 1e-5);
    stage.world.step(30);
    EXPECT_EQ(scheduler->longestTimeLeft(), 0.0f);
    stage.scene->addChild(offStage.get());
    // The full 50 s are left, as the delay did not run down while its node was off stage.
    EXPECT_FLOAT_EQ(scheduler->longestTimeLeft(), 50.0f) << "back on stage, it runs again";
}

}  // namespace
}  // namespace stage
