#pragma once
// The persistent key-value store: booleans, integers and strings under string
// keys. Reads take their default at each call. The store is a JSON file in the
// writable folder, replaced atomically (written under a temporary name, then
// renamed), flushed by the director at the end of every frame in which
// something changed and when the app goes to the background. A damaged or
// unreadable file yields defaults with one log line and is kept aside as
// "settings.json.bad" before the next write. A read whose type differs from
// the stored value's gives the default. File format: docs/engine-storage.md.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace stage {

class Settings {
public:
    static Settings* getInstance();
    // Flushes and forgets the instance (the next getInstance reloads from the
    // writable folder as it is then).
    static void destroyInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setStringForKey(const std::string& key, const std::string& value);

    // Writes the file now when something changed since the last flush; false when writing failed.
    bool flush();
    bool isDirty() const { return dirty_; }
    // Full path of the backing file.
    std::string filePath() const;

    using Value = std::variant<bool, int, std::string>;
    // Observer of every write (traces); null to remove.
    void setWriteObserver(std::function<void(const std::string&, const Value&)> fn) { observer_ = std::move(fn); }

private:
    Settings();
    void load();
    void set(const std::string& key, Value v);

    std::string path_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    bool keepAside_ = false;    // the file on disk is damaged: move it aside before writing
    bool writeFailed_ = false;  // the last flush failed (logged once per run of failures)
    std::function<void(const std::string&, const Value&)> observer_;
};

}  // namespace stage
