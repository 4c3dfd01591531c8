/*
 * Adds a set of run settings to a CLI11 app and checks their text before it reaches RunOptions.
 * Validators run first and return an empty string for good input or the message to show; the
 * setter functions then store the value, some with a flag that it was given.
 */
#include "run_options.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "command_line.h"

namespace vcplay {

namespace {

// Accepts only text that is a number to its end: "640" passes, "640px" and "" do not. The output
// is left alone on failure.
bool parseInteger(const std::string& text, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno || *end) return false;
    out = v;
    return true;
}

// "http://..." or "https://..." with something after it (any letter case).
bool isHttpAddress(const std::string& text) {
    auto startsWith = [&](const std::string& prefix) {
        if (text.size() <= prefix.size()) return false;
        // The prefix has to be given in lower case, as only the text is folded. The cast matters
        // because tolower is undefined for negative char values.
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

}  // namespace

// Splits at the first x: "640x960" gives 640 and 960, while "640x960x2" fails on the rest "960x2"
// and "x960" on its empty width.
std::optional<stage::Size> parseScreenSize(const std::string& text) {
    auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    long w = 0, h = 0;
    if (!parseInteger(text.substr(0, x), w) || !parseInteger(text.substr(x + 1), h)) return std::nullopt;
    if (!isScreenSizeAllowed(w, h)) return std::nullopt;
    return stage::Size(float(w), float(h));
}

// The fields of o are bound by reference and must outlive parsing. Defaults shown in the help are
// read now, so a tool that wants its own must set them before this call.
void addRunOptions(CLI::App& app, RunOptions& o) {
    app.add_option("--scene", o.startScene, "start at a named scene")->type_name("NAME");
    app.add_flag("--list-scenes", o.listScenes, "list the scenes (* = has an autoplayer) and stop");
    app.add_option("--record", o.recordScript, "write the input delivered during the run as a script")
        ->type_name("SCRIPT");
    app.add_option("--trace", o.tracePath, "write a trace as JSON lines (docs/trace-format.md)")->type_name("FILE");
    const CLI::Validator screenSize(
        [](std::string& text) -> std::string {
            if (parseScreenSize(text)) return "";
            return "needs WIDTHxHEIGHT in pixels (like 640x960; sides up to " + std::to_string(kMaxScreenSide) +
                   ", at most " + std::to_string(kMaxScreenPixels) + " pixels), not \"" + text + "\"";
        },
        "", "screen size");
    app.add_option_function<std::string>(
           "--size",
           [&o](const std::string& text) {
               // The optional can be dereferenced because the validator has already parsed the
               // same text successfully. Removing the check would make this undefined for bad
               // input.
               o.screen = *parseScreenSize(text);
               // Set even when the size equals the default, so a given size can be told from an
               // untouched one.
               o.screenGiven = true;
           },
           "screen size in pixels (default 640x960)")
        ->type_name("WxH")
        ->check(screenSize);
    app.add_option_function<long>(
           "--seed", [&o](long seed) { o.seed = seed; }, "seed the game's random generator (srand48)")
        ->type_name("N")
        ->check(vctool::wholeNumberIn(LONG_MIN, LONG_MAX));
    app.add_option("--pack", o.packDir, "the asset pack (default: $VC_PACK_DIR, else the build's)")->type_name("DIR");
    app.add_option("--writable", o.writableDir, "the game's writable folder (default: a temporary one)")
        ->type_name("DIR");
    const CLI::Validator httpAddress(
        [](std::string& text) -> std::string {
            return isHttpAddress(text) ? "" : "needs an http:// or https:// address, not \"" + text + "\"";
        },
        "", "http address");
    app.add_option("--promotion-server", o.promotionServer,
                   "fetch the promotion documents from URL (default: none, no\n"
                   "request is made; docs/promotion.md)")
        ->type_name("URL")
        ->check(httpAddress);
    // The defaults are the tool's own (the desktop gives a person longer to see the interstitial).
    char defaults[96];
    // The buffer is copied into the option's description, so it can be reused for the banner
    // below.
    std::snprintf(defaults, sizeof defaults, "(default %g)", o.adCloseDelay);
    app.add_option_function<double>(
           "--ad-close-delay",
           [&o](double s) {
               // As with the screen size, the flag separates an explicit delay from the tool's
               // default.
               o.adCloseDelay = s;
               o.adCloseDelayGiven = true;
           },
           std::string("the host closes each interstitial S game seconds after\nshowing it ") + defaults)
        ->type_name("S")
        ->check(vctool::numberAtLeast(0));
    std::snprintf(defaults, sizeof defaults, "(default %g)", o.bannerDelay);
    app.add_option_function<double>(
           "--banner-delay",
           [&o](double s) {
               o.bannerDelay = s;
               o.bannerDelayGiven = true;
           },
           std::string("the host reports the banner's height S seconds after\nthe request ") + defaults)
        ->type_name("S")
        ->check(vctool::numberAtLeast(0));
    app.add_flag("--grown-up-gate", o.grownUpGate,
                 "the app's grown-up gate before every address the game\nopens (store pages, the privacy page)");
    app.add_flag("--game-log", o.gameLog,
                 "show every log line of the game on standard error\n(default: its warnings and errors only)");
    app.add_flag(
        "--strict", o.strict,
        "fail the run (status 1) on any asset error: a picture,\nsound, scene, particle or shader file that does "
        "not\nload (each is a warning on standard error anyway)");
}

}  // namespace vcplay
