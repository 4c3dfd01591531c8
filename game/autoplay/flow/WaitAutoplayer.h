#pragma once
// For scenes that move on by themselves (Policy, Splash): touches nothing.

#include "autoplay/SceneAutoplayer.h"

class WaitAutoplayer : public SceneAutoplayer {
public:
    void onFrame(stage::Node*, AutoplayInput&, double) override {}
};
