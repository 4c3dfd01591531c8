// velvetcrest-play: the headless player (logic in src/, library velvetcrest_player).
#include <CLI/App.hpp>

#include "command_line.h"
#include "play_options.h"
#include "player.h"

int main(int argc, char** argv) {
    vcplay::PlayOptions options;
    auto commandLine = vcplay::playCommandLine(options);
    if (auto status = vctool::parseCommandLine(*commandLine, argc, argv)) return *status;
    return vcplay::runPlayer(options);
}
