#pragma once
// The hair wish story: waits for the touch gate, then touches the one target
// the scene has ready (the cake area, a menu button, the pen, the scissors,
// the computer's button) at the centre of its box, and drags each bank note
// onto the purse opening. A refused tap is tried again. The end panel that
// follows has its own autoplayer.

#include "autoplay/SceneAutoplayer.h"

class GamePlaySceneHairWishAutoplayer : public SceneAutoplayer {
public:
    void onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) override;

private:
    RetryTimer touch_{0, 0.5};
};
