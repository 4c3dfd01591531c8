#include "desktop_options.h"

namespace vcdesktop {

std::optional<DesktopOptions> parseDesktopOptions(const std::vector<std::string>& args, std::string& error) {
    DesktopOptions o;
    vcplay::OptionReader r(args, error);
    while (r.next()) {
        if (vcplay::readRunOption(r, o)) continue;
        if (r.is("--help") || r.is("-h")) {
            o.help = r.flag();
        } else if (r.is("--frames")) {
            long n = 0;
            if (r.wholeNumber(n, 1)) o.frames = std::uint64_t(n);
        } else if (r.is("--screenshot")) {
            r.text(o.screenshot);
        } else if (r.is("--mute")) {
            o.mute = r.flag();
        } else {
            r.unknown();
        }
    }
    if (r.failed()) return std::nullopt;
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
  --pack DIR          the asset pack (default: $VC_PACK_DIR, else the build's)
  --writable DIR      the game's writable folder (default: a temporary one)
  --game-log          show the game's log lines on standard error
  --promotion-server URL
                      fetch the promotion documents from URL (docs/promotion.md)
  --ad-close-delay S  the stand-in interstitial closes by itself after S game
                      seconds (default 4; its close button closes it sooner)
  --banner-delay S    the stand-in banner reports its height after S seconds
                      (default 0)
  --grown-up-gate     the app's grown-up gate before every address the game
                      opens (store pages, the privacy page)
  --help              this text
)";
}

}  // namespace vcdesktop
