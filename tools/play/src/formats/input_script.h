#pragma once
// A script of player input: touches and back-key presses at frames of the
// fixed game clock, in design units. The headless player replays it; the
// desktop player records it. Format: docs/input-script.md.
//
// Frames, not seconds, are the unit of time so a replay is exact: an event of
// frame N is delivered after N frames have run, just before frame N + 1.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stage/math/geometry.h"

namespace vcplay {

// CloseAd: a person closes the host's interstitial (the desktop's stand-in close button).
// Background, Foreground: the app leaves the screen and comes back (the desktop window minimised, restored).
enum class InputKind { TouchDown, TouchMove, TouchUp, TouchCancel, Back, CloseAd, Background, Foreground };

const char* inputKindName(InputKind kind);
// Touches have a point and a finger; the other kinds neither.
inline bool isTouch(InputKind kind) { return kind <= InputKind::TouchCancel; }

struct InputEvent {
    std::uint64_t frame = 0;
    InputKind kind = InputKind::TouchDown;
    stage::Vec2 at;  // design units; unused for what is not a touch
    int finger = 0;  // which finger a touch event is; 0 for what is not a touch

    bool operator==(const InputEvent&) const = default;
};

struct InputScript {
    int frameRate = 30;
    // What the run started with, so a replay can start the same way.
    std::optional<stage::Size> screen;
    std::optional<std::string> startScene;
    std::optional<long> seed;
    // The host's answer delays of the run, in game seconds (see RunOptions).
    std::optional<double> adCloseDelay, bannerDelay;
    bool grownUpGate = false;  // the run had the app's grown-up gate on
    // Frames the recorded run lasted: a replay runs as long (else a little past the last event).
    std::optional<std::uint64_t> endFrame;
    // Primitive events in delivery order (sorted by frame, stable).
    std::vector<InputEvent> events;

    // The frame of the last event (0 for an empty script).
    std::uint64_t lastFrame() const;
};

// Parses a script. Taps, drags and touch sequences are expanded into
// primitive events; "time" (seconds) is rounded up to the next frame.
// On failure returns nullopt and sets `error` (with the line for JSON errors).
std::optional<InputScript> parseInputScript(const std::string& text, std::string& error);
std::optional<InputScript> loadInputScript(const std::string& path, std::string& error);

// Writes primitive events only ("down"/"move"/"up"/"cancel"/"back"/"closeAd"/"background"/"foreground" with "frame",
// and "finger" when it is not 0), with coordinates that read back to the same floats.
std::string serializeInputScript(const InputScript& script);
// serializeInputScript into the file `path`; false with `error` set.
bool saveInputScript(const InputScript& script, const std::string& path, std::string& error);

}  // namespace vcplay
