#pragma once
// An autoplayer plays one scene (or one overlay layer, like the end panel)
// the way a child would: it looks at the nodes of the running scene and
// touches them, using only touches, the back key and time. It never calls
// the game's code or hard-codes a position where a node exists.
//
// The driver makes one autoplayer per scene layer (or overlay) it meets,
// through the registry (AutoplayRegistry.h), and calls onFrame every frame
// while that layer runs outside a fade.

#include <memory>
#include <string>

#include "autoplay/AutoplayInput.h"

namespace stage {
class Node;
}

class SceneAutoplayer {
public:
    virtual ~SceneAutoplayer() = default;

    // `layer` is the scene's layer (or the overlay); `sceneTime` counts the
    // seconds since the layer was first seen outside a fade.
    virtual void onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) = 0;

    // Non-empty once the play should end here; the text says why. A normal end
    // (the last scene, or what would come next is not built yet) or, when
    // failed(), a fault (a node the autoplayer needs is missing).
    const std::string& finishedBecause() const { return finished_; }
    bool failed() const { return failed_; }

protected:
    void finish(std::string why) { finished_ = std::move(why); }
    void fail(std::string why) {
        finished_ = std::move(why);
        failed_ = true;
    }
    // Whether activity `index` can be played next. When it does not exist the
    // play fails (`askedFor` says what asked for it); when it is not built yet
    // the play ends there.
    bool canPlayActivity(int index, const std::string& askedFor);

private:
    std::string finished_;
    bool failed_ = false;
};

// Fires once `start` seconds have passed, then again every `interval` seconds
// while it is asked (a tap that a closed touch gate refused is tried again).
class RetryTimer {
public:
    RetryTimer(double start, double interval) : next_(start), interval_(interval) {}
    bool due(double now) {
        if (now + 1e-9 < next_) return false;
        next_ = now + interval_;
        return true;
    }

private:
    double next_;
    double interval_;
};

// The factory an activity's row names for its autoplayer: &autoplayerFor<ActivityAutoplayer>.
template <class T> std::unique_ptr<SceneAutoplayer> autoplayerFor() { return std::make_unique<T>(); }
