#pragma once
// The activity selection: once the exit dialog's 3 s gate has opened, opens
// that dialog with the back key and closes it with "no", then taps the button
// of the current activity ("cLevel"; the buttons answer from 1 s after the
// entry). Ends the play when that activity is not built yet.

#include "autoplay/ExitDialogVisit.h"
#include "autoplay/SceneAutoplayer.h"

class SelectionAutoplayer : public SceneAutoplayer {
public:
    void onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) override;

private:
    ExitDialogVisit visit_;
    RetryTimer tapButton_{0, 1.5};
};
