#pragma once
// Delivers input to the game as the platform does (one finger, design units
// converted to screen pixels, the back key pressed and released), and
// reports every delivered event to the trace and, when asked, to a script
// being recorded. The autoplayers and the desktop window both go through it,
// so a recording replays through the same path.

#include <optional>
#include <string>

#include "autoplay/AutoplayInput.h"
#include "input_script.h"
#include "stage/core/ref.h"
#include "stage/input/touch.h"

namespace vcplay {

class TraceSources;

class InputDelivery : public AutoplayInput {
public:
    explicit InputDelivery(TraceSources* trace = nullptr) : trace_(trace) {}

    void touchDown(stage::Vec2 p) override;
    void touchMove(stage::Vec2 p) override;
    void touchUp(stage::Vec2 p) override;
    void touchCancel(stage::Vec2 p);
    void pressBack() override;
    // A person closes the host's interstitial (the desktop's stand-in).
    void closeAd();
    void deliver(const InputEvent& event);

    // Starts keeping every delivered event (with its frame) in `recording()`.
    void startRecording(const InputScript& setup);
    bool isRecording() const { return recording_.has_value(); }
    // What was recorded so far; its endFrame is the frames run until now.
    InputScript recording() const;

    bool fingerDown() const { return bool(touch_); }

private:
    void report(InputKind kind, stage::Vec2 p);
    // Lifts the finger that is down: `kind` is TouchUp or TouchCancel.
    void endTouch(InputKind kind, stage::Vec2 p);
    TraceSources* trace_;
    stage::RefPtr<stage::Touch> touch_;
    int nextId_ = 1;
    std::optional<InputScript> recording_;
};

}  // namespace vcplay
