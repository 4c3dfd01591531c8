#include "stage/render/screen_capture.h"

namespace stage {

void captureScreen(std::function<void(bool, const std::string&)> done, const std::string& file) {}

}  // namespace stage
