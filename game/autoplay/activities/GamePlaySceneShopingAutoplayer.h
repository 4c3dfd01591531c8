#pragma once
// Shopping: drags each item the princess wants from its shelf into the drop
// zone by her basket, then each coin that is ready into the machine's slot,
// in small moves like a finger. The end panel has its own autoplayer.

#include "autoplay/SceneAutoplayer.h"

class GamePlaySceneShopingAutoplayer : public SceneAutoplayer {
public:
    void onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) override;

private:
    // A drag the scene did not take (the gate closed under it) is tried again.
    RetryTimer drag_{0, 0.5};
};
