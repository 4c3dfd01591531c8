#pragma once
// Captures the running scene at the screen size into a PNG in the writable folder.

#include <functional>
#include <string>

namespace stage {

// 8 frames are 0.27 s at 30 frames a second: longer than encoding a full
// screen takes here (40-190 ms), short enough to feel like a shutter.
inline constexpr int kCaptureCallbackFrames = 8;

// `file` is a bare name placed in the writable folder. The scene is drawn at
// once; the PNG is encoded off the main thread and written under a temporary
// name, then renamed. `done(succeeded, fullPath)` runs on the main thread at
// the start of the kCaptureCallbackFrames-th frame after the call, whatever
// the worker's speed; only a worker still busy then makes that frame wait.
// An unwritable folder gives done(false, path).
void captureScreen(std::function<void(bool, const std::string&)> done, const std::string& file);

}  // namespace stage
