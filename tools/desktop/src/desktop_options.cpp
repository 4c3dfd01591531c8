#include "desktop_options.h"

#include <cerrno>
#include <cstdlib>

#include "play_options.h"

namespace vcdesktop {

std::optional<DesktopOptions> parseDesktopOptions(const std::vector<std::string>& args, std::string& error) {
    DesktopOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--size") {
            if (!value(v)) return std::nullopt;
            auto s = vcplay::parseScreenSize(v);
            if (!s) {
                error = "--size needs WIDTHxHEIGHT in pixels (like 640x960), not \"" + v + "\"";
                return std::nullopt;
            }
            o.screen = *s;
        } else if (arg == "--pack") {
            if (!value(o.packDir)) return std::nullopt;
        } else if (arg == "--writable") {
            if (!value(o.writableDir)) return std::nullopt;
        } else if (arg == "--scene") {
            if (!value(o.startScene)) return std::nullopt;
        } else if (arg == "--record") {
            if (!value(o.recordScript)) return std::nullopt;
        } else if (arg == "--trace") {
            if (!value(o.tracePath)) return std::nullopt;
        } else if (arg == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (arg == "--frames" || arg == "--seed") {
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            errno = 0;
            long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || errno || (arg == "--frames" && n < 1)) {
                error = arg + " needs a whole number" + (arg == "--frames" ? " >= 1" : "") + ", not \"" + v + "\"";
                return std::nullopt;
            }
            if (arg == "--frames")
                o.frames = std::uint64_t(n);
            else
                o.seed = n;
        } else if (arg == "--mute") {
            o.mute = true;
        } else if (arg == "--game-log") {
            o.gameLog = true;
        } else {
            error = "unknown option \"" + arg + "\" (see --help)";
            return std::nullopt;
        }
    }
    return o;
}

const char* desktopUsage() {
    return R"(velvetcrest-desktop: plays Velvetcrest in a window.

The mouse is the finger; Escape or Backspace is the back key.

  --size WxH          window (screen) size in pixels (default 640x960)
  --scene NAME        start at a named scene
  --record SCRIPT     record the input as a script for velvetcrest-play --replay
  --trace FILE        write a trace as JSON lines (docs/trace-format.md)
  --frames N          quit after N frames (smoke runs)
  --screenshot FILE   on quitting, write the last frame as PNG
  --seed N            seed the game's random generator (srand48)
  --mute              no sound device
  --pack DIR          the asset pack (default: next to the program)
  --writable DIR      the game's writable folder (default: a temporary one)
  --game-log          show the game's log lines on standard error
  --help              this text
)";
}

}  // namespace vcdesktop
