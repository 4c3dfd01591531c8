/*
 * Finds the asset pack among a fixed series of places, and makes a temporary folder that lives as
 * long as its object. locatePack puts each candidate to looksLikePack, stops at the first that
 * passes and collects the others for the error text.
 */
#include "pack_locator.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace vcplay {

// One marker is enough. The error_code overloads turn an unreadable path into false instead of an
// exception.
bool looksLikePack(const std::string& dir) {
    std::error_code ec;
    if (dir.empty() || !fs::is_directory(dir, ec)) return false;
    // A built pack has its list of copied files; a pack laid out by hand, the
    // search folders the launch step adds.
    return fs::exists(fs::path(dir) / ".pack-files", ec) || fs::is_directory(fs::path(dir) / "scenes", ec) ||
           fs::is_directory(fs::path(dir) / "misc", ec);
}

// A folder given explicitly is final: if it fails, no other place is tried.
std::string locatePack(const std::string& given, std::string& error) {
    if (!given.empty()) {
        if (looksLikePack(given)) return fs::absolute(given).lexically_normal().string();
        error = "no asset pack in " + given + " (expected its folders scenes/, misc/, ...)";
        return "";
    }
    std::vector<std::string> tried;
    // Set but empty counts as unset.
    if (const char* env = std::getenv("VC_PACK_DIR"); env && *env) {
        if (looksLikePack(env)) return fs::absolute(env).lexically_normal().string();
        tried.push_back(env);
    }
    std::error_code ec;
    // Where this link cannot be read, the step is skipped.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // <build>/tools/<tool>/<program> → <build>/pack
        fs::path candidate = exe.parent_path().parent_path().parent_path() / "pack";
        if (looksLikePack(candidate.string())) return candidate.lexically_normal().string();
        tried.push_back(candidate.string());
    }
#ifdef VC_PACK_DIR
    if (looksLikePack(VC_PACK_DIR)) return VC_PACK_DIR;
    tried.push_back(VC_PACK_DIR);
#endif
    error = "cannot find the asset pack (build it with the target velvetcrest_pack, or give --pack DIR); looked in:";
    for (const std::string& t : tried) error += " " + t;
    return "";
}

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so it needs a writable, terminated copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data())) path_ = buf.data();
}

TemporaryFolder::~TemporaryFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    // The error_code keeps the destructor from throwing; what cannot be removed stays behind.
    fs::remove_all(path_, ec);
}

}  // namespace vcplay
