/*
 * Checks the shared animation and effect helpers through a bare probe layer: looping tweens,
 * one-shot effects, random voices and sparkles, geometry and blur. The fixture writes small
 * pictures and the shaders to a temporary folder, builds a world on that folder and runs the layer
 * in it. A test then adds a node, calls one helper and steps the world to the moments where the
 * result is known. The world runs at 30 frames a second here, so 9 steps are 0.3 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "stage/action/actions.h"
#include "stage/director/director.h"
#include "stage/render/program.h"
#include "stage/render/texture.h"
#include "stage/scene/sprite.h"
#include "stage/testing/world.h"
#include "game/support/probe_layer.h"
#include "game/support/temp_assets.h"

namespace {

using stage::Vec2;
using vc_test::ProbeLayer;

// The world is optional because it needs the asset folder at construction, and that folder must be
// filled first.
class EffectsToolkit : public ::testing::Test {
protected:
    void SetUp() override {
        assets.shaders();
        // The start picture is named apart from the numbered frames, so a test can tell an
        // untouched sprite from one showing frame 0.
        assets.picture("frame_start.png", 4, 4, stage::Color4B{255, 255, 255, 255});
        for (int n = 0; n < 4; ++n)
            assets.picture("frame_" + std::to_string(n) + ".png", 4, 4,
                           stage::Color4B{std::uint8_t(60 * n), 0, 0, 255});
        world.emplace(stage::testing::WorldOptions{.resourceRoot = assets.root()});
        fx = vc_test::runProbe();
        ASSERT_NE(fx, nullptr);
        world->step();
    }
    // Ends the world while the asset folder it reads from still exists.
    void TearDown() override { world.reset(); }

    // The node joins the running layer, since its actions advance only as part of a running scene.
    stage::Node* addNode(Vec2 position) {
        stage::Node* node = stage::Node::create();
        node->setPosition(position);
        fx->addChild(node);
        return node;
    }

    vc_test::TempAssets assets;
    std::optional<stage::testing::World> world;
    ProbeLayer* fx = nullptr;
};

// ---- looping tweens ----

struct ShakeCase {
    const char* name;
    // Wraps either shake behind one signature, so both have to pass the same timing and distance
    // checks.
    std::function<void(Animations*, stage::Node*)> shake;  // by (0, 15) in 0.3 s
};

void PrintTo(const ShakeCase& c, std::ostream* os) { *os << c.name; }

class Shake : public EffectsToolkit, public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(Shake, ReturnsHomeAfterEveryFullCycle) {
    stage::Node* node = addNode(Vec2(100, 200));
    GetParam().shake(fx, node);
    // Five rounds would show a drift: an error left over from one cycle would add up and move the
    // node away from (100, 200).
    for (int cycle = 1; cycle <= 5; ++cycle) {
        world->step(9);  // 0.3 s: the far end of the swing
        EXPECT_NEAR(node->getPositionY(), 215, 1e-3) << "cycle " << cycle;
        world->step(9);
        EXPECT_NEAR(node->getPositionX(), 100, 1e-3) << "cycle " << cycle;
        EXPECT_NEAR(node->getPositionY(), 200, 1e-3) << "cycle " << cycle;
    }
    // One action must remain: the shake repeats inside it and does not pile up new ones.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    BothShakes, Shake,
    ::testing::Values(ShakeCase{"eased", [](Animations* a, stage::Node* n) { a->shakeNodeEase(n, 0, 15, 0.3f); }},
                      ShakeCase{"plain", [](Animations* a, stage::Node* n) { a->shakeNode(n, 0, 15, 0.3f); }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(EffectsToolkit, ScaleUpDownReachesEachScaleAtItsQuarter) {
    stage::Node* node = addNode(Vec2(0, 0));
    // The 0.5 s argument gives a cycle of four parts, 2 s in all. The first cycle starts from
    // scale 1 and the second from 0.9, yet both must reach 1.2 at their middle.
    fx->scaleUpDown(node, 0.5f, 1.2f, 0.9f);
    for (int cycle = 0; cycle < 2; ++cycle) {
        world->step(30);  // half of the 2 s cycle: the end of the scale to A
        EXPECT_NEAR(node->getScaleX(), 1.2f, 1e-3) << "cycle " << cycle;
        world->step(30);
        EXPECT_NEAR(node->getScaleX(), 0.9f, 1e-3) << "cycle " << cycle;
        EXPECT_NEAR(node->getScaleY(), 0.9f, 1e-3) << "cycle " << cycle;
    }
}

TEST_F(EffectsToolkit, EyeBlinkClosesBrieflyEveryFiveSeconds) {
    stage::Node* node = addNode(Vec2(0, 0));
    // Opacity here belongs to the closed lid: 0 is an open eye, 255 a closed one.
    node->setOpacity(0);
    // One round lasts 5.3 s: 0.05 closing, 0.2 closed, 0.05 opening and 5 s of rest. The sample at
    // 5.4 s is therefore 0.1 s into the second blink.
    fx->eyeBlink(node, 0.2f);
    struct Sample {
        double at;
        std::uint8_t opacity;
    };
    // Closed from 0.05 to 0.25, open again from 0.3; the next blink starts at 5.3.
    const Sample samples[] = {{0.1, 255}, {0.2, 255}, {0.4, 0}, {5.2, 0}, {5.4, 255}, {5.7, 0}};
    const double start = world->time();
    for (const Sample& s : samples) {
        // Each wait is worked out from the common start, so rounding to frames does not add up;
        // from 0.4 to 5.2 it is about 4.8 s.
        world->advance(start + s.at - world->time());
        EXPECT_EQ(node->getOpacity(), s.opacity) << "at " << s.at;
    }
}

// ---- one-shot effects ----

TEST_F(EffectsToolkit, ReSetNodeStopsActionsAndRestoresColourAndScale) {
    stage::Node* node = addNode(Vec2(0, 0));
    node->setColor({10, 20, 30});
    node->setScale(2.0f);
    // An endless move, so that a node which was not stopped gives itself away by its position.
    node->runAction(stage::RepeatForever::create(stage::MoveBy::create(1.0f, Vec2(10, 0))));
    fx->reSetNode(node);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.0f);
    // The scale is back at once, but colour and position are read after one frame. If the move
    // were still running, that frame would shift x by about 0.33.
    world->step();
    EXPECT_EQ(node->getColor(), stage::Color3B::WHITE);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(EffectsToolkit, RemoveNodeFromScreenFliesRightFadesAndParksOffScreen) {
    stage::Node* node = addNode(Vec2(100, 100));
    // An upward drift is already running; it would have raised the node by 45 at the first check,
    // so the unchanged position shows that the call stopped it.
    node->runAction(stage::RepeatForever::create(stage::MoveBy::create(1.0f, Vec2(0, 50))));
    fx->removeNodeFromScreen(node, 1.0f);
    world->advance(0.9);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_EQ(node->getOpacity(), 255);
    // 1.25 s after the call: the 1 s delay is over and the node is between its start and the end
    // of its flight.
    world->advance(0.35);  // midway through the flight
    EXPECT_GT(node->getPositionX(), 150);
    EXPECT_LT(node->getPositionX(), 600);
    EXPECT_GT(node->getOpacity(), 0);
    EXPECT_LT(node->getOpacity(), 255);
    world->advance(0.5);
    // At 1.75 s the node is parked far outside the window and invisible, but remains a child of
    // the layer and can be used again.
    EXPECT_EQ(node->getPosition(), Vec2(-1000, 960));
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getParent(), fx);
}

struct FramesCase {
    const char* name;
    int frameCount;
    unsigned loops;
    bool reverse;
    // The pictures in order of appearance, with a picture that stays on for several steps listed
    // once.
    std::vector<std::string> shown;
};

void PrintTo(const FramesCase& c, std::ostream* os) { *os << c.name; }

class PlayAnimation : public EffectsToolkit, public ::testing::WithParamInterface<FramesCase> {};

TEST_P(PlayAnimation, ShowsTheNumberedFramesInOrder) {
    const FramesCase& c = GetParam();
    stage::Sprite* sprite = stage::Sprite::create("frame_start.png");
    ASSERT_NE(sprite, nullptr);
    fx->addChild(sprite);
    // With 0.1 s for each picture, the 2 s of the loop below cover even the longest case.
    fx->playAnimation(sprite, c.frameCount, "frame_", 0.1f, c.loops, c.reverse);
    std::vector<std::string> shown;
    for (int i = 0; i < 60; ++i) {
        world->step();
        const std::string file = std::filesystem::path(sprite->getTexture()->getPath()).filename().string();
        // A name is added only when it differs from the last one; the start picture is skipped, as
        // it merely shows that the animation has not begun.
        if (file != "frame_start.png" && (shown.empty() || shown.back() != file)) shown.push_back(file);
    }
    EXPECT_EQ(shown, c.shown);
}

// Forward runs leave out picture 0: a count of 4 shows 1, 2, 3. The reverse run includes it and
// shows 3, 2, 1, 0. With two loops and a count of 3 the order is 1, 2, 1, 2.
INSTANTIATE_TEST_SUITE_P(
    Numbering, PlayAnimation,
    ::testing::Values(FramesCase{"forward", 4, 1, false, {"frame_1.png", "frame_2.png", "frame_3.png"}},
                      FramesCase{"reverse", 4, 1, true, {"frame_3.png", "frame_2.png", "frame_1.png", "frame_0.png"}},
                      FramesCase{
                          "forwardTwice", 3, 2, false, {"frame_1.png", "frame_2.png", "frame_1.png", "frame_2.png"}}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- voices and sparkles ----

TEST_F(EffectsToolkit, PlayRandomExpressionDrawsDelayChanceAndVoiceFromTheGameRandom) {
    int played = 0, silent = 0;
    for (long seed = 1; seed <= 16; ++seed) {
        srand48(seed);
        // Repeats the helper's draws in its own order: delay, chance, then a voice only if one is
        // to play. Another order or an additional draw would give different numbers from the same
        // seed.
        const long delay = lrand48() % 2;
        const bool plays = lrand48() % 3 == 0;
        const std::string voice = plays ? "sounds/ex_" + std::to_string(lrand48() % 4) + ".mp3" : "";

        // Seeding again rewinds the generator, so the helper receives the very numbers just used
        // for the prediction.
        srand48(seed);
        world->clearAudio();
        fx->playRandomExpression(fx);
        const std::vector<std::string> expected = plays ? std::vector<std::string>{voice} : std::vector<std::string>{};
        // The delay is 0 or 1 s: at 0.9 s a delayed voice must still be missing, and at 1.2 s it
        // must have been played.
        world->advance(0.9);
        if (delay == 1)
            EXPECT_TRUE(world->effectsPlayed().empty()) << "seed " << seed;
        else
            EXPECT_EQ(world->effectsPlayed(), expected) << "seed " << seed;
        world->advance(0.3);
        EXPECT_EQ(world->effectsPlayed(), expected) << "seed " << seed;
        (plays ? played : silent)++;
    }
    // Guards the test itself: the 16 seeds must include both outcomes, or half of the behaviour
    // would go unchecked.
    EXPECT_GT(played, 0);
    EXPECT_GT(silent, 0);
}

TEST_F(EffectsToolkit, RandomSparkleHopsAcrossTheScreenForEver) {
    srand48(11);
    stage::Node* sparkle = addNode(Vec2(0, 0));
    fx->randomSparkle(sparkle);
    // Taken before any step. The node was added at (0, 0), outside the bounds below, so the helper
    // has to place it at once.
    std::vector<Vec2> spots{sparkle->getPosition()};
    for (int hop = 0; hop < 12; ++hop) {
        world->step(6);  // 0.2 s: grown and turned
        EXPECT_NEAR(sparkle->getScaleX(), 1.1f, 1e-3);
        world->step(12);  // the rest of the 0.6 s hop
        spots.push_back(sparkle->getPosition());
    }
    for (const Vec2& p : spots) {
        // The bounds allow 540 whole values for x, 50 to 589, and 860 for y, 75 to 934, which
        // keeps the sparkle inside the 640 × 960 window.
        EXPECT_GE(p.x, 50);
        EXPECT_LE(p.x, 589);
        EXPECT_GE(p.y, 75);
        EXPECT_LE(p.y, 934);
        // Equal to its own floor means a whole number, so positions are drawn as integers.
        EXPECT_EQ(p.x, std::floor(p.x));
        EXPECT_EQ(p.y, std::floor(p.y));
    }
    EXPECT_NE(spots.front(), spots.back());
}

// ---- geometry ----

struct QuadrantCase {
    Vec2 to;
    int quadrant;
};

// Quadrants are numbered counter-clockwise from the upper right. A point sharing an x or a y with
// the origin belongs to none and gives 0, as does the origin itself.
TEST_F(EffectsToolkit, GetQuardentSeesEachQuadrantAndZeroOnTheAxes) {
    const Vec2 from(100, 100);
    const QuadrantCase cases[] = {{{150, 150}, 1}, {{50, 150}, 2},  {{50, 50}, 3},  {{150, 50}, 4}, {{100, 150}, 0},
                                  {{100, 50}, 0},  {{150, 100}, 0}, {{50, 100}, 0}, {{100, 100}, 0}};
    for (const QuadrantCase& c : cases) EXPECT_EQ(fx->getQuardent(from, c.to), c.quadrant) << c.to.x << "," << c.to.y;
}

struct AngleCase {
    Vec2 point;
    float angle;
};

// With dx and dy from the centre, points above it give 360 - atan(dx / dy): (520, 580) has 200 and
// 100, so 360 - 63.43 = 296.57. Below it, the left side gives 180 - atan(dx / dy) and the right
// side -180 - atan(dx / dy). Points on an axis give 0. Results are not brought into 0 to 360: the
// cases run from -135 to about 436.
TEST_F(EffectsToolkit, GetAngleAroundTheScreenCentre) {
    // The centre of the 640 × 960 window is (320, 480).
    const AngleCase cases[] = {
        {{320, 700}, 0.0f},        {{320, 100}, 0.0f},        {{500, 480}, 0.0f},        {{100, 480}, 0.0f},
        {{420, 580}, 315.0f},      {{420, 380}, -135.0f},     {{220, 580}, 405.0f},      {{220, 380}, 135.0f},
        {{520, 580}, 296.565052f}, {{420, 680}, 333.434948f}, {{120, 530}, 435.963757f}, {{300, 100}, 176.987212f},
    };
    for (const AngleCase& c : cases) EXPECT_FLOAT_EQ(fx->getAngle(c.point), c.angle) << c.point.x << "," << c.point.y;
}

TEST_F(EffectsToolkit, IMoverLeadsThePupilTowardsTheTarget) {
    // Eye at (100, 200) in the layer: its position taken through its own transform is (200, 400).
    stage::Node* eye = addNode(Vec2(100, 200));
    eye->runAction(stage::RepeatForever::create(stage::MoveBy::create(1.0f, Vec2(1, 0))));
    fx->iMover(10, eye, Vec2(50, 60), Vec2(300, 500));
    // The shift is the radius divided by the distance from the eye to the window's far edge, times
    // the distance to the target. For x that is 10 / (640 - 200) * (300 - 200), about 2.27, added
    // to the base of 50; for y it is 10 / (960 - 400) * 100, about 1.79.
    EXPECT_NEAR(eye->getPositionX(), 50 + 10.0f / 440 * 100, 1e-4);
    EXPECT_NEAR(eye->getPositionY(), 60 + 10.0f / 560 * 100, 1e-4);
    EXPECT_EQ(eye->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(world->logged("eye position  = 200.000000,400.000000"));

    // On a shared x the pupil goes to the eye's own converted position.
    stage::Node* level = addNode(Vec2(100, 200));
    // The target's x of 200 equals the eye's converted x, so the base (50, 60) plays no part in
    // the result.
    fx->iMover(10, level, Vec2(50, 60), Vec2(200, 500));
    EXPECT_EQ(level->getPosition(), Vec2(200, 400));

    // An eye on the right edge must not divide by zero.
    stage::Node* edge = addNode(Vec2(320, 200));
    // This eye's converted x is 640, which makes the divisor 640 - 640 zero; the expected x is
    // then the base without a shift.
    fx->iMover(10, edge, Vec2(50, 60), Vec2(700, 500));
    EXPECT_TRUE(std::isfinite(edge->getPositionX()));
    EXPECT_FLOAT_EQ(edge->getPositionX(), 50);
}

TEST_F(EffectsToolkit, CheckCollosionAndGetChildRectUseBoundingBoxes) {
    auto box = [&](Vec2 at, float w, float h) {
        stage::Node* n = addNode(at);
        n->setContentSize({w, h});
        return n;
    };
    stage::Node* a = box({0, 0}, 100, 100);
    // Boxes 100 wide and 50 apart overlap; the next one, 150 away and 10 wide, does not reach.
    EXPECT_TRUE(fx->checkCollosion(a, box({50, 50}, 100, 100)));
    EXPECT_FALSE(fx->checkCollosion(a, box({150, 0}, 10, 10)));
    stage::Node* flat = box({10, 10}, 100, 100);
    // Scaled to 0 the box has no area left, so it collides with nothing although it lies within
    // the other one.
    flat->setScale(0);
    EXPECT_FALSE(fx->checkCollosion(a, flat));

    stage::Node* parent = box({100, 50}, 200, 200);
    parent->setScale(2);
    stage::Node* child = stage::Node::create();
    child->setContentSize({20, 10});
    child->setPosition({30, 40});
    parent->addChild(child);
    const stage::Rect rect = fx->getChildRect(parent, child);
    // The origin is the child's position taken through the parent's transform, with its scale of
    // 2, but the size stays the child's own: 20 by 10, not 40 by 20.
    EXPECT_EQ(rect.origin, parent->getNodeToParentTransform().apply(Vec2(30, 40)));
    EXPECT_EQ(rect.size, stage::Size(20, 10));
}

// ---- blur ----

TEST_F(EffectsToolkit, BlurProgramTakesTheNodeSizeAndMakeNodeBlurIgnoresItsRadius) {
    stage::Node* node = addNode(Vec2(0, 0));
    node->setContentSize({120, 80});
    // The resolution is taken from the node's content size at the time of this call, next to the
    // starting values of radius 1 and 7 samples.
    fx->initGLProgram(node);
    stage::ProgramState* state = fx->getLayerProgramState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getProgram()->getRoutine(), "blur");
    EXPECT_EQ(state->getUniformVec2("resolution"), Vec2(120, 80));
    EXPECT_FLOAT_EQ(state->getUniformFloat("blurRadius"), 1.0f);
    EXPECT_FLOAT_EQ(state->getUniformFloat("sampleNum"), 7.0f);

    // The 3 passed in has no effect: the radius is 10 afterwards. The state is fetched anew for
    // the check, so it holds even if the call replaced it.
    fx->makeNodeBlur(node, 3);
    EXPECT_FLOAT_EQ(fx->getLayerProgramState()->getUniformFloat("blurRadius"), 10.0f);
}

// A plain test without the fixture, since the fixture would supply the shader files whose absence
// matters here.
TEST(EffectsToolkitWithoutAssets, BlurWithoutItsShaderFileDoesNothing) {
    vc_test::TempAssets empty;
    stage::testing::World world({.resourceRoot = empty.root()});
    ProbeLayer* fx = vc_test::runProbe();
    ASSERT_NE(fx, nullptr);
    fx->makeNodeBlur(fx, 3);
    // Without the shader no program state is set, and the log names the file that could not be
    // read.
    EXPECT_EQ(fx->getLayerProgramState(), nullptr);
    EXPECT_TRUE(world.logged("Shaders/Blur.fsh"));
}

}  // namespace
