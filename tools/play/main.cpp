// velvetcrest-play: the headless player (logic in src/, library velvetcrest_player).
#include <cstdio>
#include <string>
#include <vector>

#include "play_options.h"
#include "player.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = vcplay::parsePlayOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "velvetcrest-play: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(vcplay::playUsage(), stdout);
        return 0;
    }
    return vcplay::runPlayer(*options);
}
