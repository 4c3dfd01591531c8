#pragma once
// Judges a scene stuck by its state, not by what a touch did (guided scenes
// ignore most touches by design): input is refused (the touch gate closed,
// the scene busy, no touch listener; see autoplay/InputRefusal.h) for longer
// than every wait the game had scripted while it was refused. Each frame the
// game says how long its running finite actions still take; a refusal may
// last until the furthest of those ends, plus `slack`: the longest reply the
// platform owes the game (a capture, a host message), which no action times.

#include <string>

namespace vcplay {

class StuckWatch {
public:
    explicit StuckWatch(double slack) : slack_(slack) {}

    // After each frame: the game time, whether input is refused, and the
    // longest time left of the game's running finite actions (0 for none).
    void observe(double now, bool refused, double timeLeft);

    // The refusal in progress has outlasted what was scripted for it.
    bool stuck() const { return stuck_; }
    bool refused() const { return refused_; }
    // How long the refusal in progress has lasted (0 when input is taken).
    double refusedFor(double now) const { return refused_ ? now - since_ : 0; }
    // When the waits scripted during the refusal in progress end.
    double scriptedEnd() const { return scriptedEnd_; }
    // The longest refusal seen so far: the longest scripted wait the scenes made.
    double longestRefusal() const { return longest_; }
    double slack() const { return slack_; }

private:
    double slack_;
    bool refused_ = false, stuck_ = false;
    double since_ = 0, scriptedEnd_ = 0, longest_ = 0;
};

}  // namespace vcplay
