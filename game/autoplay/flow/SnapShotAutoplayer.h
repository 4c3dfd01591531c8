#pragma once
// The final photo: the end of a play-through. Lets the photo show, then ends the play.

#include "autoplay/SceneAutoplayer.h"

class SnapShotAutoplayer : public SceneAutoplayer {
public:
    void onFrame(stage::Node*, AutoplayInput&, double sceneTime) override {
        if (sceneTime >= 1.0) finish("reached the final photo");
    }
};
