/*
 * Checks the path that a player's touches, back presses and trips to the background take into the
 * running scene. Each test puts a listener in the scene, calls the delivery object as a player
 * would, and compares what arrived with what was recorded or traced. The world has to exist before
 * the listeners are added, and recording has to be started before the input that is to be kept.
 * Frame numbers in the recordings come from the world's steps.
 */
#include "input_delivery.h"

#include <gtest/gtest.h>

#include <vector>

#include "input_script.h"
#include "trace_sources.h"
#include "trace_writer.h"
#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"
#include "stage/input/event_listener.h"
#include "stage/input/touch.h"
#include "stage/scene/layer.h"
#include "stage/scene/scene.h"
#include "stage/testing/world.h"

namespace {

// Each touch is kept as a letter, d for down, m for moved, u for up and c for cancelled, with the
// place where it landed.
struct Seen {
    std::vector<std::pair<char, stage::Vec2>> touches;
    int backs = 0;
};

// A scene whose layer claims every touch and notes where it landed.
void listen(Seen& seen) {
    stage::Scene* scene = stage::Scene::create();
    stage::Layer* layer = stage::Layer::create();
    scene->addChild(layer);
    stage::Director::getInstance()->runWithScene(scene);
    auto* touch = stage::EventListenerTouchOneByOne::create();
    // `seen` is captured by reference, so it has to live as long as input is still being
    // delivered. Returning true claims the touch for this listener.
    touch->onTouchBegan = [&seen](stage::Touch* t, stage::Event*) {
        seen.touches.push_back({'d', t->getLocation()});
        return true;
    };
    touch->onTouchMoved = [&seen](stage::Touch* t, stage::Event*) { seen.touches.push_back({'m', t->getLocation()}); };
    touch->onTouchEnded = [&seen](stage::Touch* t, stage::Event*) { seen.touches.push_back({'u', t->getLocation()}); };
    touch->onTouchCancelled = [&seen](stage::Touch* t, stage::Event*) {
        seen.touches.push_back({'c', t->getLocation()});
    };
    auto* keys = stage::EventListenerKeyboard::create();
    // Counted on the release, so one full press of the back key counts once.
    keys->onKeyReleased = [&seen](stage::KeyCode k, stage::Event*) {
        if (k == stage::KeyCode::KEY_BACK) ++seen.backs;
    };
    auto* d = stage::Director::getInstance()->getEventDispatcher();
    d->addEventListenerWithSceneGraphPriority(touch, layer);
    d->addEventListenerWithFixedPriority(keys, 3);
}

}  // namespace

TEST(InputDelivery, TouchesArriveAtTheirDesignPointOnAnyScreenAndAreRecordedWithTheirFrame) {
    // The first two screens share the proportions 2 to 3; 1080 x 1920 is narrower, so a plain
    // scale of both axes from 640 x 960 would differ between them.
    for (stage::Size screen : {stage::Size(640, 960), stage::Size(480, 720), stage::Size(1080, 1920)}) {
        stage::testing::WorldOptions options;
        options.screen = screen;
        stage::testing::World world(options);
        Seen seen;
        listen(seen);
        vcplay::InputDelivery input;
        input.startRecording({});
        // Three frames pass first, so the touch down is recorded in frame 3. The single step after
        // it puts the move, the up and the back press all in frame 4.
        world.step(3);
        input.touchDown({100.25f, 700.5f});
        world.step();
        input.touchMove({320, 480});
        input.touchUp({639, 1});
        input.pressBack();

        // Stops the test on any other count, since the loop below indexes three touches.
        ASSERT_EQ(seen.touches.size(), 3u) << screen.width;
        const stage::Vec2 want[] = {{100.25f, 700.5f}, {320, 480}, {639, 1}};
        for (int i = 0; i < 3; ++i) {
            // The tolerance leaves room for float rounding in the position that reaches the layer.
            EXPECT_NEAR(seen.touches[i].second.x, want[i].x, 1e-3) << screen.width;
            EXPECT_NEAR(seen.touches[i].second.y, want[i].y, 1e-3) << screen.width;
        }
        EXPECT_EQ(seen.backs, 1);
        using vcplay::InputKind;
        // The expected list is the same for all three screens: points are recorded as they were
        // given, not in pixels of the screen.
        EXPECT_EQ(input.recording().events,
                  (std::vector<vcplay::InputEvent>{{3, InputKind::TouchDown, {100.25f, 700.5f}},
                                                   {4, InputKind::TouchMove, {320, 480}},
                                                   {4, InputKind::TouchUp, {639, 1}},
                                                   {4, InputKind::Back, {}}}));
    }
}

TEST(InputDelivery, ATripToTheBackgroundCancelsTheTouchAndIsRecordedOnceEachWay) {
    stage::testing::World world;
    Seen seen;
    listen(seen);
    vcplay::InputDelivery input;
    input.startRecording({});
    input.touchDown({10, 10});
    // Ends the touch that is still down. The layer sees a cancel, but the recording gets no entry
    // for it, only the one for the background.
    input.enterBackground();
    input.enterBackground();  // already there: nothing
    EXPECT_TRUE(input.isInBackground());
    EXPECT_FALSE(input.isDown());
    input.enterForeground();
    // The second call changes nothing, which the single Foreground entry below confirms.
    input.enterForeground();
    EXPECT_FALSE(input.isInBackground());
    std::string kinds;
    for (auto& [k, p] : seen.touches) kinds += k;
    // One cancel only, although enterBackground was called twice, and no up after it.
    EXPECT_EQ(kinds, "dc");
    using vcplay::InputKind;
    EXPECT_EQ(input.recording().events, (std::vector<vcplay::InputEvent>{{0, InputKind::TouchDown, {10, 10}},
                                                                         {0, InputKind::Background, {}},
                                                                         {0, InputKind::Foreground, {}}}));
}

TEST(InputDelivery, ADownOfAFingerStillDownEndsItsTouchFirstAndStrayMovesAreDropped) {
    stage::testing::World world;
    Seen seen;
    listen(seen);
    vcplay::InputDelivery input;
    input.touchMove({1, 1});  // no finger down: nothing
    input.touchDown({10, 10});
    // The same finger goes down twice without an up between, so the first touch is ended before
    // the second begins. That is the first u in "dudu".
    input.touchDown({20, 20});
    input.touchUp({20, 20});
    input.touchUp({30, 30});  // already up: nothing
    std::string kinds;
    for (auto& [k, p] : seen.touches) kinds += k;
    EXPECT_EQ(kinds, "dudu");
    EXPECT_FALSE(input.isDown());
}

TEST(InputDelivery, FingersAreDeliveredTracedAndRecordedEachAsItsOwn) {
    stage::testing::World world;
    // Kept apart from Seen, which has no room for the finger's id.
    std::vector<std::pair<int, char>> seen;  // finger id, phase
    stage::Director::getInstance()->runWithScene(stage::Scene::create());
    auto* l = stage::EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](stage::Touch* t, stage::Event*) {
        seen.push_back({t->getId(), 'd'});
        return true;
    };
    l->onTouchMoved = [&](stage::Touch* t, stage::Event*) { seen.push_back({t->getId(), 'm'}); };
    l->onTouchEnded = [&](stage::Touch* t, stage::Event*) { seen.push_back({t->getId(), 'u'}); };
    // Bound to a fixed priority because this scene is empty and has no layer to attach the
    // listener to.
    stage::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 1);

    std::string lines;
    vcplay::TraceWriter writer;
    // The writer fills `lines` from here on, so the capture is set before any input is sent.
    writer.captureToString(&lines);
    vcplay::TraceSources trace(writer, false);
    // The delivery gets a pointer to `trace`, which is declared earlier and so outlives it.
    vcplay::InputDelivery input(&trace);
    input.startRecording({});
    // A call without a finger number means finger 0, as the recorded events below show.
    input.touchDown({10, 10});
    input.touchDown({20, 20}, 4);
    input.touchMove({21, 21}, 4);
    input.touchMove({11, 11}, 3);  // finger 3 is not down: nothing
    input.touchUp({11, 11});
    // Finger 0 has just come up while finger 4 is still down: the state is kept for each finger,
    // not for the whole screen.
    EXPECT_TRUE(input.isDown(4));
    EXPECT_FALSE(input.isDown(0));
    input.touchUp({22, 22}, 4);

    // The events of both fingers stay in the order of the calls, and the stray move of finger 3
    // leaves no trace.
    EXPECT_EQ(seen, (std::vector<std::pair<int, char>>{{0, 'd'}, {4, 'd'}, {4, 'm'}, {0, 'u'}, {4, 'u'}}));
    using vcplay::InputKind;
    // The last value is the finger, so a replay can tell the two touches apart.
    EXPECT_EQ(input.recording().events, (std::vector<vcplay::InputEvent>{{0, InputKind::TouchDown, {10, 10}, 0},
                                                                         {0, InputKind::TouchDown, {20, 20}, 4},
                                                                         {0, InputKind::TouchMove, {21, 21}, 4},
                                                                         {0, InputKind::TouchUp, {11, 11}, 0},
                                                                         {0, InputKind::TouchUp, {22, 22}, 4}}));
    // Finger 0's lines are as they always were; another finger's say which it is.
    EXPECT_NE(lines.find(R"("event":"input","kind":"down","x":10,"y":10})"), std::string::npos) << lines;
    EXPECT_NE(lines.find(R"("event":"input","kind":"move","x":21,"y":21,"finger":4})"), std::string::npos) << lines;
}
