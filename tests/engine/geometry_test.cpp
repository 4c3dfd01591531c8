// Geometry of the scene graph: transforms, bounding boxes, conversions
// between screen pixels, design units and node space.
#include <gtest/gtest.h>

#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"
#include "stage/input/touch.h"
#include "stage/scene/layer.h"
#include "stage/scene/scene.h"
#include "stage/scene/sprite.h"
#include "stage/testing/world.h"

namespace stage {
namespace {

using testing::World;
using testing::WorldOptions;

WorldOptions withScreen(Size screen) {
    WorldOptions o;
    o.screen = screen;
    return o;
}

// The tolerance absorbs float rounding from the transforms; the exact values are worked out by
// hand in the tests.
void expectNear(Vec2 actual, Vec2 expected, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

void expectNear(const Rect& actual, const Rect& expected, float tol = 1e-3f) {
    expectNear(actual.origin, expected.origin, tol);
    EXPECT_NEAR(actual.size.width, expected.size.width, tol);
    EXPECT_NEAR(actual.size.height, expected.size.height, tol);
}

// A plain node with a size, so the box is visible.
Node* box(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

TEST(Geometry, DefaultAnchorsAndWindowSizedLayers) {
    World world;
    EXPECT_EQ(Node::create()->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(Sprite::create()->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The casts give the list a single element type, which the braces couldn't deduce from Layer*
    // and Scene*.
    for (Node* n : {static_cast<Node*>(Layer::create()), static_cast<Node*>(Scene::create())}) {
        EXPECT_EQ(n->getContentSize(), Size(640, 960));
        EXPECT_EQ(n->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_TRUE(n->isIgnoreAnchorPointForPosition());
        // Unscaled, its position is its lower-left corner.
        n->setPosition(10, 20);
        expectNear(n->getBoundingBox(), Rect(10, 20, 640, 960));
    }
}

// A box of 20 × 40 at (100, 200) is used throughout. With a centre anchor its corner lies at 100 -
// 10 = 90 and 200 - 20 = 180. Positive rotation is clockwise, in degrees: a quarter turn about the
// lower-left corner sends the width down and the height to the right, so the box spans x from 100
// to 140 and y from 180 to 200.
TEST(Geometry, BoundingBoxFollowsAnchorScaleAndRotation) {
    World world;
    struct Case {
        const char* what;
        Vec2 anchor;
        Vec2 scale;
        float rotation;
        Rect expected;
    };
    const Case cases[] = {
        {"anchor at the position", {0.5f, 0.5f}, {1, 1}, 0, {90, 180, 20, 40}},
        {"lower-left anchor", {0, 0}, {1, 1}, 0, {100, 200, 20, 40}},
        {"scaled about the anchor", {0.5f, 0.5f}, {2, 0.5f}, 0, {80, 190, 40, 20}},
        {"negative scale flips", {0, 0}, {-1, 1}, 0, {80, 200, 20, 40}},
        {"quarter turn clockwise", {0, 0}, {1, 1}, 90, {100, 180, 40, 20}},
        {"three quarters", {0, 0}, {1, 1}, -90, {60, 200, 40, 20}},
        {"half turn about the centre", {0.5f, 0.5f}, {1, 1}, 180, {90, 180, 20, 40}},
        {"scale 0 is empty", {0.5f, 0.5f}, {0, 0}, 0, {100, 200, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = box(20, 40);
        n->setPosition(100, 200);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.scale.x, c.scale.y);
        n->setRotation(c.rotation);
        expectNear(n->getBoundingBox(), c.expected);
    }
}

TEST(Geometry, NodeAtScaleZeroContainsAndMeetsNothing) {
    World world;
    Node* n = box(50, 50);
    n->setPosition(100, 100);
    n->setScale(0);
    const Rect b = n->getBoundingBox();
    EXPECT_TRUE(b.isEmpty());
    // The point tested is the node's own position, so even the spot the box has shrunk to doesn't
    // count as inside.
    EXPECT_FALSE(b.containsPoint(Vec2(100, 100)));
    EXPECT_FALSE(b.intersectsRect(Rect(0, 0, 640, 960)));
    // The box is now 50 wide and 0 high.
    n->setScaleX(1);  // one axis at 0 is enough
    EXPECT_FALSE(n->getBoundingBox().containsPoint(Vec2(100, 100)));
}

// A layer squeezed vertically towards its bottom edge, as a banner does.
TEST(Geometry, SqueezedLayerWithLowerLeftAnchor) {
    World world;
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    // A layer ignores its anchor for its position but still scales about it, so the bottom edge
    // stays at 0 and the top comes down to 960 * 0.9 = 864. Points follow the same factor: 432 /
    // 0.9 = 480 and 880 * 0.9 = 792.
    layer->setAnchorPoint(Vec2(0, 0));
    layer->setScaleY(0.9f);
    expectNear(layer->getBoundingBox(), Rect(0, 0, 640, 864));
    // A design point on the squeezed layer maps back to where it sits unsqueezed.
    expectNear(layer->convertToNodeSpace(Vec2(320, 432)), Vec2(320, 480));
    expectNear(layer->convertToWorldSpace(Vec2(70, 880)), Vec2(70, 792));
    // With the default centre anchor the same squeeze shrinks towards the middle.
    layer->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The 96 units lost are shared between both ends, so the layer starts at (960 - 864) / 2 = 48,
    // and that height maps back to 0 inside it.
    expectNear(layer->getBoundingBox(), Rect(0, 48, 640, 864));
    expectNear(layer->convertToNodeSpace(Vec2(320, 48)), Vec2(320, 0));
}

TEST(Geometry, NodeSpaceRoundTripsThroughNestedTransforms) {
    World world;
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    // Uneven scaling above a rotated node adds a skew, so the way back needs the inverse of the
    // combined transform; undoing one total scale and one total angle wouldn't give the starting
    // point.
    layer->setScale(1, 0.8f);
    scene->addChild(layer);
    Node* parent = box(100, 100);
    parent->setPosition(200, 300);
    parent->setRotation(30);
    parent->setScale(1.5f);
    parent->setAnchorPoint(Vec2(0.5f, 0.5f));
    layer->addChild(parent);
    Sprite* child = Sprite::create();
    child->setContentSize(Size(10, 10));
    child->setPosition(10, 20);
    parent->addChild(child);
    // The points include one outside the child's 10 × 10 box, since conversion isn't limited to
    // the content area.
    for (Vec2 p : {Vec2(0, 0), Vec2(5, 5), Vec2(-30, 70)}) {
        const Vec2 world1 = child->convertToWorldSpace(p);
        expectNear(child->convertToNodeSpace(world1), p);
    }
    // The child's anchor lies where the parent's transform puts (10, 20).
    expectNear(World::worldPositionOf(child), parent->convertToWorldSpace(Vec2(10, 20)));
}

// Design y runs up from the bottom and screen y runs down from the top. On 640 × 960, y = 200
// becomes 960 - 200 = 760; on 320 × 480 the result is halved to 380. The axes scale separately, so
// on 1080 × 1920 the factors are 1.6875 and 2, and the design centre (320, 480) lands at (540,
// 960).
TEST(Geometry, ScreenAndDesignConvertBothWays) {
    struct Case {
        Size screen;
        Vec2 design;
        Vec2 screenPoint;
    };
    const Case cases[] = {
        {{640, 960}, {100, 200}, {100, 760}},
        {{320, 480}, {100, 200}, {50, 380}},
        {{1080, 1920}, {640, 0}, {1080, 1920}},
        {{1080, 1920}, {320, 480}, {540, 960}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.screen.width) + "x" + ::testing::PrintToString(c.screen.height));
        // Created inside the loop, so each world is torn down before the next one starts with
        // another screen size.
        World world(withScreen(c.screen));
        Director* d = Director::getInstance();
        expectNear(d->convertToUI(c.design), c.screenPoint);
        expectNear(d->convertToGL(c.screenPoint), c.design);
    }
}

// A touch given in design units reaches a handler, through screen pixels,
// at the same design point, and lands in a squeezed layer's space correctly.
TEST(Geometry, TouchArrivesInDesignUnitsOnAnyScreen) {
    World world(withScreen(Size(1080, 1920)));
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    // With this anchor the layer's y is simply 456 / 0.5 = 912. About the centre it would be 480 +
    // (456 - 480) / 0.5 = 432.
    layer->setAnchorPoint(Vec2(0, 0));
    layer->setScaleY(0.5f);
    scene->addChild(layer);
    Director::getInstance()->runWithScene(scene);
    Vec2 design, inLayer;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        design = t->getLocation();
        inLayer = layer->convertToNodeSpace(t->getLocation());
        // The touch is declined, since both points have been taken by now and nothing later in the
        // touch matters here.
        return false;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, layer);
    world.tap(Vec2(123, 456));
    expectNear(design, Vec2(123, 456));
    expectNear(inLayer, Vec2(123, 912));
}

TEST(Geometry, OpacityAndColourCascade) {
    World world;
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    parent->setColor(Color3B{255, 0, 128});
    // 128 * 128 / 255 is 64.25, cut to 64. The displayed value combines the ancestors' opacity
    // with the node's own, which getOpacity still returns unchanged.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 0, 128}));
    EXPECT_EQ(child->getOpacity(), 128);

    // Three levels round as drawing does, from the top: 150 * 150 / 255 = 88,
    // then 200 * 88 / 255 = 69 (not 200 * 150 / 255 * 150 / 255 = 68).
    Node* top = Node::create();
    // The new parent goes above a finished pair, so its values have to reach a grandchild that was
    // attached earlier.
    top->addChild(parent);
    top->setOpacity(150);
    parent->setOpacity(150);
    child->setOpacity(200);
    // Red goes through the same numbers as the opacity, 150, 88 and 69, while green and blue stay
    // at 255 because every factor is full.
    top->setColor(Color3B{150, 255, 255});
    parent->setColor(Color3B{150, 255, 255});
    child->setColor(Color3B{200, 255, 255});
    EXPECT_EQ(child->getDisplayedOpacity(), 69);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{69, 255, 255}));
}

TEST(Geometry, ChildrenSortByLocalZThenArrival) {
    World world;
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, -1);
    parent->addChild(c, 1);
    // a and c share z 1, so they keep the order in which they were added, behind b at -1.
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, a, c}));
    // Changing the order of a node already attached has to re-sort its parent's children.
    b->setLocalZOrder(5);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{a, c, b}));
}

// Both bad calls must leave the tree untouched: root gets no parent, grandchild gets no children,
// and child keeps its one child. A cycle would make any walk up the parents or down the children
// endless.
TEST(Geometry, ANodeCannotBecomeItsOwnDescendant) {
    World world;
    Node* root = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    root->addChild(child);
    child->addChild(grandchild);
    grandchild->addChild(root);  // would make a cycle
    child->addChild(child);
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(grandchild->getChildrenCount(), 0u);
    EXPECT_EQ(child->getChildrenCount(), 1u);
}

}  // namespace
}  // namespace stage
