#pragma once
// Runs the autoplayers: each frame outside a fade it finds the layer to play
// (an overlay of the scene's layer that has an autoplayer, like the end
// panel, else the scene's layer itself), makes its autoplayer when the layer
// is new, and gives it its turn.

#include <memory>
#include <string>

#include "autoplay/SceneAutoplayer.h"
#include "stage/core/ref.h"
#include "stage/scene/node.h"

namespace vcplay {

class AutoplayDriver {
public:
    explicit AutoplayDriver(double sceneTimeout) : timeout_(sceneTimeout) {}

    // One turn, before the frame runs.
    void step(AutoplayInput& input);

    bool finished() const { return !stopReason_.empty(); }
    // Why the play ended here; `failed` tells a fault (stuck, missing node) from a normal end.
    const std::string& stopReason() const { return stopReason_; }
    bool failed() const { return failed_; }

private:
    double timeout_;
    stage::WeakPtr<stage::Node> layer_;
    std::string layerName_;
    std::unique_ptr<SceneAutoplayer> autoplayer_;
    double since_ = 0;
    std::string stopReason_;
    bool failed_ = false;
};

}  // namespace vcplay
