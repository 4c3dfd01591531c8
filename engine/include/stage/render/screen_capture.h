#pragma once
// Captures the running scene at the screen size into a PNG in the writable folder.

#include <functional>
#include <string>

namespace stage {

// `file` is a bare name placed in the writable folder. The scene is drawn at
// once; the PNG is encoded off the main thread and written under a temporary
// name, then renamed. `done(succeeded, fullPath)` runs on the main thread in a
// later frame. An unwritable folder gives done(false, path).
void captureScreen(std::function<void(bool, const std::string&)> done, const std::string& file);

}  // namespace stage
