#pragma once
// Why the running scene cannot answer a finger now, read from its state.
// Guided scenes ignore most touches by design, so a touch that changed
// nothing says little; these say that no touch could have changed anything.

#include <string>

namespace stage {
class Node;
}

struct InputRefusal {
    bool gateClosed = false;  // the touch gate, unless an open exit dialog answers in the scene's place
    bool busy = false;        // the scene's busy flag (main menu, selection, activities)
    bool adOverlay = false;   // the ad-loading card takes every touch
    bool noListener = false;  // no touch listener hears the running scene (also during a fade)

    bool any() const { return gateClosed || busy || adOverlay || noListener; }
    // "gate closed, no touch listener"; "" when nothing refuses.
    std::string why() const;
};

// The refusal of the running scene, whose layer is `sceneLayer` (null: only
// the listeners are read).
InputRefusal inputRefusalOf(stage::Node* sceneLayer);
