#pragma once
// The command line of velvetcrest-desktop.

#include <cstdint>
#include <memory>
#include <string>

#include "run_options.h"

namespace vcdesktop {

struct DesktopOptions : vcplay::RunOptions {
    // A person at the window gets time to see the stand-in interstitial (and its close button).
    static constexpr double kAdCloseDelay = 4.0;
    DesktopOptions() { adCloseDelay = kAdCloseDelay; }

    std::uint64_t frames = 0;  // quit after this many frames (0 = when the window closes)
    std::string screenshot;    // the last frame as PNG, on quitting
    bool mute = false;         // no SDL audio device
};

// velvetcrest-desktop's options, read into `options` (read with vctool::readCommandLine).
std::unique_ptr<CLI::App> desktopCommandLine(DesktopOptions& options);

}  // namespace vcdesktop
