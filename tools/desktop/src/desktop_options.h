#pragma once
// The command line of velvetcrest-desktop.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stage/math/geometry.h"

namespace vcdesktop {

struct DesktopOptions {
    stage::Size screen{640, 960};
    std::string packDir, writableDir, startScene;
    std::string recordScript;  // write the input as a script velvetcrest-play replays
    std::string tracePath;
    std::uint64_t frames = 0;  // quit after this many frames (0 = when the window closes)
    std::string screenshot;    // the last frame as PNG, on quitting
    std::optional<long> seed;
    bool mute = false;         // no SDL audio device
    bool gameLog = false;
    bool help = false;
};

std::optional<DesktopOptions> parseDesktopOptions(const std::vector<std::string>& args, std::string& error);
const char* desktopUsage();

}  // namespace vcdesktop
