#include "run_options.h"

#include <cctype>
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

bool isScreenSizeAllowed(long width, long height) {
    return width >= 1 && height >= 1 && width <= kMaxScreenSide && height <= kMaxScreenSide &&
           width * height <= kMaxScreenPixels;
}

std::optional<stage::Size> parseScreenSize(const std::string& text) {
    auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    long w = 0, h = 0;
    if (!parseInteger(text.substr(0, x), w) || !parseInteger(text.substr(x + 1), h)) return std::nullopt;
    if (!isScreenSizeAllowed(w, h)) return std::nullopt;
    return stage::Size(float(w), float(h));
}

bool OptionReader::next() {
    if (failed_ || next_ >= args_.size()) return false;
    name_ = args_[next_++];
    inline_.reset();
    if (name_.rfind("--", 0) == 0) {
        if (auto eq = name_.find('='); eq != std::string::npos) {
            inline_ = name_.substr(eq + 1);
            name_.resize(eq);
        }
    }
    return true;
}

bool OptionReader::fail(const std::string& why) {
    error_ = why;
    failed_ = true;
    return false;
}

bool OptionReader::value(std::string& out) {
    if (inline_) {
        out = *inline_;
        return true;
    }
    if (next_ >= args_.size()) return fail(name_ + " needs a value");
    out = args_[next_++];
    return true;
}

bool OptionReader::text(std::string& out) { return value(out); }

bool OptionReader::httpAddress(std::string& out) {
    std::string v;
    if (!value(v)) return false;
    auto startsWith = [&](const std::string& prefix) {
        if (v.size() <= prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(v[i])) != prefix[i]) return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://"))
        return fail(name_ + " needs an http:// or https:// address, not \"" + v + "\"");
    out = v;
    return true;
}

bool OptionReader::number(double& out, double min) {
    std::string v;
    if (!value(v)) return false;
    if (!parseNumber(v, out) || out < min)
        return fail(name_ + " needs a number >= " + std::to_string(int(min)) + ", not \"" + v + "\"");
    return true;
}

bool OptionReader::wholeNumber(long& out, std::optional<long> min) {
    std::string v;
    if (!value(v)) return false;
    if (!parseInteger(v, out) || (min && out < *min))
        return fail(name_ + " needs a whole number" + (min ? " >= " + std::to_string(*min) : "") + ", not \"" + v +
                    "\"");
    return true;
}

bool OptionReader::screenSize(stage::Size& out) {
    std::string v;
    if (!value(v)) return false;
    auto size = parseScreenSize(v);
    if (!size)
        return fail(name_ + " needs WIDTHxHEIGHT in pixels (like 640x960; sides up to " +
                    std::to_string(kMaxScreenSide) + ", at most " + std::to_string(kMaxScreenPixels) +
                    " pixels), not \"" + v + "\"");
    out = *size;
    return true;
}

bool OptionReader::flag() { return !inline_ || fail(name_ + " takes no value"); }

void OptionReader::unknown() { fail("unknown option \"" + args_[next_ - 1] + "\" (see --help)"); }

bool readRunOption(OptionReader& r, RunOptions& o) {
    if (r.is("--pack")) {
        r.text(o.packDir);
    } else if (r.is("--writable")) {
        r.text(o.writableDir);
    } else if (r.is("--scene")) {
        r.text(o.startScene);
    } else if (r.is("--record")) {
        r.text(o.recordScript);
    } else if (r.is("--trace")) {
        r.text(o.tracePath);
    } else if (r.is("--size")) {
        o.screenGiven = r.screenSize(o.screen);
    } else if (r.is("--seed")) {
        long seed = 0;
        if (r.wholeNumber(seed)) o.seed = seed;
    } else if (r.is("--game-log")) {
        o.gameLog = r.flag();
    } else if (r.is("--promotion-server")) {
        r.httpAddress(o.promotionServer);
    } else if (r.is("--ad-close-delay")) {
        o.adCloseDelayGiven = r.number(o.adCloseDelay, 0);
    } else if (r.is("--banner-delay")) {
        o.bannerDelayGiven = r.number(o.bannerDelay, 0);
    } else if (r.is("--grown-up-gate")) {
        o.grownUpGate = r.flag();
    } else {
        return false;
    }
    return true;
}

}  // namespace vcplay
