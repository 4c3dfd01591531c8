#pragma once
// The persistent key-value store: booleans, integers and strings under string
// keys. Reads take their default at each call. The store is a JSON file in the
// writable folder, replaced atomically (written under a temporary name, then
// renamed). The director hands it to a background writer at the end of every
// frame in which something changed, and writes it before returning when the
// app goes to the background or the store is destroyed. A damaged or
// unreadable file yields defaults (or its good entries) with one log line; it
// stays in place until it is replaced, and is kept aside as
// "settings.json.bad" before the next write. A read whose type differs from
// the stored value's gives the default. File format: docs/engine-storage.md.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace stage {

class BackgroundFileWriter;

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

    // Writes the file now when something changed since the last flush (after
    // any background write has finished); false when writing failed.
    bool flush();
    // The frame's flush: the values are encoded now and written by a worker
    // thread, so the frame never waits for the disk. A failed write is logged
    // (once per run of failures) on a later call and the values written again.
    void flushInBackground();
    bool isDirty() const { return dirty_; }
    // Full path of the backing file.
    std::string filePath() const;

    using Value = std::variant<bool, int, std::string>;
    // Observer of every write (traces); null to remove.
    void setWriteObserver(std::function<void(const std::string&, const Value&)> fn) { observer_ = std::move(fn); }

private:
    Settings();
    ~Settings();
    void load();
    // The file's next content, with a damaged file kept aside first; false and why when it cannot be.
    bool prepareWrite(std::string& text, std::string& why);
    bool keepDamagedFileAside(std::string& why);
    // Takes in how the last background write went.
    void collectBackgroundOutcome();
    void writeFailed(const std::string& why);
    void set(const std::string& key, Value v);

    std::string path_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    std::optional<std::string> damagedCopy_;  // a damaged file's bytes, copied aside before the next write
    bool moveAside_ = false;                  // the file could not be read: moved aside before the next write
    bool writeFailed_ = false;                // the last flush failed (logged once per run of failures)
    std::function<void(const std::string&, const Value&)> observer_;
    std::unique_ptr<BackgroundFileWriter> writer_;  // made on the first background flush
};

}  // namespace stage
