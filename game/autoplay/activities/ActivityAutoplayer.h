#pragma once
// Any activity built on ActivityScene: waits for the touch gate and the
// ad-loading overlay, opens the exit dialog with the back key and closes it
// with "no", then makes the one touch the scene waits for
// (ActivityScene::nextTarget): a tap at the centre of the target's box, or a
// drag in small moves onto the place the scene names for it. A touch the
// gate refused is tried again. The end panel that follows has its own
// autoplayer.

#include "autoplay/ExitDialogVisit.h"
#include "autoplay/SceneAutoplayer.h"

class ActivityAutoplayer : public SceneAutoplayer {
public:
    void onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) override;

private:
    ExitDialogVisit visit_;
    RetryTimer touch_{0, 0.5};
};
