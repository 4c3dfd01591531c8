#pragma once
// What both players take from their command line to start a run of the game,
// and the options they share.

#include <optional>
#include <string>

#include "screen_size.h"
#include "stage/math/geometry.h"

namespace CLI {
class App;
}

namespace vcplay {

struct RunOptions {
    std::string packDir;       // "" = found with locatePack()
    std::string writableDir;   // "" = a temporary folder, removed at the end
    std::string startScene;    // "" = launch as the app does
    std::string recordScript;  // write the input delivered as a script
    std::string tracePath;     // "" = no trace
    stage::Size screen{640, 960};
    bool screenGiven = false;     // --size was given (a replayed script's own size gives way)
    std::optional<long> seed;     // srand48
    bool gameLog = false;         // every log line of the game on standard error, not only warnings and errors
    bool listScenes = false;      // list the scenes and stop
    bool strict = false;          // any asset error fails the run
    std::string promotionServer;  // "" = none: the game sends no HTTP request
    // The in-process host's answers, in game seconds: the interstitial closes
    // after adCloseDelay (the desktop's stand-in also by its close button),
    // the banner's height report comes after bannerDelay. A replayed script's
    // own values give way to ones given on the command line.
    double adCloseDelay = 1.0;
    double bannerDelay = 0;
    bool adCloseDelayGiven = false, bannerDelayGiven = false;
    bool grownUpGate = false;  // the app's grown-up gate before addresses the game opens
};

// Adds the options both players take (--pack, --writable, --scene,
// --list-scenes, --record, --trace, --size, --seed, --game-log, --strict,
// --promotion-server, --ad-close-delay, --banner-delay, --grown-up-gate) to
// `app`, read into `options`.
void addRunOptions(CLI::App& app, RunOptions& options);

// "640x960" → size; nullopt when malformed or not allowed (isScreenSizeAllowed).
std::optional<stage::Size> parseScreenSize(const std::string& text);

}  // namespace vcplay
