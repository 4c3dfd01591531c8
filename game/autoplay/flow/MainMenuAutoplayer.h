#pragma once
// The main menu: once the touch gate (closed by the promotion overlay for its
// first seconds) is open, opens the exit dialog with the back key and closes
// it with "no", then taps the play button.

#include "autoplay/ExitDialogVisit.h"
#include "autoplay/SceneAutoplayer.h"

class MainMenuAutoplayer : public SceneAutoplayer {
public:
    void onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) override;

private:
    ExitDialogVisit visit_;
    RetryTimer tapPlay_{0, 1.5};
};
