/*
 * Turns the text of the two promotion documents into structs by cutting it at a separator and
 * reading the pieces by position. The exit document is cut at commas and its tags are then looked
 * for inside the first and fourth pieces; the start document is cut at "|" and each piece gives
 * what follows its "=". Both readers pass identifiers through the same check, so a bad value costs
 * only its own field and the rest is still read. No state is kept between calls.
 */
#include "host/PromotionDocuments.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "stage/platform/log.h"

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Documents are edited by hand: line breaks and spaces around a value carry no meaning.
std::string trimmed(const std::string& s) {
    // The range [b, e) shrinks from both ends; a text of blanks only ends with b == e and gives
    // "".
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Network text in a log line: short, one line, printable.
std::string forLog(const std::string& s) {
    constexpr std::size_t kShown = 60;
    std::string out;
    for (std::size_t i = 0; i < s.size() && i < kShown; ++i) out += (s[i] >= 0x20 && s[i] < 0x7f) ? s[i] : '?';
    if (s.size() > kShown) out += "...";
    return out;
}

std::string checkedAppId(const std::string& raw, const char* where) {
    std::string id = trimmed(raw);
    // An empty identifier passes without a log line, because a missing one is allowed; only a
    // wrong one is reported.
    if (id.empty() || isValidPackageName(id)) return id;
    stage::logWarning("promotion: %s: \"%s\" is not an app identifier; dropped", where, forLog(id).c_str());
    return "";
}

std::optional<int> wholeNumber(const std::string& raw, const char* key) {
    const std::string text = trimmed(raw);
    if (text.empty()) return std::nullopt;
    // strtol reports overflow through errno but does not clear it on success, so a value left by
    // an earlier call would look like an overflow here.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The end test refuses trailing text, such as "12px" or "3.5". The INT_MIN and INT_MAX tests
    // matter where long is wider than int: 3000000000 parses there but would not survive the cast
    // below.
    if (end != text.c_str() + text.size() || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        stage::logWarning("promotion: start document: \"%s\" = \"%s\" is not a whole number; not stored", key,
                          forLog(text).c_str());
        return std::nullopt;
    }
    return int(value);
}

// The text between `open` and `close` after `from`; the rest of the text
// when `close` is missing; "" when `open` is.
std::string between(const std::string& text, std::size_t from, const char* open, const char* close) {
    const std::size_t start = text.find(open, from);
    if (start == std::string::npos) return "";
    const std::size_t b = start + std::char_traits<char>::length(open);
    const std::size_t e = text.find(close, b);
    return text.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

}  // namespace

std::vector<std::string> splitFields(const std::string& text, char separator) {
    std::vector<std::string> fields;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t at = text.find(separator, begin);
        // For "a,b," the cuts start at 0, 2 and 4; substr accepts a start equal to the size, so
        // the last one gives "" instead of throwing. An empty text likewise gives one empty field,
        // so the result is never empty.
        fields.push_back(text.substr(begin, at == std::string::npos ? std::string::npos : at - begin));
        if (at == std::string::npos) return fields;
        begin = at + 1;
    }
}

std::string fieldValue(const std::string& field) {
    const std::size_t eq = field.find('=');
    return eq == std::string::npos ? field : field.substr(eq + 1);
}

bool isValidPackageName(const std::string& id) {
    if (id.empty() || id.size() > kMaxPackageName) return false;
    int segments = 0;
    // True while the next character has to open a segment. It is still true after a final dot,
    // which is how "com.app." is refused at the end, while "com" fails there for having one
    // segment.
    bool segmentStart = true;
    for (char c : id) {
        if (c == '.') {
            if (segmentStart) return false;  // empty segment
            segmentStart = true;
            continue;
        }
        if (segmentStart) {
            if (!isAsciiLetter(c)) return false;
            ++segments;
            segmentStart = false;
        } else if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_') {
            return false;
        }
    }
    return !segmentStart && segments >= 2;
}

std::string storeAddress(const std::string& appId) {
    return isValidPackageName(appId) ? "market://details?id=" + appId : "";
}

ExitDocument parseExitDocument(const std::string& text) {
    ExitDocument doc;
    const std::vector<std::string> fields = splitFields(text, ',');
    // A position past the end reads as "", so a short document needs no check at each use.
    auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string(); };

    // The first identifier follows the last "<ids>" of the first field.
    const std::string first = field(0);
    // Whatever stands before the tag is dropped; the 5 below is the length of "<ids>". Without the
    // tag the whole field is taken as the identifier.
    const std::size_t ids = first.rfind("<ids>");
    doc.appIds[0] = checkedAppId(ids == std::string::npos ? first : first.substr(ids + 5), "exit document");
    doc.appIds[1] = checkedAppId(field(1), "exit document");
    doc.appIds[2] = checkedAppId(field(2), "exit document");
    // The fourth field holds the last identifier and then the image address.
    const std::string last = field(3);
    const std::size_t idsEnd = last.find("</ids>");
    // Without "</ids>" idsEnd is npos, so substr takes the whole field and the image search below
    // starts at 0 instead of after the tag.
    doc.appIds[3] = checkedAppId(last.substr(0, idsEnd), "exit document");
    doc.imageUrl = trimmed(between(last, idsEnd == std::string::npos ? 0 : idsEnd, "<img>", "</img>"));
    return doc;
}

StartDocument parseStartDocument(const std::string& text) {
    StartDocument doc;
    const std::vector<std::string> fields = splitFields(text, '|');
    doc.fieldCount = int(fields.size());
    auto value = [&](std::size_t i) { return i < fields.size() ? trimmed(fieldValue(fields[i])) : std::string(); };

    // The comparison is exact after trimming: "On", "1" and a missing field all read as off.
    doc.switch1 = value(0) == "on";
    doc.switch2 = value(1) == "on";
    doc.useCase = wholeNumber(value(2), "useCase");
    doc.load = wholeNumber(value(3), "load");
    doc.show = wholeNumber(value(4), "show");
    const std::vector<std::string> ids = splitFields(value(5), ',');
    // Bounded by both lists: identifiers beyond the fourth are ignored, and missing ones leave
    // their cell "".
    for (std::size_t i = 0; i < doc.newAppIds.size() && i < ids.size(); ++i)
        doc.newAppIds[i] = checkedAppId(ids[i], "start document");
    doc.thumbnailUrl = value(6);
    doc.promotedAppId = checkedAppId(value(7), "start document");
    doc.promotionUrl = value(8);
    // A short document is only reported, as value() has already read the missing fields as empty.
    if (fields.size() < 9)
        stage::logWarning("promotion: start document: %zu of its 9 fields; the others are empty", fields.size());
    return doc;
}
