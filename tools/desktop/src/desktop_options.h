#pragma once
// The command line of velvetcrest-desktop.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "run_options.h"

namespace vcdesktop {

struct DesktopOptions : vcplay::RunOptions {
    // A person at the window gets time to see the stand-in interstitial (and its close button).
    static constexpr double kAdCloseDelay = 4.0;
    DesktopOptions() { adCloseDelay = kAdCloseDelay; }

    std::uint64_t frames = 0;  // quit after this many frames (0 = when the window closes)
    std::string screenshot;    // the last frame as PNG, on quitting
    bool mute = false;         // no SDL audio device
    bool help = false;
};

std::optional<DesktopOptions> parseDesktopOptions(const std::vector<std::string>& args, std::string& error);
const char* desktopUsage();

}  // namespace vcdesktop
