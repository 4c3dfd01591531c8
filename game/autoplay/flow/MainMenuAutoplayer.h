#pragma once
// The main menu: taps the play button once it has flown in and the touch gate
// (closed by the promotion overlay for its first seconds) is open.

#include "autoplay/SceneAutoplayer.h"

class MainMenuAutoplayer : public SceneAutoplayer {
public:
    void onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) override;

private:
    // "inComing" of the play button ends 3.06 s after the entry; the overlay's gate opens at 3.5 s.
    RetryTimer tapPlay_{3.6, 1.5};
};
