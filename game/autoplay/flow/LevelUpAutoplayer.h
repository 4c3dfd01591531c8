#pragma once
// The end panel on top of a finished activity: once it is ready, taps
// "next_btn" to go on to the next activity, or, on crown making's game-end
// panel, the capture button that leads to the final photo. Ends the play when
// the next activity is not built yet.

#include "autoplay/SceneAutoplayer.h"

class LevelUpAutoplayer : public SceneAutoplayer {
public:
    void onFrame(stage::Node* panel, AutoplayInput& input, double sceneTime) override;

private:
    // Tried again while the panel stays (a touch the gate refused).
    RetryTimer tap_{0, 1.5};
};
