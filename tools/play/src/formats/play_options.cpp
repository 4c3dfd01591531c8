#include "play_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace vcplay {

namespace {

bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (errno || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parseInteger(const std::string& text, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno || *end) return false;
    out = v;
    return true;
}

}  // namespace

std::optional<stage::Size> parseScreenSize(const std::string& text) {
    auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    long w = 0, h = 0;
    if (!parseInteger(text.substr(0, x), w) || !parseInteger(text.substr(x + 1), h)) return std::nullopt;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return std::nullopt;
    return stage::Size(float(w), float(h));
}

std::optional<PlayOptions> parsePlayOptions(const std::vector<std::string>& args, std::string& error) {
    PlayOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasInline = false;
        if (arg.rfind("--", 0) == 0) {
            auto eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInline = true;
            }
        }
        auto needValue = [&]() -> bool {
            if (hasInline) return true;
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        auto noValue = [&]() -> bool {
            if (hasInline) error = arg + " takes no value";
            return !hasInline;
        };
        auto number = [&](double& out, double min) -> bool {
            if (!needValue()) return false;
            if (!parseNumber(value, out) || out < min) {
                error = arg + " needs a number >= " + std::to_string(int(min)) + ", not \"" + value + "\"";
                return false;
            }
            return true;
        };

        if (arg == "--help" || arg == "-h") {
            if (!noValue()) return std::nullopt;
            o.help = true;
        } else if (arg == "--pack") {
            if (!needValue()) return std::nullopt;
            o.packDir = value;
        } else if (arg == "--writable") {
            if (!needValue()) return std::nullopt;
            o.writableDir = value;
        } else if (arg == "--scene") {
            if (!needValue()) return std::nullopt;
            o.startScene = value;
        } else if (arg == "--list-scenes") {
            if (!noValue()) return std::nullopt;
            o.listScenes = true;
        } else if (arg == "--replay") {
            if (!needValue()) return std::nullopt;
            o.replayScript = value;
        } else if (arg == "--record") {
            if (!needValue()) return std::nullopt;
            o.recordScript = value;
        } else if (arg == "--trace") {
            if (!needValue()) return std::nullopt;
            o.tracePath = value;
        } else if (arg == "--photo") {
            if (!needValue()) return std::nullopt;
            o.photoPath = value;
        } else if (arg == "--no-photo") {
            if (!noValue()) return std::nullopt;
            o.photoPath.clear();
        } else if (arg == "--screenshot-at") {
            double t = 0;
            if (!number(t, 0)) return std::nullopt;
            o.screenshotTimes.push_back(t);
        } else if (arg == "--screenshot-each-scene") {
            if (!noValue()) return std::nullopt;
            o.screenshotEachScene = true;
        } else if (arg == "--screenshot-dir") {
            if (!needValue()) return std::nullopt;
            o.screenshotDir = value;
        } else if (arg == "--size") {
            if (!needValue()) return std::nullopt;
            auto s = parseScreenSize(value);
            if (!s) {
                error = "--size needs WIDTHxHEIGHT in pixels (like 640x960), not \"" + value + "\"";
                return std::nullopt;
            }
            o.screen = *s;
            o.screenGiven = true;
        } else if (arg == "--seed") {
            if (!needValue()) return std::nullopt;
            long seed = 0;
            if (!parseInteger(value, seed)) {
                error = "--seed needs a whole number, not \"" + value + "\"";
                return std::nullopt;
            }
            o.seed = seed;
        } else if (arg == "--seconds") {
            if (!number(o.maxSeconds, 0)) return std::nullopt;
        } else if (arg == "--scene-timeout") {
            if (!number(o.sceneTimeout, 1)) return std::nullopt;
        } else if (arg == "--replay-tail") {
            if (!number(o.replayTail, 0)) return std::nullopt;
        } else if (arg == "--until-scene") {
            if (!needValue()) return std::nullopt;
            o.untilScene = value;
        } else if (arg == "--no-render") {
            if (!noValue()) return std::nullopt;
            o.render = false;
        } else if (arg == "--quiet" || arg == "-q") {
            if (!noValue()) return std::nullopt;
            o.quiet = true;
        } else if (arg == "--game-log") {
            if (!noValue()) return std::nullopt;
            o.gameLog = true;
        } else {
            error = "unknown option \"" + args[i] + "\" (see --help)";
            return std::nullopt;
        }
    }
    return o;
}

const char* playUsage() {
    return R"(velvetcrest-play: plays Velvetcrest headless on the asset pack.

By default the game runs from launch through every activity that has an
autoplayer, then writes the last screen to photo.png.

  --photo FILE              where the last screen goes (default photo.png)
  --no-photo                write no last screen
  --scene NAME              start at a named scene (--list-scenes lists them)
  --replay SCRIPT           replay a script of inputs instead of autoplaying
                            (docs/input-script.md; the desktop player records them)
  --record SCRIPT           write the input delivered during the run as a script
  --trace FILE              write a trace as JSON lines (docs/trace-format.md)
  --screenshot-at SECONDS   write a screenshot at that game time (repeatable)
  --screenshot-each-scene   write a screenshot when each scene has come in
  --screenshot-dir DIR      where screenshots go (default .; made when missing)
  --size WxH                screen size in pixels (default 640x960)
  --seed N                  seed the game's random generator (srand48)
  --seconds S               stop after S seconds of game time
  --until-scene NAME        stop once the scene NAME has come in
  --scene-timeout S         fail when one scene lasts longer (default 600)
  --replay-tail S           game seconds run after a script's last event, for
                            scripts that do not say how long their run was (default 1)
  --pack DIR                the asset pack (default: next to the program)
  --writable DIR            the game's writable folder (default: a temporary one)
  --no-render               do not draw frames that nothing asks for
  --game-log                show the game's log lines on standard error
  --quiet                   no progress lines
  --help                    this text

Exit status 0 when the requested play finished, 1 otherwise (with the reason).
)";
}

}  // namespace vcplay
