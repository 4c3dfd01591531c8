#include "stage/storage/settings.h"

#include <jansson.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>

#include "background_file_writer.h"
#include "stage/io/file_utils.h"
#include "stage/platform/log.h"

namespace stage {
namespace {

Settings* g_instance = nullptr;
constexpr const char* kFileName = "settings.json";

struct JsonDeleter {
    void operator()(json_t* j) const { json_decref(j); }
};
using Json = std::unique_ptr<json_t, JsonDeleter>;

// Strings that are not valid UTF-8 cannot be JSON strings; they are written
// as {"hex": "..."} so that every byte survives.
const char* kHexKey = "hex";

std::string toHex(const std::string& s) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() * 2);
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

bool fromHex(const char* s, std::size_t n, std::string& out) {
    if (n % 2) return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    out.clear();
    for (std::size_t i = 0; i < n; i += 2) {
        int hi = nibble(s[i]), lo = nibble(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
    }
    return true;
}

json_t* toJson(const Settings::Value& v) {
    if (const bool* b = std::get_if<bool>(&v)) return json_boolean(*b);
    if (const int* i = std::get_if<int>(&v)) return json_integer(*i);
    const std::string& s = std::get<std::string>(v);
    if (json_t* j = json_stringn(s.data(), s.size())) return j;
    return json_pack("{s:s#}", kHexKey, toHex(s).c_str(), int(s.size() * 2));
}

bool fromJson(json_t* j, Settings::Value& out) {
    if (json_is_boolean(j)) {
        out = json_is_true(j);
        return true;
    }
    if (json_is_integer(j)) {
        json_int_t i = json_integer_value(j);
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
        out = int(i);
        return true;
    }
    if (json_is_string(j)) {
        out = std::string(json_string_value(j), json_string_length(j));
        return true;
    }
    json_t* hex = json_is_object(j) && json_object_size(j) == 1 ? json_object_get(j, kHexKey) : nullptr;
    std::string bytes;
    if (json_is_string(hex) && fromHex(json_string_value(hex), json_string_length(hex), bytes)) {
        out = std::move(bytes);
        return true;
    }
    return false;
}

// jansson refuses a whole document over one number beyond its range (an
// integer beyond 64 bits, 1e400). Each such number is read as null instead,
// an entry the store does not keep, so that the other entries survive.
Json parseKeepingInRangeNumbers(const std::string& text, json_error_t& err) {
    constexpr int kMaxOutOfRange = 64;  // beyond that the file is taken as damaged
    auto inNumber = [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    };
    std::string patched;
    const std::string* doc = &text;
    for (int found = 0;; ++found) {
        Json root(json_loadb(doc->data(), doc->size(), JSON_ALLOW_NUL, &err));
        if (root || json_error_code(&err) != json_error_numeric_overflow || found == kMaxOutOfRange) return root;
        // The error's position is just past the number.
        const std::size_t end = std::size_t(err.position);
        std::size_t start = end;
        while (start > 0 && start <= doc->size() && inNumber((*doc)[start - 1])) --start;
        const std::size_t length = end - start;
        if (end > doc->size() || length < 4) return root;
        if (doc == &text) {
            patched = text;
            doc = &patched;
        }
        // Same length, so that the lines and columns of later errors stay true.
        patched.replace(start, length, "null" + std::string(length - 4, ' '));
    }
}

}  // namespace

Settings* Settings::getInstance() {
    if (!g_instance) g_instance = new Settings();
    return g_instance;
}

void Settings::destroyInstance() {
    if (!g_instance) return;
    g_instance->flush();
    delete g_instance;
    g_instance = nullptr;
}

Settings::Settings() { load(); }

// The writer finishes its last write before the store goes.
Settings::~Settings() = default;

std::string Settings::filePath() const { return path_; }

void Settings::load() {
    path_ = FileUtils::getInstance()->getWritablePath() + kFileName;
    auto damaged = [&](const std::string& why) {
        values_.clear();
        logWarning("settings: \"%s\" is damaged (%s); using defaults", path_.c_str(), why.c_str());
    };

    std::string text, why;
    int error = 0;
    if (!FileUtils::readWholeFile(path_, text, why, &error)) {
        if (error == ENOENT) return;  // first run
        // Nothing in it could be kept, so nothing is lost by moving it out of the way.
        moveAside_ = true;
        return damaged("cannot be read: " + why);
    }

    json_error_t err;
    Json root = parseKeepingInRangeNumbers(text, err);
    if (!root || !json_is_object(root.get())) {
        damaged(root ? std::string("not a JSON object") : "line " + std::to_string(err.line) + ": " + err.text);
        damagedCopy_ = std::move(text);
        return;
    }

    const char* key;
    std::size_t keyLen;
    json_t* value;
    std::size_t skipped = 0;
    json_object_keylen_foreach(root.get(), key, keyLen, value) {
        Value v;
        if (fromJson(value, v))
            values_[std::string(key, keyLen)] = std::move(v);
        else
            ++skipped;
    }
    if (skipped) {
        // The good entries stay; a copy of the file is kept aside so the others are not lost.
        damagedCopy_ = std::move(text);
        logWarning("settings: \"%s\" is damaged (%zu entries are not a boolean, an integer or a string); ignoring them",
                   path_.c_str(), skipped);
    }
}

bool Settings::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto it = values_.find(key);
    const bool* v = it == values_.end() ? nullptr : std::get_if<bool>(&it->second);
    return v ? *v : defaultValue;
}

int Settings::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    const int* v = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

std::string Settings::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void Settings::setBoolForKey(const std::string& key, bool value) { set(key, value); }
void Settings::setIntegerForKey(const std::string& key, int value) { set(key, value); }
void Settings::setStringForKey(const std::string& key, const std::string& value) { set(key, value); }

void Settings::set(const std::string& key, Value v) {
    if (observer_) observer_(key, v);
    auto it = values_.find(key);
    if (it != values_.end() && it->second == v) return;
    values_[key] = std::move(v);
    dirty_ = true;
}

bool Settings::prepareWrite(std::string& text, std::string& why) {
    Json root(json_object());
    for (const auto& [key, value] : values_)
        if (json_object_setn_new(root.get(), key.data(), key.size(), toJson(value)) != 0)
            logWarning("settings: key \"%s\" is not valid UTF-8 and is not saved", key.c_str());
    std::unique_ptr<char, decltype(&std::free)> dumped(json_dumps(root.get(), JSON_INDENT(2) | JSON_PRESERVE_ORDER),
                                                       &std::free);
    if (!dumped) {
        why = "cannot encode the values";
        return false;
    }
    if (!keepDamagedFileAside(why)) return false;
    text = dumped.get();
    return true;
}

// The damaged file stays where it is until its replacement is renamed over
// it, so a kill at any moment leaves one of the two: a copy of its bytes goes
// aside first. One that could not be read at all is moved aside instead, as
// nothing in it was kept.
bool Settings::keepDamagedFileAside(std::string& why) {
    const std::string aside = path_ + ".bad";
    if (damagedCopy_) {
        if (!FileUtils::writeFileAtomically(aside, damagedCopy_->data(), damagedCopy_->size(), &why)) {
            why = "cannot keep a copy of the damaged file: " + why;
            return false;
        }
        damagedCopy_.reset();
    }
    if (moveAside_) {
        bool moved = std::rename(path_.c_str(), aside.c_str()) == 0 || errno == ENOENT;
        if (!moved && (errno == EISDIR || errno == ENOTDIR || errno == ENOTEMPTY || errno == EEXIST)) {
            // An older copy of another kind is in the way (a folder where a file was, or the other way round).
            if (::unlink(aside.c_str()) != 0) ::rmdir(aside.c_str());
            moved = std::rename(path_.c_str(), aside.c_str()) == 0 || errno == ENOENT;
        }
        if (!moved) {
            why = "cannot move the unreadable file aside: " + std::generic_category().message(errno);
            return false;
        }
        moveAside_ = false;
    }
    return true;
}

void Settings::writeFailed(const std::string& why) {
    if (!writeFailed_) logError("settings: writing \"%s\" failed (%s)", path_.c_str(), why.c_str());
    writeFailed_ = true;
    dirty_ = true;  // written again on the next flush
}

void Settings::collectBackgroundOutcome() {
    if (!writer_) return;
    const std::optional<std::string> outcome = writer_->takeOutcome();
    if (!outcome) return;
    if (outcome->empty())
        writeFailed_ = false;
    else
        writeFailed(*outcome);
}

bool Settings::flush() {
    if (writer_) writer_->wait();  // an older write must not land after this one
    collectBackgroundOutcome();
    if (!dirty_) return true;
    std::string text, why;
    if (!prepareWrite(text, why) || !FileUtils::writeFileAtomically(path_, text.data(), text.size(), &why)) {
        writeFailed(why);
        return false;
    }
    writeFailed_ = false;
    dirty_ = false;
    return true;
}

void Settings::flushInBackground() {
    collectBackgroundOutcome();
    if (!dirty_) return;
    std::string text, why;
    if (!prepareWrite(text, why)) {
        writeFailed(why);
        return;
    }
    if (!writer_) writer_ = std::make_unique<BackgroundFileWriter>();
    writer_->write(path_, std::move(text));
    dirty_ = false;
}

}  // namespace stage
