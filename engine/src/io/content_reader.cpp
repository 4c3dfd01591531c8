/*
 * Turns JSON values into checked C++ values and words each failure with the file kind, quoted
 * name, line and reason. A caller runs parse to fill a tree, then passes the tree's values to the
 * typed reads, which test the kind first and the range after it. Their failures all end in fail,
 * where error_ keeps the first message. Lines are found by scanning the text again, and only a
 * view of it is held, so the text must outlive the reader.
 */
#include "io/content_reader.h"

#include <cmath>

#include "stage/platform/log.h"

namespace stage {

ContentReader::ContentReader(std::string_view text, std::string kind, std::string name)
    : text_(text), kind_(std::move(kind)), name_(std::move(name)) {}

bool ContentReader::parse(json::Tree& tree) {
    json::Error e;
    if (tree.parse(text_, e)) return true;
    error_ = kind_ + " " + quoted(name_) + (e.line > 0 ? " line " + std::to_string(e.line) : "") + ": " + e.reason;
    return false;
}

std::string ContentReader::quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string ContentReader::name(std::string_view key, std::string_view owner) {
    return owner.empty() ? quoted(key) : quoted(key) + " of " + std::string(owner);
}

// Scans from the start of the text, so the cost grows with the offset. For kNoOffset, which values
// read by jansson carry, the line is 0 and only the file is named.
std::string ContentReader::where(std::uint32_t offset) const {
    int line = json::lineOf(text_, offset);
    return kind_ + " " + quoted(name_) + (line > 0 ? " line " + std::to_string(line) : "");
}

bool ContentReader::fail(json::Value at, const std::string& reason) { return fail(at.offset(), reason); }

bool ContentReader::fail(std::uint32_t offset, const std::string& reason) {
    if (error_.empty()) error_ = where(offset) + ": " + reason;
    return false;
}

void ContentReader::warn(std::uint32_t offset, const std::string& text) {
    logWarning("%s: %s", where(offset).c_str(), text.c_str());
}

void ContentReader::unknownKey(json::Value object, std::size_t member) {
    warn(object.keyOffset(member), "unknown key " + quoted(object.key(member)) + " ignored");
}

bool ContentReader::number(json::Value v, std::string_view key, std::string_view owner, float& out) {
    if (!v.isNumber()) return fail(v, name(key, owner) + " must be a number");
    double d = v.number();
    // NaN compares false with any limit, so it needs the separate isfinite test.
    if (!std::isfinite(d) || std::fabs(d) > 1e9) return fail(v, name(key, owner) + " is out of range");
    out = float(d);
    return true;
}

bool ContentReader::wholeNumber(json::Value v, std::string_view key, std::string_view owner, int& out) {
    // Goes by value and not by spelling: 3.0 and 3e2 pass, 2.5 does not.
    if (!v.isNumber() || v.number() != std::floor(v.number()))
        return fail(v, name(key, owner) + " must be a whole number");
    // Must come before the cast, since converting a double that int cannot hold is undefined.
    if (std::fabs(v.number()) > 1e9) return fail(v, name(key, owner) + " is out of range");
    out = int(v.number());
    return true;
}

bool ContentReader::boolean(json::Value v, std::string_view key, std::string_view owner, bool& out) {
    if (!v.isBool()) return fail(v, name(key, owner) + " must be true or false");
    out = v.boolean();
    return true;
}

bool ContentReader::string(json::Value v, std::string_view key, std::string_view owner, std::string& out) {
    if (!v.isString()) return fail(v, name(key, owner) + " must be a string");
    out = std::string(v.string());
    return true;
}

bool ContentReader::pair(json::Value v, std::string_view key, std::string_view owner, float& a, float& b) {
    // The size is tested first because element() does no bounds check of its own.
    if (!v.isArray() || v.size() != 2 || !v.element(0).isNumber() || !v.element(1).isNumber())
        return fail(v, name(key, owner) + " must be [x, y]");
    return number(v.element(0), key, owner, a) && number(v.element(1), key, owner, b);
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::uint8_t channel(double v) { return std::uint8_t(std::lround(std::fmin(255.0, std::fmax(0.0, v)))); }

}  // namespace

bool ContentReader::color3(json::Value v, std::string_view key, std::string_view owner, Color3B& out) {
    auto expected = [&] { return name(key, owner) + " must be \"#rrggbb\" or [r, g, b] (0..255)"; };
    if (v.isString()) {
        std::string_view s = v.string();
        if (s.size() != 7 || s[0] != '#') return fail(v, expected());
        int d[6];
        for (int i = 0; i < 6; ++i)
            if ((d[i] = hexDigit(s[std::size_t(i) + 1])) < 0) return fail(v, expected());
        // Two hex digits make one byte: "#ff8000" gives 15 * 16 + 15 = 255, 8 * 16 + 0 = 128 and
        // 0.
        out = Color3B{std::uint8_t(d[0] * 16 + d[1]), std::uint8_t(d[2] * 16 + d[3]), std::uint8_t(d[4] * 16 + d[5])};
        return true;
    }
    if (!v.isArray() || v.size() != 3) return fail(v, expected());
    for (std::size_t i = 0; i < 3; ++i)
        if (!v.element(i).isNumber()) return fail(v, expected());
    out = Color3B{channel(v.element(0).number()), channel(v.element(1).number()), channel(v.element(2).number())};
    return true;
}

bool ContentReader::color4(json::Value v, std::string_view key, std::string_view owner, Color4F& out) {
    auto expected = [&] { return name(key, owner) + " must be [r, g, b, a] (0..1)"; };
    if (!v.isArray() || v.size() != 4) return fail(v, expected());
    float c[4];
    for (std::size_t i = 0; i < 4; ++i) {
        if (!v.element(i).isNumber()) return fail(v, expected());
        // Out-of-range channels are clamped, not refused: 1.5 is read as 1.
        c[i] = float(std::fmin(1.0, std::fmax(0.0, v.element(i).number())));
    }
    out = Color4F{c[0], c[1], c[2], c[3]};
    return true;
}

}  // namespace stage
