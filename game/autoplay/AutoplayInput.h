#pragma once
// What an autoplayer may do: touch the screen and press the back key, in
// design units, like a player's finger. The driver (the headless player, a
// test) delivers the primitives; gestures that span frames (drags, traced
// paths) are queued here and fed out one step per frame by stepGesture().

#include <deque>
#include <vector>

#include "stage/math/geometry.h"

namespace stage {
class Node;
}

class AutoplayInput {
public:
    virtual ~AutoplayInput() = default;

    // Primitives, delivered at once.
    virtual void touchDown(stage::Vec2 p) = 0;
    virtual void touchMove(stage::Vec2 p) = 0;
    virtual void touchUp(stage::Vec2 p) = 0;
    virtual void pressBack() = 0;

    // Down and up at once.
    void tap(stage::Vec2 p);
    // Taps the centre of the node's bounding box in world space; false (and no
    // touch) when the node is null or its box is empty.
    bool tapNode(const stage::Node* node);
    // Down at `from` now, then one move per frame along the straight line,
    // reaching `to` after `frames` frames, and up there.
    void drag(stage::Vec2 from, stage::Vec2 to, int frames = 10);
    // Down at the first point now, one move per frame through the others, up at the last.
    void tracePath(const std::vector<stage::Vec2>& points);
    // True while a queued gesture has steps left.
    bool gestureInProgress() const { return !pending_.empty(); }

    // The driver calls this once per frame, before the autoplayer's turn.
    void stepGesture();

private:
    enum class Step { Move, Up };
    struct Pending {
        Step step;
        stage::Vec2 at;
        bool withPrevious;  // runs in the same frame as the step before it
    };
    std::deque<Pending> pending_;
};

// Centre of a node's bounding box in world (design) space.
stage::Vec2 worldCentreOf(const stage::Node* node);
