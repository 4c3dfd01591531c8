#pragma once
// The desktop player's run: the game in a window at 30 frames per second,
// mouse and keys mapped to the finger and the back key, optionally recorded.
// Returns the exit status.

#include "desktop_options.h"

namespace vcdesktop {

int runDesktop(const DesktopOptions& options);

}  // namespace vcdesktop
