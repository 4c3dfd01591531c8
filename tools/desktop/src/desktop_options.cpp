/*
 * Builds the command-line parser of the windowed player. The run options it shares come first,
 * then the ones that only a window needs, each bound to a field of the caller's struct.
 */
#include "desktop_options.h"

#include <CLI/CLI.hpp>
#include <limits>

#include "command_line.h"

namespace vcdesktop {

// The parser writes into `o` while it reads the arguments, so `o` must outlive the returned app.
std::unique_ptr<CLI::App> desktopCommandLine(DesktopOptions& o) {
    auto app = vctool::makeCommandLine("velvetcrest-desktop",
                                       "velvetcrest-desktop: plays Velvetcrest in a window.\n\n"
                                       "The mouse is finger 0 (on a touch screen each finger is one more);\n"
                                       "Escape or Backspace is the back key.\n");
    vcplay::addRunOptions(*app, o);
    // 0 is refused here because a `frames` of 0 already means no limit.
    app->add_option("--frames", o.frames, "quit after N frames (smoke runs)")
        ->type_name("N")
        ->check(vctool::wholeNumberIn(1, std::numeric_limits<long long>::max()));
    app->add_option("--screenshot", o.screenshot, "on quitting, write the last frame as PNG")->type_name("FILE");
    app->add_flag("--mute", o.mute, "no sound device");
    return app;
}

}  // namespace vcdesktop
