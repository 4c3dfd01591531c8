// Touch, key and acceleration delivery: order, claiming, swallowing and
// changes to the registry during a dispatch.
#include <gtest/gtest.h>

#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"
#include "stage/input/touch.h"
#include "stage/scene/layer.h"
#include "stage/scene/scene.h"
#include "stage/testing/world.h"

namespace stage {
namespace {

using testing::World;

// A running scene, and listeners that log what they hear under a name.
class InputTest : public ::testing::Test {
protected:
    // The world is a member, so it is already constructed when this body makes the scene the
    // running one.
    InputTest() {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }

    EventDispatcher* dispatcher() const { return Director::getInstance()->getEventDispatcher(); }

    // The value of claims is what onTouchBegan returns, and that decides whether the listener
    // hears the rest of the touch. The name is captured by value because the callbacks run long
    // after this function has returned; this is captured as well, so the listeners must not be
    // called once the fixture is gone.
    EventListenerTouchOneByOne* touchListener(const std::string& name, bool claims, bool swallows = false) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallows);
        l->onTouchBegan = [this, name, claims](Touch*, Event*) {
            heard.push_back(name + ".began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { heard.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { heard.push_back(name + ".ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { heard.push_back(name + ".cancelled"); };
        return l;
    }

    // Adds a fresh node directly under the scene. Among such siblings a higher z is drawn later,
    // and its listener is therefore asked earlier.
    Node* onScene(int z) {
        Node* n = Node::create();
        scene->addChild(n, z);
        return n;
    }

    World world;
    Scene* scene = nullptr;
    // One flat log shared by the listeners, in the order they were called, so a single comparison
    // checks both who heard something and when.
    std::vector<std::string> heard;
};

// The listeners are registered in a mixed order, so the expected sequence can't come from
// registration. Priority -1 goes first, then the nodes from last drawn to first drawn (z 5, z 1, z
// 0, and the child at z -1 under its parent), then priorities 1 and 3. Nobody claims, so the touch
// passes through all seven.
TEST_F(InputTest, OrderIsFixedLowThenTopDrawnFirstThenFixedHigh) {
    Node* bottom = onScene(0);
    Node* top = onScene(5);
    Node* middle = onScene(1);
    Node* childOfBottom = Node::create();
    bottom->addChild(childOfBottom, -1);  // drawn before its parent
    dispatcher()->addEventListenerWithFixedPriority(touchListener("fixed3", false), 3);
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("bottom", false), bottom);
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("under", false), childOfBottom);
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("top", false), top);
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("middle", false), middle);
    dispatcher()->addEventListenerWithFixedPriority(touchListener("fixed-1", false), -1);
    dispatcher()->addEventListenerWithFixedPriority(touchListener("fixed1", false), 1);
    world.touchDown(Vec2(1, 1));
    EXPECT_EQ(heard, (std::vector<std::string>{"fixed-1.began", "top.began", "middle.began", "bottom.began",
                                               "under.began", "fixed1.began", "fixed3.began"}));
}

TEST_F(InputTest, GlobalZLiftsAListenerAboveTheTree) {
    Node* low = onScene(0);
    Node* high = onScene(9);
    // The global order outweighs the place in the tree: low has local z 0 against 9, but its
    // global 10 puts it ahead of high, which keeps the default.
    low->setGlobalZOrder(10);
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("low", false), low);
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("high", false), high);
    world.touchDown(Vec2(1, 1));
    EXPECT_EQ(heard, (std::vector<std::string>{"low.began", "high.began"}));
}

// Three listeners lie on top of each other: "top" varies by row, "below" claims whenever it is
// asked, and "never" does not claim.
TEST_F(InputTest, OnlyClaimersHearTheRestAndSwallowingStopsTheBegan) {
    struct Case {
        const char* what;
        bool topClaims, topSwallows;
        std::vector<std::string> expected;
    };
    // Swallowing takes effect only together with a claim. In the second row "below" does not even
    // get its began and so hears nothing later; in the third, "top" refuses the touch, its swallow
    // flag has no effect and "below" carries on alone.
    const Case cases[] = {
        {"claim without swallowing",
         true,
         false,
         {"top.began", "below.began", "top.moved", "below.moved", "top.ended", "below.ended"}},
        {"claim and swallow", true, true, {"top.began", "top.moved", "top.ended"}},
        {"swallowing but not claiming", false, true, {"top.began", "below.began", "below.moved", "below.ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The nodes of earlier rows stay in the scene, so their listeners have to go or they would
        // be heard again in this row.
        dispatcher()->removeAllEventListeners();
        heard.clear();
        dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("top", c.topClaims, c.topSwallows),
                                                             onScene(2));
        dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("below", true), onScene(1));
        dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("never", false), onScene(0));
        world.touchDown(Vec2(1, 1));
        // Whether "never" gets its began depends on the row, so that entry is taken out rather
        // than listed in the table. A "never.moved" or "never.ended" would remain in the log and
        // fail the comparison.
        heard.erase(std::remove(heard.begin(), heard.end(), "never.began"), heard.end());
        world.touchMove(Vec2(2, 2));
        world.touchUp(Vec2(2, 2));
        EXPECT_EQ(heard, c.expected);
    }
}

TEST_F(InputTest, RemovingEveryListenerInsideAHandlerEndsTheDispatch) {
    Node* top = onScene(2);
    Node* below = onScene(1);
    auto* remover = touchListener("remover", false);
    // Replaces the helper's callback, so it has to log the began itself. It removes the very
    // listener being called, along with "below", which this touch has not reached yet.
    remover->onTouchBegan = [&](Touch*, Event*) {
        heard.push_back("remover.began");
        dispatcher()->removeAllEventListeners();
        // Registered during the dispatch: not asked by it.
        dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("late", true), top);
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(remover, top);
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("below", true), below);
    world.touchDown(Vec2(1, 1));
    // No listener claimed the touch, so its end must reach nobody, not even "late", which is
    // registered by now.
    world.touchUp(Vec2(1, 1));
    EXPECT_EQ(heard, (std::vector<std::string>{"remover.began"}));
    // Only "late" is left; the next touch finds it as an ordinary listener, and it claims that
    // touch through to its end.
    EXPECT_EQ(dispatcher()->listenerCount(), 1u);
    world.tap(Vec2(1, 1));
    EXPECT_EQ(heard.back(), "late.ended");
}

// A scene on its way out takes every listener off; when it has to stay, they
// go back as they were, after what was registered meanwhile.
TEST_F(InputTest, TakenListenersComeBackInTheirOrderWithoutTheDeparted) {
    Node* top = onScene(5);
    Node* bottom = onScene(0);
    dispatcher()->addEventListenerWithFixedPriority(touchListener("fixed2", false), 2);
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("bottom", false), bottom);
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("top", false), top);
    dispatcher()->addEventListenerWithFixedPriority(touchListener("fixed-1", false), -1);
    Node* doomed = onScene(9);
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("doomed", false), doomed);

    // The returned references keep the listeners alive while the dispatcher no longer knows them.
    // Until they are restored a touch finds nobody, which the empty log confirms.
    std::vector<RefPtr<EventListener>> taken = dispatcher()->takeAllEventListeners();
    EXPECT_EQ(taken.size(), 5u);
    world.touchDown(Vec2(1, 1));
    EXPECT_TRUE(heard.empty());

    // The node is destroyed at the end of the step, while taken still holds its listener.
    // Restoring must notice that the node is gone and leave that listener out.
    doomed->removeFromParent();
    world.step();
    // It shares priority 2 with "fixed2". Equal priorities go by the order of registration, and
    // the restored listeners count as registered later, so "meanwhile2" is heard first.
    dispatcher()->addEventListenerWithFixedPriority(touchListener("meanwhile2", false), 2);
    dispatcher()->restoreEventListeners(taken);
    dispatcher()->restoreEventListeners(taken);  // a second time changes nothing
    world.touchDown(Vec2(1, 1));
    EXPECT_EQ(heard, (std::vector<std::string>{"fixed-1.began", "top.began", "bottom.began", "meanwhile2.began",
                                               "fixed2.began"}));
    // Four of the five taken listeners plus "meanwhile2". A higher number would mean that "doomed"
    // came back or that the second restore added duplicates.
    EXPECT_EQ(dispatcher()->listenerCount(), 5u);
}

TEST_F(InputTest, ClaimerRemovedMidTouchHearsNothingMore) {
    auto* l = touchListener("a", true);
    dispatcher()->addEventListenerWithSceneGraphPriority(l, onScene(0));
    world.touchDown(Vec2(1, 1));
    // The listener has already claimed the touch, so removal must also drop it from that touch's
    // claimers, or the move and the end would still reach it.
    dispatcher()->removeEventListener(l);
    world.touchMove(Vec2(2, 2));
    world.touchUp(Vec2(2, 2));
    EXPECT_EQ(heard, (std::vector<std::string>{"a.began"}));
}

TEST_F(InputTest, SceneGraphListenersHearOnlyWhileTheirNodeIsInTheRunningScene) {
    // Without a parent nothing else holds this node, so the test's own reference has to carry it
    // across the step below.
    RefPtr<Node> detached(Node::create());
    Node* hidden = onScene(0);
    hidden->setVisible(false);  // visibility does not matter
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("detached", false), detached.get());
    dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("hidden", false), hidden);
    {
        Node* doomed = onScene(0);
        dispatcher()->addEventListenerWithSceneGraphPriority(touchListener("doomed", false), doomed);
        doomed->removeFromParent();  // destroyed at the frame's end: its listener goes with it
    }
    world.step();
    world.touchDown(Vec2(1, 1));
    EXPECT_EQ(heard, (std::vector<std::string>{"hidden.began"}));
    // The listener of the detached node stays registered although it heard nothing; only the one
    // of the destroyed node is gone. That is why adding the node to the scene is enough for both
    // to hear the next touch.
    EXPECT_EQ(dispatcher()->listenerCount(), 2u);
    scene->addChild(detached.get());
    heard.clear();
    world.touchDown(Vec2(1, 1));
    EXPECT_EQ(heard.size(), 2u);
}

// The listeners are added and switched off one at a time, so each expectation differs from the one
// before it by a single condition.
TEST_F(InputTest, HearsTouchesWhileAnEnabledTouchListenerOfTheRunningSceneIsThere) {
    EXPECT_FALSE(dispatcher()->hearsTouches()) << "no listener";
    auto* keys = EventListenerKeyboard::create();
    dispatcher()->addEventListenerWithFixedPriority(keys, 1);
    EXPECT_FALSE(dispatcher()->hearsTouches()) << "a key listener hears no touch";
    RefPtr<Node> detached(Node::create());
    auto* graph = touchListener("graph", true);
    dispatcher()->addEventListenerWithSceneGraphPriority(graph, detached.get());
    EXPECT_FALSE(dispatcher()->hearsTouches()) << "its node is not in the running scene";
    scene->addChild(detached.get());
    EXPECT_TRUE(dispatcher()->hearsTouches());
    graph->setEnabled(false);
    EXPECT_FALSE(dispatcher()->hearsTouches()) << "disabled";
    // A fixed-priority listener has no node, so the running scene does not decide whether it
    // counts.
    auto* fixed = touchListener("fixed", true);
    dispatcher()->addEventListenerWithFixedPriority(fixed, 1);
    EXPECT_TRUE(dispatcher()->hearsTouches());
    // The step starts the half-second fade, during which even the enabled fixed listener does not
    // count. Advancing by 0.6 seconds takes it past its end.
    Director::getInstance()->replaceScene(Scene::create(), 0.5f);
    world.step();
    EXPECT_FALSE(dispatcher()->hearsTouches()) << "during a fade";
    world.advance(0.6);
    EXPECT_TRUE(dispatcher()->hearsTouches()) << "the fixed one hears every scene";
    // The graph listener is still registered, but it is disabled and its node belongs to the
    // replaced scene, so removing the fixed one leaves nobody who hears touches.
    dispatcher()->removeEventListener(fixed);
    EXPECT_FALSE(dispatcher()->hearsTouches());
}

TEST_F(InputTest, BackKeyIsPressedThenReleasedAndPropagationCanStop) {
    std::vector<std::string> keys;
    auto* first = EventListenerKeyboard::create();
    first->onKeyReleased = [&](KeyCode k, Event* e) {
        keys.push_back(k == KeyCode::KEY_BACK ? "first.back" : "first.other");
        // Stops the release only. The press is an event of its own and goes to both listeners,
        // first at priority 3 and then at 5, although they were registered the other way round.
        e->stopPropagation();
    };
    first->onKeyPressed = [&](KeyCode, Event*) { keys.push_back("first.pressed"); };
    auto* second = EventListenerKeyboard::create();
    second->onKeyReleased = [&](KeyCode, Event*) { keys.push_back("second.released"); };
    second->onKeyPressed = [&](KeyCode, Event*) { keys.push_back("second.pressed"); };
    dispatcher()->addEventListenerWithFixedPriority(second, 5);
    dispatcher()->addEventListenerWithFixedPriority(first, 3);
    world.pressBack();
    EXPECT_EQ(keys, (std::vector<std::string>{"first.pressed", "second.pressed", "first.back"}));
}

TEST_F(InputTest, AccelerationReachesItsListener) {
    double seen = 0;
    dispatcher()->addEventListenerWithSceneGraphPriority(
        EventListenerAcceleration::create([&](Acceleration* a, Event*) { seen = a->x; }), onScene(0));
    // The dispatch calls the listener before it returns, so no step is needed. The value 0.25 is
    // exact in binary, which allows comparing the doubles for equality.
    dispatcher()->dispatchAcceleration(Acceleration{0.25, 0, 0, 0});
    EXPECT_EQ(seen, 0.25);
}

}  // namespace
}  // namespace stage
