#include "play_options.h"

namespace vcplay {

std::optional<PlayOptions> parsePlayOptions(const std::vector<std::string>& args, std::string& error) {
    PlayOptions o;
    OptionReader r(args, error);
    while (r.next()) {
        if (readRunOption(r, o)) continue;
        if (r.is("--help") || r.is("-h")) {
            o.help = r.flag();
        } else if (r.is("--list-scenes")) {
            o.listScenes = r.flag();
        } else if (r.is("--replay")) {
            r.text(o.replayScript);
        } else if (r.is("--photo")) {
            r.text(o.photoPath);
        } else if (r.is("--no-photo")) {
            if (r.flag()) o.photoPath.clear();
        } else if (r.is("--screenshot-at")) {
            double t = 0;
            if (r.number(t, 0)) o.screenshotTimes.push_back(t);
        } else if (r.is("--screenshot-each-scene")) {
            o.screenshotEachScene = r.flag();
        } else if (r.is("--screenshot-dir")) {
            r.text(o.screenshotDir);
        } else if (r.is("--seconds")) {
            r.number(o.maxSeconds, 0);
        } else if (r.is("--scene-timeout")) {
            r.number(o.sceneTimeout, 1);
        } else if (r.is("--replay-tail")) {
            r.number(o.replayTail, 0);
        } else if (r.is("--until-scene")) {
            r.text(o.untilScene);
        } else if (r.is("--no-render")) {
            o.render = !r.flag();
        } else if (r.is("--quiet") || r.is("-q")) {
            o.quiet = r.flag();
        } else {
            r.unknown();
        }
    }
    if (r.failed()) return std::nullopt;
    return o;
}

const char* playUsage() {
    return R"(velvetcrest-play: plays Velvetcrest headless on the asset pack.

By default the game runs from launch through every activity that has an
autoplayer, then writes the last screen to photo.png.

  --photo FILE              where the last screen goes (default photo.png)
  --no-photo                write no last screen
  --scene NAME              start at a named scene
  --list-scenes             list the scenes (* = has an autoplayer) and stop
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
  --scene-timeout S         fail when one scene lasts longer, autoplayed or
                            replayed (default 600)
  --replay-tail S           game seconds run after a script's last event, for
                            scripts that do not say how long their run was (default 1)
  --pack DIR                the asset pack (default: $VC_PACK_DIR, else the build's)
  --writable DIR            the game's writable folder (default: a temporary one)
  --no-render               do not draw frames that nothing asks for
  --game-log                show the game's log lines on standard error
  --promotion-server URL    fetch the promotion documents from URL (default:
                            none, no request is made; docs/promotion.md)
  --ad-close-delay S        the host closes each interstitial S game seconds
                            after showing it (default 1)
  --banner-delay S          the host reports the banner's height S seconds
                            after the request (default 0)
  --grown-up-gate           the app's grown-up gate before every address the
                            game opens (store pages, the privacy page)
  --quiet                   no progress lines, no summary
  --help                    this text

Exit status 0 when the requested play finished (also when the game asked
to quit, "yes" in its exit dialog), 1 otherwise (with the reason), 2 on a
bad command line.
)";
}

}  // namespace vcplay
