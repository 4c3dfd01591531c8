#pragma once
// Files: the search paths and the writable folder.
//
// Search paths: the resource root first, then every added folder (relative to
// the root unless absolute) in the order added. A name is tried under each in
// turn; the first existing file wins. Absolute names are used as they are.

#include <cstdint>
#include <string>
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
    bool isFileExist(const std::string& name) const;
    // Whole file; "" / empty when missing.
    std::string getStringFromFile(const std::string& name) const;
    std::vector<std::uint8_t> getDataFromFile(const std::string& name) const;

    // The app's writable folder, ending in '/' (a platform setting).
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);

    // Writes `data` to `fullPath` under a temporary name, then renames it.
    static bool writeFileAtomically(const std::string& fullPath, const void* data, std::size_t size);

private:
    FileUtils();
    std::string root_;
    std::vector<std::string> paths_;  // as given, relative or absolute
    std::string writable_;
    mutable std::vector<std::string> loggedMissing_;
};

}  // namespace stage
