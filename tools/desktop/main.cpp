// velvetcrest-desktop: the game in an SDL2 window (logic in src/).
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "desktop_options.h"
#include "desktop_player.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = vcdesktop::parseDesktopOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "velvetcrest-desktop: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(vcdesktop::desktopUsage(), stdout);
        return 0;
    }
    SDL_SetMainReady();
    int status = vcdesktop::runDesktop(*options);
    SDL_Quit();
    return status;
}
