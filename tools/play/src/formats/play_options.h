#pragma once
// The command line of velvetcrest-play.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "run_options.h"

namespace vcplay {

struct PlayOptions : RunOptions {
    std::string replayScript;             // "" = the autoplayers play
    std::string photoPath = "photo.png";  // "" = no photo
    std::vector<double> screenshotTimes;  // game seconds
    bool screenshotEachScene = false;
    std::string screenshotDir = ".";
    double maxSeconds = 0;           // 0 = no limit
    double sceneTimeout = 600;       // autoplay: a scene that lasts longer is a failure
    double replayTail = 1.0;         // replay: seconds run after the last event
    std::string untilScene;          // stop once this scene's entry has finished
    bool renderAll = false;          // draw every frame (measures the render cost), not only those asked for
    bool renderNothing = false;      // not even the monkey's sample frames (docs/monkey.md)
    bool checkChangedArea = false;   // also draw each frame drawn whole, and fail where the two differ
    bool quiet = false;              // no progress lines
    std::uint64_t monkeyEvents = 0;  // random input events to play (docs/monkey.md); 0 = none
};

// velvetcrest-play's options, read into `options` (read with vctool::readCommandLine).
std::unique_ptr<CLI::App> playCommandLine(PlayOptions& options);

}  // namespace vcplay
