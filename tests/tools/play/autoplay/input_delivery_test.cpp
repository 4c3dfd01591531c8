#include "input_delivery.h"

#include <gtest/gtest.h>

#include <vector>

#include "input_script.h"
#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"
#include "stage/input/event_listener.h"
#include "stage/input/touch.h"
#include "stage/scene/layer.h"
#include "stage/scene/scene.h"
#include "stage/testing/world.h"

namespace {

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
    touch->onTouchBegan = [&seen](stage::Touch* t, stage::Event*) {
        seen.touches.push_back({'d', t->getLocation()});
        return true;
    };
    touch->onTouchMoved = [&seen](stage::Touch* t, stage::Event*) { seen.touches.push_back({'m', t->getLocation()}); };
    touch->onTouchEnded = [&seen](stage::Touch* t, stage::Event*) { seen.touches.push_back({'u', t->getLocation()}); };
    auto* keys = stage::EventListenerKeyboard::create();
    keys->onKeyReleased = [&seen](stage::KeyCode k, stage::Event*) {
        if (k == stage::KeyCode::KEY_BACK) ++seen.backs;
    };
    auto* d = stage::Director::getInstance()->getEventDispatcher();
    d->addEventListenerWithSceneGraphPriority(touch, layer);
    d->addEventListenerWithFixedPriority(keys, 3);
}

}  // namespace

TEST(InputDelivery, TouchesArriveAtTheirDesignPointOnAnyScreenAndAreRecordedWithTheirFrame) {
    for (stage::Size screen : {stage::Size(640, 960), stage::Size(480, 720), stage::Size(1080, 1920)}) {
        stage::testing::WorldOptions options;
        options.screen = screen;
        stage::testing::World world(options);
        Seen seen;
        listen(seen);
        vcplay::InputDelivery input;
        input.startRecording({});
        world.step(3);
        input.touchDown({100.25f, 700.5f});
        world.step();
        input.touchMove({320, 480});
        input.touchUp({639, 1});
        input.pressBack();

        ASSERT_EQ(seen.touches.size(), 3u) << screen.width;
        const stage::Vec2 want[] = {{100.25f, 700.5f}, {320, 480}, {639, 1}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(seen.touches[i].second.x, want[i].x, 1e-3) << screen.width;
            EXPECT_NEAR(seen.touches[i].second.y, want[i].y, 1e-3) << screen.width;
        }
        EXPECT_EQ(seen.backs, 1);
        using vcplay::InputKind;
        EXPECT_EQ(input.recording().events,
                  (std::vector<vcplay::InputEvent>{{3, InputKind::TouchDown, {100.25f, 700.5f}},
                                                   {4, InputKind::TouchMove, {320, 480}},
                                                   {4, InputKind::TouchUp, {639, 1}},
                                                   {4, InputKind::Back, {}}}));
    }
}

TEST(InputDelivery, OneFingerANewTouchEndsTheOneStillDownAndStrayMovesAreDropped) {
    stage::testing::World world;
    Seen seen;
    listen(seen);
    vcplay::InputDelivery input;
    input.touchMove({1, 1});  // no finger down: nothing
    input.touchDown({10, 10});
    input.touchDown({20, 20});
    input.touchUp({20, 20});
    input.touchUp({30, 30});  // already up: nothing
    std::string kinds;
    for (auto& [k, p] : seen.touches) kinds += k;
    EXPECT_EQ(kinds, "dudu");
    EXPECT_FALSE(input.fingerDown());
}
