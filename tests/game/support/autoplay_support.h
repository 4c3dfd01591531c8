#pragma once
// Letting a game autoplayer play a scene through the test harness.

#include <functional>

#include "autoplay/AutoplayInput.h"
#include "autoplay/SceneAutoplayer.h"
#include "stage/testing/world.h"

namespace vc_test {

// The autoplayer's touches, delivered through the harness.
class WorldInput : public AutoplayInput {
public:
    explicit WorldInput(stage::testing::World& world) : world_(world) {}
    void touchDown(stage::Vec2 p) override { world_.touchDown(p); }
    void touchMove(stage::Vec2 p) override { world_.touchMove(p); }
    void touchUp(stage::Vec2 p) override { world_.touchUp(p); }
    void pressBack() override { world_.pressBack(); }

private:
    stage::testing::World& world_;
};

// Frame by frame, as the headless player drives it: `player` plays `layer`
// until `done` holds, the player finishes, or `limit` seconds have passed.
// The player's scene time counts from `since`.
inline void autoplay(stage::testing::World& world, stage::Node* layer, SceneAutoplayer& player,
                     const std::function<bool()>& done, double limit, double since = 0) {
    WorldInput input(world);
    const double end = world.time() + limit;
    while (!done() && world.time() < end && player.finishedBecause().empty()) {
        input.stepGesture();
        if (!input.gestureInProgress()) player.onFrame(layer, input, world.time() - since);
        world.step();
    }
}

}  // namespace vc_test
