#pragma once
// The command line of velvetcrest-play.

#include <optional>
#include <string>
#include <vector>

#include "stage/math/geometry.h"

namespace vcplay {

struct PlayOptions {
    std::string packDir;            // "" = found next to the program
    std::string writableDir;        // "" = a temporary folder, removed at the end
    std::string startScene;         // "" = launch as the app does
    std::string replayScript;       // "" = the autoplayers play
    std::string recordScript;       // write the input delivered as a script
    std::string tracePath;
    std::string photoPath = "photo.png";  // "" = no photo
    std::vector<double> screenshotTimes;  // game seconds
    bool screenshotEachScene = false;
    std::string screenshotDir = ".";
    stage::Size screen{640, 960};
    bool screenGiven = false;
    std::optional<long> seed;
    double maxSeconds = 0;          // 0 = no limit
    double sceneTimeout = 600;      // autoplay: a scene that lasts longer is a failure
    double replayTail = 1.0;        // replay: seconds run after the last event
    std::string untilScene;         // stop once this scene's entry has finished
    bool render = true;             // draw every frame (measures the render cost)
    bool quiet = false;             // no progress lines
    bool gameLog = false;           // echo the game's log to standard error
    bool listScenes = false;
    bool help = false;
};

// Parses argv[1..]; nullopt with `error` set on a bad option.
std::optional<PlayOptions> parsePlayOptions(const std::vector<std::string>& args, std::string& error);

// "640x960" → size; nullopt when malformed or out of 1..16384.
std::optional<stage::Size> parseScreenSize(const std::string& text);

const char* playUsage();

}  // namespace vcplay
