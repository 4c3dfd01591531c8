#pragma once
// The activity selection: taps the button of the current activity ("cLevel")
// once the buttons answer (1 s after the entry) and the exit dialog's 3 s gate
// has opened. Ends the play when that activity is not built yet.

#include "autoplay/SceneAutoplayer.h"

class SelectionAutoplayer : public SceneAutoplayer {
public:
    void onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) override;

private:
    RetryTimer tapButton_{3.2, 1.5};
};
