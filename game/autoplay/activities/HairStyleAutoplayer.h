#pragma once
// Hair styling is free play, so this autoplayer follows a script of its own:
// the scissors let go over the face first (the wrong move: the tool goes
// back), then a cut on each side, a regrowth on the left, two lengths
// straightened and two curled, and next. Each move drags a tool from its
// tray button onto the target area's centre, once the touch gate is open and
// the button is back in the tray.

#include <cstddef>

#include "autoplay/SceneAutoplayer.h"

class HairStyleAutoplayer : public SceneAutoplayer {
public:
    void onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) override;

private:
    std::size_t move_ = 0;
    RetryTimer pace_{0, 0.6};
};
