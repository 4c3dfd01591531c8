#pragma once
// The monkey's gestures: seeded random input as a child's hands (and a
// broken screen) would give it. Taps, long presses, drags, traced paths,
// rubbing to and fro, two fingers at once, touches the system cancels and
// the back key, at points on the scene's nodes, anywhere in the window and
// outside it. A gesture is a list of primitive events whose frames count
// from the gesture's start; every finger goes down, moves and ends (up or
// cancel) in that order, and no finger goes down twice.

#include <cstdint>
#include <optional>
#include <vector>

#include "input_script.h"
#include "monkey_random.h"
#include "stage/math/geometry.h"

namespace vcplay {

enum class GestureKind { Tap, LongPress, Drag, Path, Rub, Guided, TwoFingers, Cancelled, Back, Pause };
inline constexpr int kGestureKinds = int(GestureKind::Pause) + 1;
const char* gestureKindName(GestureKind kind);

struct Gesture {
    GestureKind kind = GestureKind::Pause;
    std::vector<InputEvent> events;  // frames from the gesture's start, in delivery order
    int frames = 1;                  // the gesture's length, the quiet after it included (at least 1)
};

// What the running scene offers to aim at, in design units.
struct MonkeyAims {
    std::vector<stage::Vec2> nodes;   // centres of the scene's nodes
    std::optional<stage::Vec2> next;  // what the scene waits to be touched
    std::optional<stage::Vec2> drop;  // where that is to be dragged
    std::optional<stage::Vec2> rub;   // where it is rubbed once there
};

class GestureMaker {
public:
    GestureMaker(std::uint64_t seed, stage::Size window) : random_(seed), window_(window) {}

    Gesture next(const MonkeyAims& aims);

private:
    GestureKind pickKind();
    stage::Vec2 anyPoint(const MonkeyAims& aims);
    stage::Vec2 outside();
    stage::Vec2 near(stage::Vec2 p, float reach);
    // One finger's strokes from frame 0; the gesture sets the finger.
    std::vector<InputEvent> stroke(GestureKind kind, const MonkeyAims& aims, int finger);
    void moveAlong(std::vector<InputEvent>& out, int& frame, stage::Vec2 from, stage::Vec2 to, int finger);
    void rubAround(std::vector<InputEvent>& out, int& frame, stage::Vec2 centre, int moves, int finger);

    MonkeyRandom random_;
    stage::Size window_;
};

}  // namespace vcplay
