// velvetcrest-desktop: the game in an SDL2 window (logic in src/).
#include <CLI/App.hpp>
#include <SDL.h>

#include "command_line.h"
#include "desktop_options.h"
#include "desktop_player.h"

int main(int argc, char** argv) {
    vcdesktop::DesktopOptions options;
    auto commandLine = vcdesktop::desktopCommandLine(options);
    if (auto status = vctool::parseCommandLine(*commandLine, argc, argv)) return *status;
    SDL_SetMainReady();
    int status = vcdesktop::runDesktop(options);
    SDL_Quit();
    return status;
}
