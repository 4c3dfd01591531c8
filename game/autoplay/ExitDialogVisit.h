#pragma once
// A child's visit to the exit dialog: once the scene takes touches, the back
// key opens the dialog, "no" closes it once it has come in, and the play goes
// on when the touch gate has opened again. An autoplayer runs one visit
// before its own play; `step` returns true while the visit is in progress.

#include "autoplay/AutoplayInput.h"

namespace stage {
class Node;
}

class ExitDialogVisit {
public:
    // True while the visit still has the input; false once it is over (or failed, see failure()).
    bool step(stage::Node* layer, AutoplayInput& input, double sceneTime);
    // Non-empty when the dialog could not be used (no "no" button came).
    const char* failure() const { return failure_; }

private:
    enum class Stage { Waiting, Opened, Closed, Done };
    Stage stage_ = Stage::Waiting;
    double openedAt_ = 0;
    const char* failure_ = nullptr;
};
