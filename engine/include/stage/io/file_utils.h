#pragma once
// Files: the search paths and the writable folder.
//
// Search paths: the resource root first, then every added folder (relative to
// the root unless absolute) in the order added. A name is tried under each in
// turn; the first existing file wins. Absolute names are used as they are.
// A relative name that climbs out of its folder ("../x") is refused: lookups
// are by asset name only.

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace stage {

class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return root_; }
    // Appends at the end of the list.
    void addSearchPath(const std::string& path);
    // The full list, the root first, each ending in '/'.
    std::vector<std::string> getSearchPaths() const;
    void setSearchPaths(const std::vector<std::string>& paths);

    // Full path of the first match; "" when none (logged once per name).
    std::string fullPathForFilename(const std::string& name) const;
    // The same lookup, silent when nothing matches.
    std::string fullPathIfExists(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // Whole file; "" / empty when missing.
    std::string getStringFromFile(const std::string& name) const;
    std::vector<std::uint8_t> getDataFromFile(const std::string& name) const;

    // The app's writable folder, ending in '/' (a platform setting). By default
    // "velvetcrest" under $XDG_DATA_HOME (or ~/.local/share), created on first use.
    std::string getWritablePath() const;
    // Uses `dir` (created when missing); "" restores the default.
    void setWritablePath(const std::string& dir);

    // Writes `data` to `fullPath` under a temporary name ("<fullPath>.tmp"),
    // flushes it to disk, then renames it over `fullPath`: readers see the old
    // file or the new one, never a torn one. False on failure, with the reason
    // in `whyFailed` when given, else in a log line.
    static bool writeFileAtomically(const std::string& fullPath, const void* data, std::size_t size,
                                    std::string* whyFailed = nullptr);
    // Reads the whole regular file at `fullPath` with plain system calls, so
    // that no read error can surface as an exception. False on failure, with
    // the reason in `whyFailed` and the system error (ENOENT: no such file,
    // EISDIR: not a regular file) in `error` when given. Safe on any thread.
    static bool readWholeFile(const std::string& fullPath, std::string& out, std::string& whyFailed,
                              int* error = nullptr);

private:
    FileUtils();
    std::string lookUp(const std::string& name, bool logMissing) const;

    std::string root_;
    std::vector<std::string> paths_;  // as given, relative or absolute
    mutable std::string writable_;
    mutable bool writableReady_ = false;
    mutable std::unordered_set<std::string> loggedMissing_;
};

}  // namespace stage
