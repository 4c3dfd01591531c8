// Timelines: playing once and looping at any frame length, two timelines of
// one file on one node, pausing, unknown names, missing track nodes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content_world.h"
#include "stage/director/director.h"
#include "stage/scene/scene.h"
#include "stage/scene/sprite.h"
#include "stage/testing/world.h"
#include "stage/timeline/scene_file.h"
#include "stage/timeline/timeline.h"

using stage::Node;
using stage::RefPtr;
using stage::SceneFile;
using stage::Timeline;
using stage::Vec2;

namespace {

// Checks how a timeline loaded from anim.csb writes position, opacity, scale, rotation, picture
// and visibility into a node tree. SetUp loads one tree and one timeline and attaches them, so a
// test can begin with play. Time then passes either through run, which steps a timeline by hand,
// or through the content world, which drives the director. The expected numbers rest on 60 frames
// to a second: "move" spans frames 0 to 60 and takes the box to (120, 60), so at frame f it stands
// at (2f, f).
class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = SceneFile::createNode("anim.csb");
        ASSERT_NE(root.get(), nullptr);
        box = root->getChildByName("box");
        timeline = SceneFile::createTimeline("anim.csb");
        ASSERT_NE(timeline.get(), nullptr);
        root->runAction(timeline.get());
    }
    // Steps the timeline directly, as the action manager would, `n` times.
    void run(Timeline* t, float dt, int n) {
        // Calls step directly, so the node needs no running scene; n steps of dt add up to n * dt
        // seconds.
        for (int i = 0; i < n; ++i) t->step(dt);
    }

    // Declared first and so destroyed last: the timeline and the tree are released while the
    // content world still exists.
    vc_test::ContentWorld content;
    RefPtr<Node> root;
    // Borrowed from the tree that root holds; it must not be used once that tree is gone.
    Node* box = nullptr;
    RefPtr<Timeline> timeline;
};

TEST_F(TimelineTest, PlayAppliesTheFirstFrameAtOnce) {
    // Moves the box off the first keyframe, so that the (0, 0) below can only come from play
    // itself, with no step in between.
    box->setPosition(50, 50);
    timeline->play("move", false);
    EXPECT_EQ(box->getPosition(), Vec2(0, 0));
    EXPECT_EQ(box->getOpacity(), 0);
    EXPECT_EQ(timeline->getCurrentAnimationName(), "move");
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_FLOAT_EQ(timeline->animationDuration("move"), 1.0f);
    EXPECT_EQ(timeline->animationDuration("nothing"), 0.0f);
}

TEST_F(TimelineTest, PlayingOnceStopsOnTheExactEndValuesAtAnyFrameLength) {
    // At 0.4 s the steps fall on frames 24, 48 and 72, so the third overshoots the end; 1.3 s
    // overshoots in a single step. Both must still land on the exact end values.
    for (float dt : {1.0f / 60, 1.0f / 30, 1.0f / 7, 0.25f, 0.4f, 1.3f}) {
        timeline->play("move", false);
        // Enough steps to cover the one second, plus two more that must leave a stopped timeline
        // unchanged. For 0.4 that is 3 + 2 = 5.
        run(timeline.get(), dt, int(std::ceil(1.0f / dt)) + 2);
        EXPECT_EQ(box->getPosition(), Vec2(120, 60)) << dt;
        EXPECT_EQ(box->getOpacity(), 255) << dt;
        EXPECT_EQ(root->getScaleX(), 2) << dt;
        EXPECT_EQ(root->getScaleY(), 3) << dt;
        EXPECT_FALSE(timeline->isPlaying()) << dt;
        EXPECT_EQ(timeline->getCurrentFrame(), 60) << dt;
    }
}

TEST_F(TimelineTest, TimeLeftIsTheRestOfAnAnimationPlayedOnce) {
    EXPECT_EQ(timeline->timeLeft(), 0.0f) << "nothing played";
    timeline->play("move", false);
    run(timeline.get(), 0.25f, 1);
    EXPECT_NEAR(timeline->timeLeft(), 0.75f, 1e-5);
    // With the first step this makes 1.25 s, past the end of the one-second animation.
    run(timeline.get(), 0.25f, 4);
    EXPECT_EQ(timeline->timeLeft(), 0.0f) << "stopped on its end frame";
    timeline->play("move", true);
    EXPECT_EQ(timeline->timeLeft(), stage::Action::kEndless) << "looping";
    timeline->play("move", false);
    timeline->pause();
    // A whole second is still unplayed here, yet a paused timeline reports zero.
    EXPECT_EQ(timeline->timeLeft(), 0.0f) << "paused";
}

TEST_F(TimelineTest, LoopingWrapsAndCarriesTheLeftOver) {
    struct Case {
        float dt;
        int steps;
        float frame;  // expected frame within [0, 60)
    } cases[] = {
        {1.0f / 60, 75, 15},  // 1.25 s
        {1.0f / 30, 60, 0},   // exactly two rounds: back on the first frame
        {0.4f, 3, 12},        // 1.2 s: one wrap with 12 frames carried
        {0.25f, 9, 15},       // 2.25 s
        {2.5f, 1, 30},        // a frame longer than two rounds
    };
    for (const Case& c : cases) {
        timeline->play("move", true);
        // For the 0.4 case, three steps make 72 frames; less one round of 60 that leaves frame 12,
        // so the box is expected at (24, 12).
        run(timeline.get(), c.dt, c.steps);
        EXPECT_TRUE(timeline->isPlaying());
        EXPECT_NEAR(box->getPositionX(), 2 * c.frame, 1e-2) << c.dt;
        EXPECT_NEAR(box->getPositionY(), c.frame, 1e-2) << c.dt;
        EXPECT_EQ(timeline->getCurrentFrame(), int(c.frame)) << c.dt;
    }
}

TEST_F(TimelineTest, InBetweenFramesFollowTheEase) {
    // "spin" (70..130): rotation holds 0 until frame 100 ("step"), then goes linearly to 90 at 130.
    timeline->play("spin", false);
    // 29 steps from frame 70 reach frame 99, the last one before the held value ends.
    run(timeline.get(), 1.0f / 60, 29);
    EXPECT_EQ(box->getRotation(), 0);
    // Now at frame 115, halfway from 100 to 130: the expected angle is 45 plus half of the 45 that
    // remain up to 90.
    run(timeline.get(), 1.0f / 60, 16);
    EXPECT_NEAR(box->getRotation(), 45 + 22.5, 1e-3);
}

TEST_F(TimelineTest, TwoLoadsPlayTwoAnimationsOnOneNodeAtOnce) {
    RefPtr<Timeline> second = SceneFile::createTimeline("anim.csb");
    ASSERT_NE(second.get(), nullptr);
    // A shared object would have a single current animation, and the second play would replace the
    // first.
    ASSERT_NE(second.get(), timeline.get());
    root->runAction(second.get());

    timeline->play("move", true);
    second->play("spin", true);
    run(timeline.get(), 1.0f / 60, 30);
    // 45 steps from frame 70 give frame 115 and 67.5 degrees, while the other timeline rests at
    // frame 30.
    run(second.get(), 1.0f / 60, 45);
    // Each touches only the tracks of its own animation's frames.
    EXPECT_NEAR(box->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(box->getOpacity(), 128, 1);
    EXPECT_NEAR(box->getRotation(), 67.5, 1e-3);
    EXPECT_EQ(timeline->getCurrentAnimationName(), "move");
    EXPECT_EQ(second->getCurrentAnimationName(), "spin");
}

TEST_F(TimelineTest, TimelinesRunByTheDirector) {
    stage::Scene* scene = stage::Scene::create();
    scene->addChild(root.get());
    stage::Director::getInstance()->runWithScene(scene);
    timeline->play("move", false);
    // No direct step here: the director has to reach the action that SetUp started before the root
    // joined the scene.
    content.world().advance(0.5);
    EXPECT_NEAR(box->getPositionX(), 60, 1e-3);
    content.world().advance(1.0);
    EXPECT_EQ(box->getPosition(), Vec2(120, 60));
}

TEST_F(TimelineTest, GotoFrameZeroAppliesItAndPauses) {
    timeline->play("move", false);
    run(timeline.get(), 0.25f, 2);
    timeline->gotoFrameAndPause(0);
    EXPECT_EQ(box->getPosition(), Vec2(0, 0));
    EXPECT_EQ(box->getRotation(), 0);
    EXPECT_FALSE(timeline->isPlaying());
    // Half a second more must not move the box, since the jump also paused playback.
    run(timeline.get(), 0.25f, 2);
    EXPECT_EQ(box->getPosition(), Vec2(0, 0));
    EXPECT_EQ(timeline->getCurrentFrame(), 0);
}

TEST_F(TimelineTest, CallsBeforeTheAttachmentTakeEffectWithIt) {
    RefPtr<Node> other = SceneFile::createNode("anim.csb");
    RefPtr<Timeline> early = SceneFile::createTimeline("anim.csb");
    other->getChildByName("box")->setPosition(9, 9);
    // No node is attached yet, so the jump can only be remembered; runAction below applies it.
    early->gotoFrameAndPause(0);
    EXPECT_EQ(other->getChildByName("box")->getPosition(), Vec2(9, 9));
    other->runAction(early.get());
    EXPECT_EQ(other->getChildByName("box")->getPosition(), Vec2(0, 0));
}

TEST_F(TimelineTest, AnUnknownNameChangesNothingAndIsLoggedOnce) {
    timeline->play("move", false);
    run(timeline.get(), 0.25f, 1);
    const Vec2 before = box->getPosition();
    timeline->play("moov", true);
    timeline->play("moov", false);
    run(timeline.get(), 0.25f, 1);
    // Two quarter-second steps make frame 30, hence x = 60: the failed calls neither restarted nor
    // halted "move".
    EXPECT_NEAR(box->getPositionX(), 60, 1e-3);  // still playing "move", once
    EXPECT_NE(box->getPosition(), before);
    EXPECT_EQ(timeline->getCurrentAnimationName(), "move");
    EXPECT_FALSE(timeline->isLooping());
    EXPECT_EQ(vc_test::ContentWorld::linesWith("\"moov\"").size(), 1u);
}

TEST_F(TimelineTest, ATrackWhoseNodeIsMissingIsSkipped) {
    timeline->play("move", false);
    run(timeline.get(), 0.5f, 1);
    EXPECT_NEAR(box->getPositionX(), 60, 1e-3);
    const auto lines = vc_test::ContentWorld::linesWith("ghost/node");
    ASSERT_EQ(lines.size(), 1u);
}

TEST_F(TimelineTest, DiscreteTracksChangeOnTheirKeyframes) {
    auto* pic = dynamic_cast<stage::Sprite*>(root->getChildByName("pic"));
    ASSERT_NE(pic, nullptr);
    Node* inner = root->getChildByPath({"group", "inner"});
    timeline->play("move", false);
    EXPECT_EQ(pic->getContentSize(), stage::Size(16, 8));
    // Frame 29, one short of the keyframe: a picture cannot be blended, so the old size must hold
    // until frame 30.
    run(timeline.get(), 1.0f / 60, 29);
    EXPECT_EQ(pic->getContentSize(), stage::Size(16, 8));
    run(timeline.get(), 1.0f / 60, 1);
    EXPECT_EQ(pic->getContentSize(), stage::Size(4, 4));  // "pics/blue.png"

    timeline->play("blink", false);
    EXPECT_TRUE(inner->isVisible());
    run(timeline.get(), 0.25f, 1);  // frame 135
    EXPECT_FALSE(inner->isVisible());
}

TEST_F(TimelineTest, ATimelineOutlivingItsNodeTouchesNothing) {
    RefPtr<Timeline> kept = SceneFile::createTimeline("anim.csb");
    {
        RefPtr<Node> gone = SceneFile::createNode("anim.csb");
        gone->runAction(kept.get());
        kept->play("move", true);
        // Ends the action while the node still exists; kept goes on owning the timeline
        // afterwards.
        gone->stopAllActions();
        content.world().step(1);  // drains the pool: the tree is destroyed
    }
    // The node's last holder in this test has left its scope, so play and step must work without a
    // target, and the name is still recorded.
    kept->play("spin", true);
    kept->step(0.1f);
    EXPECT_EQ(kept->getCurrentAnimationName(), "spin");
}

}  // namespace
