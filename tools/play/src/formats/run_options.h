#pragma once
// What both players take from their command line to start a run of the game,
// and the reading of command lines they share.

#include <optional>
#include <string>
#include <vector>

#include "stage/math/geometry.h"

namespace vcplay {

struct RunOptions {
    std::string packDir;       // "" = found with locatePack()
    std::string writableDir;   // "" = a temporary folder, removed at the end
    std::string startScene;    // "" = launch as the app does
    std::string recordScript;  // write the input delivered as a script
    std::string tracePath;     // "" = no trace
    stage::Size screen{640, 960};
    bool screenGiven = false;     // --size was given (a replayed script's own size gives way)
    std::optional<long> seed;     // srand48
    bool gameLog = false;         // the game's log lines on standard error
    std::string promotionServer;  // "" = none: the game sends no HTTP request
    // The in-process host's answers, in game seconds: the interstitial closes
    // after adCloseDelay (the desktop's stand-in also by its close button),
    // the banner's height report comes after bannerDelay. A replayed script's
    // own values give way to ones given on the command line.
    double adCloseDelay = 1.0;
    double bannerDelay = 0;
    bool adCloseDelayGiven = false, bannerDelayGiven = false;
    bool grownUpGate = false;  // the app's grown-up gate before addresses the game opens
};

// Reads a command line one option at a time, values as "--name value" or
// "--name=value". A read that fails sets `error`, naming the option, and ends
// the reading.
class OptionReader {
public:
    OptionReader(const std::vector<std::string>& args, std::string& error) : args_(args), error_(error) {}

    // Moves to the next option; false after the last one or once a read failed.
    bool next();
    bool failed() const { return failed_; }
    bool is(const char* name) const { return name_ == name; }

    // The option's value; each returns false (with the error set) on a bad one.
    bool text(std::string& out);
    // "http://..." or "https://..." (any letter case).
    bool httpAddress(std::string& out);
    bool number(double& out, double min);
    bool wholeNumber(long& out, std::optional<long> min = std::nullopt);
    bool screenSize(stage::Size& out);
    // An option that takes no value: true unless one was given.
    bool flag();
    // Fails on an option no one knows.
    void unknown();

private:
    bool value(std::string& out);
    bool fail(const std::string& why);

    const std::vector<std::string>& args_;
    std::string& error_;
    std::size_t next_ = 0;
    std::string name_;
    std::optional<std::string> inline_;
    bool failed_ = false;
};

// Reads the option `reader` is at into `options` when it is one both players
// take (--pack, --writable, --scene, --record, --trace, --size, --seed,
// --game-log, --promotion-server, --ad-close-delay, --banner-delay,
// --grown-up-gate); false
// when it is none of them.
bool readRunOption(OptionReader& reader, RunOptions& options);

// The screens the players make: each side up to 8192 pixels, and at most
// sixteen design windows' pixels (16 x 640 x 960; a 4K screen fits), so the
// screen target and a photo of it stay within what a picture may hold.
constexpr long kMaxScreenSide = 8192;
constexpr long kMaxScreenPixels = 16L * 640 * 960;
bool isScreenSizeAllowed(long width, long height);

// "640x960" → size; nullopt when malformed or not allowed (isScreenSizeAllowed).
std::optional<stage::Size> parseScreenSize(const std::string& text);

}  // namespace vcplay
