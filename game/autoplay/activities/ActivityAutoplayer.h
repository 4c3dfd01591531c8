#pragma once
// Any activity built on ActivityScene: waits for the touch gate and the
// ad-loading overlay, opens the exit dialog with the back key and closes it
// with "no", then makes the one touch the scene waits for
// (ActivityScene::nextTarget): a tap at the centre of the target's box, a
// drag in small moves onto the place the scene names for it, or, for a
// rubbing tool, a drag into its rub area and then to and fro inside it, one
// move a frame. A touch the gate refused is tried again. The end panel that
// follows has its own autoplayer.

#include "autoplay/ExitDialogVisit.h"
#include "autoplay/SceneAutoplayer.h"

class ActivityAutoplayer : public SceneAutoplayer {
public:
    // Moves of one rub: more than any rubbing step needs (246 at most).
    static constexpr int kRubMoves = 270;
    // A slip lets go of a rubbing tool after this many moves.
    static constexpr int kSlipRubMoves = 100;

    // `slipOnce`: the first drag lets go halfway and the first rub early, so
    // the scene's way of taking a tool back (and of keeping what was rubbed)
    // runs once before the play goes on.
    explicit ActivityAutoplayer(bool slipOnce = false) : slipDrag_(slipOnce), slipRub_(slipOnce) {}

    void onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) override;

private:
    ExitDialogVisit visit_;
    RetryTimer touch_{0, 0.5};
    bool slipDrag_;
    bool slipRub_;
};

// The activity autoplayer that slips once (the spa activities' rows name it).
class SlipOnceAutoplayer : public ActivityAutoplayer {
public:
    SlipOnceAutoplayer() : ActivityAutoplayer(true) {}
};
