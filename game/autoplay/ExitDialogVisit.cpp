/*
 * Opens the exit dialog with the back key, taps its "no" button and waits until the layer takes
 * touches again. step() is called repeatedly and advances stage_; true means the visit is still
 * going on, false that it is over.
 */
#include "autoplay/ExitDialogVisit.h"

#include "autoplay/SceneIdentity.h"
#include "autoplay/TouchGate.h"
#include "stage/scene/node.h"

namespace {
// "exitIn" brings the dialog in within 0.4 s.
constexpr double kDialogIn = 0.6;
// A dialog that never offers "no" is given up after this.
constexpr double kGiveUp = 3.0;
}  // namespace

bool ExitDialogVisit::step(stage::Node* layer, AutoplayInput& input, double sceneTime) {
    switch (stage_) {
        case Stage::Waiting:
            if (!sceneTakesTouches(layer) || input.gestureInProgress()) return true;
            input.pressBack();
            openedAt_ = sceneTime;
            stage_ = Stage::Opened;
            return true;
        case Stage::Opened: {
            // Opened at 10.0, the dialog gets its first tap attempt at 10.6. A missing or
            // untappable button is retried on each call until the time passes 13.0, when the
            // failure is recorded.
            if (sceneTime < openedAt_ + kDialogIn) return true;
            stage::Node* no = findDescendant(layer, "no");
            if (no && input.tapNode(no)) {
                stage_ = Stage::Closed;
            } else if (sceneTime > openedAt_ + kGiveUp) {
                failure_ = "the exit dialog opened by the back key offers no \"no\" button";
                stage_ = Stage::Done;
            }
            return true;
        }
        case Stage::Closed:
            if (!sceneTakesTouches(layer)) return true;
            stage_ = Stage::Done;
            return false;
        case Stage::Done:
            return false;
    }
    return false;
}
