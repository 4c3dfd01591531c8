/*
 * Checks the gestures the autoplayer makes and how it finds scenes and nodes. A recording input
 * stands in for the real one and writes each touch as a line of text with its frame number, so a
 * whole gesture is compared as a list of strings. Frames pass only when a test runs them, while
 * the scene tests need a world to exist before they create nodes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autoplay/AutoplayInput.h"
#include "autoplay/SceneIdentity.h"
#include "stage/scene/layer.h"
#include "stage/scene/node.h"
#include "stage/scene/scene.h"
#include "stage/testing/world.h"

namespace {

// Keeps what the autoplayer asked for, with the frame it was asked in.
class RecordingInput : public AutoplayInput {
public:
    // Counted up by runFrames only, so whatever a gesture does at the moment it is asked for is
    // logged with frame 0.
    int frame = 0;
    std::vector<std::string> log;
    void touchDown(stage::Vec2 p) override { add("down", p); }
    void touchMove(stage::Vec2 p) override { add("move", p); }
    void touchUp(stage::Vec2 p) override { add("up", p); }
    void pressBack() override { log.push_back(std::to_string(frame) + " back"); }

private:
    // %g writes 10.0 as "10", which keeps the expected lines short and exact.
    void add(const char* what, stage::Vec2 p) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%d %s %g,%g", frame, what, p.x, p.y);
        log.push_back(buf);
    }
};

void runFrames(RecordingInput& in, int frames) {
    for (int i = 0; i < frames; ++i) {
        // Counted before the step, so the first step after a gesture begins is logged as frame 1.
        ++in.frame;
        in.stepGesture();
    }
}

}  // namespace

TEST(AutoplayInput, GesturesSpreadOneStepPerFrameAndEndWithTheLastMove) {
    RecordingInput in;
    // Three steps from (0, 0) to (30, 60) move by (10, 20) each. The finger goes down at once and
    // comes up in the same frame as the last move.
    in.drag({0, 0}, {30, 60}, 3);
    EXPECT_TRUE(in.gestureInProgress());
    // Two frames more than the drag needs, to show that a finished gesture adds nothing.
    runFrames(in, 5);
    EXPECT_EQ(in.log,
              (std::vector<std::string>{"0 down 0,0", "1 move 10,20", "2 move 20,40", "3 move 30,60", "3 up 30,60"}));
    EXPECT_FALSE(in.gestureInProgress());

    in.log.clear();
    in.frame = 0;
    // A path of one point has nowhere to move: down at once, up in the next frame.
    in.tracePath({{5, 5}});
    runFrames(in, 2);
    EXPECT_EQ(in.log, (std::vector<std::string>{"0 down 5,5", "1 up 5,5"}));
}

TEST(AutoplayInput, TapsANodeAtTheCentreOfItsBoxInWorldSpace) {
    stage::testing::World world;
    stage::Scene* scene = stage::Scene::create();
    stage::Node* parent = stage::Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2.0f, 0.5f);
    stage::Node* button = stage::Node::create();
    button->setContentSize({40, 20});
    // With the anchor at the corner, the position below is the corner of the box and not its
    // centre.
    button->setAnchorPoint({0, 0});
    button->setPosition(10, 10);
    parent->addChild(button);
    scene->addChild(parent);

    RecordingInput in;
    EXPECT_TRUE(in.tapNode(button));
    // Box (10, 10, 40, 20) in the parent; its centre (30, 20) → (100 + 60, 200 + 10).
    EXPECT_EQ(in.log, (std::vector<std::string>{"0 down 160,210", "0 up 160,210"}));

    in.log.clear();
    // Scaled to nothing, the button has no area to hit, so the tap is refused and no touch is
    // sent, as for a null node.
    button->setScale(0);
    EXPECT_FALSE(in.tapNode(button));
    EXPECT_FALSE(in.tapNode(nullptr));
    EXPECT_TRUE(in.log.empty());
}

TEST(SceneIdentity, NamesTheSceneByItsLayerAndFindsTheNearestNodeOfAName) {
    stage::testing::World world;
    stage::Scene* scene = stage::Scene::create();
    // Without a layer the scene's own class name is used.
    EXPECT_EQ(sceneLayerOf(scene), nullptr);
    EXPECT_EQ(sceneNameOf(scene), "stage::Scene");
    stage::Node* plain = stage::Node::create();
    stage::Layer* layer = stage::Layer::create();
    // Added before the layer, so taking simply the first child would give the wrong node.
    scene->addChild(plain);
    scene->addChild(layer);
    EXPECT_EQ(sceneLayerOf(scene), layer);
    EXPECT_EQ(sceneNameOf(scene), "stage::Layer");

    stage::Node* deep = stage::Node::create();
    stage::Node* holder = stage::Node::create();
    // This one comes first in the tree but sits two levels down; a depth-first search would return
    // it instead of `near`.
    deep->setName("btn");
    holder->addChild(deep);
    layer->addChild(holder);
    stage::Node* near = stage::Node::create();
    near->setName("btn");
    layer->addChild(near);  // added later, but one level higher
    EXPECT_EQ(findDescendant(layer, "btn"), near);
    EXPECT_EQ(findDescendant(layer, "none"), nullptr);
    EXPECT_EQ(findChildOfClass(scene, "stage::Layer"), layer);
}
