#include "stage/io/file_utils.h"

namespace stage {
namespace {
FileUtils* g_instance = nullptr;
}

FileUtils* FileUtils::getInstance() {
    if (!g_instance) g_instance = new FileUtils();
    return g_instance;
}
void FileUtils::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}
FileUtils::FileUtils() = default;
void FileUtils::setResourceRoot(const std::string& dir) { root_ = dir; }
void FileUtils::addSearchPath(const std::string& path) { paths_.push_back(path); }
std::vector<std::string> FileUtils::getSearchPaths() const { return paths_; }
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) { paths_ = paths; }
std::string FileUtils::fullPathForFilename(const std::string& name) const { return ""; }
bool FileUtils::isFileExist(const std::string& name) const { return false; }
std::string FileUtils::getStringFromFile(const std::string& name) const { return ""; }
std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& name) const { return {}; }
std::string FileUtils::getWritablePath() const { return writable_; }
void FileUtils::setWritablePath(const std::string& dir) { writable_ = dir; }
bool FileUtils::writeFileAtomically(const std::string& fullPath, const void* data, std::size_t size) { return false; }

}  // namespace stage
