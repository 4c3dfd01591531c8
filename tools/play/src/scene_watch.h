#pragma once
// Notices scene changes by looking at the director after each frame: a new
// running scene has entered (its fade has started); once no fade is in
// progress its entry has finished.

#include <string>
#include <vector>

#include "stage/core/ref.h"
#include "stage/scene/scene.h"

namespace vcplay {

struct SceneChange {
    enum class Kind { Entered, EntryFinished } kind;
    std::string scene;  // the class of the scene's layer
};

class SceneWatch {
public:
    // The changes since the last poll, in order.
    std::vector<SceneChange> poll();
    // Every scene entered so far, in order (repeats included).
    const std::vector<std::string>& history() const { return history_; }

private:
    stage::WeakPtr<stage::Scene> scene_;
    std::string name_;
    bool finished_ = false;
    std::vector<std::string> history_;
};

}  // namespace vcplay
