#pragma once
// Delivers input to the game through the engine's one entry point
// (stage::PlatformInput): touches by finger, in design units converted to
// screen pixels, the back key, the trips to the background, and reports every delivered event to the trace
// and, when asked, to a script being recorded. The autoplayers (finger 0),
// scripts and the desktop window all go through it, so a recording replays
// through the same path.

#include <optional>
#include <string>

#include "autoplay/AutoplayInput.h"
#include "input_script.h"

namespace vcplay {

class TraceSources;

class InputDelivery : public AutoplayInput {
public:
    explicit InputDelivery(TraceSources* trace = nullptr) : trace_(trace) {}

    // Finger 0 (the autoplayers'), and any finger.
    void touchDown(stage::Vec2 p) override { touchDown(p, 0); }
    void touchMove(stage::Vec2 p) override { touchMove(p, 0); }
    void touchUp(stage::Vec2 p) override { touchUp(p, 0); }
    void touchDown(stage::Vec2 p, int finger) { touch(InputKind::TouchDown, p, finger); }
    void touchMove(stage::Vec2 p, int finger) { touch(InputKind::TouchMove, p, finger); }
    void touchUp(stage::Vec2 p, int finger) { touch(InputKind::TouchUp, p, finger); }
    void touchCancel(stage::Vec2 p, int finger = 0) { touch(InputKind::TouchCancel, p, finger); }
    void pressBack() override;
    // A person closes the host's interstitial (the desktop's stand-in).
    void closeAd();
    // The app leaves the screen and comes back; a second one of either does nothing.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const;
    void deliver(const InputEvent& event);

    // Starts keeping every delivered event (with its frame) in `recording()`.
    void startRecording(const InputScript& setup);
    bool isRecording() const { return recording_.has_value(); }
    // What was recorded so far; its endFrame is the frames run until now.
    InputScript recording() const;

    bool isDown(int finger = 0) const;

private:
    // A touch event; a move, up or cancel of a finger that is not down is
    // neither delivered nor reported.
    void touch(InputKind kind, stage::Vec2 p, int finger);
    void report(InputKind kind, stage::Vec2 p, int finger);
    TraceSources* trace_;
    std::optional<InputScript> recording_;
};

}  // namespace vcplay
