/*
 * Finds resource files by name and reads or writes whole files through POSIX calls. A relative
 * name is tidied, then tried under the resource root and each search path in order, and the first
 * regular file wins. The reads by name go through that lookup and then through readWholeFile,
 * which like writeFileAtomically takes a full path and does no lookup. The names already logged as
 * missing and the state of the writable folder are remembered between calls, and const methods
 * update both.
 */
#include "stage/io/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "stage/platform/log.h"

namespace stage {
namespace {

FileUtils* g_instance = nullptr;

// Folders are kept with a trailing slash, so joining one with a name is plain concatenation.
// Without the "./" case an empty folder would turn "a" into "/a".
std::string withSlash(std::string dir) {
    if (dir.empty()) return "./";
    if (dir.back() != '/') dir += '/';
    return dir;
}

bool isAbsolute(const std::string& p) { return !p.empty() && p[0] == '/'; }

// stat follows symbolic links, so a link to a file counts, while a folder or a pipe does not.
bool isRegularFile(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Lexically tidies a relative name ("a/./b//c" → "a/b/c", "a/../b" → "b");
// false when a ".." would climb above the folder the name is looked up in.
bool tidyRelativeName(const std::string& name, std::string& out) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    // Running up to and including size() handles the part after the last slash; i then becomes
    // size() + 1 and ends the loop.
    while (i <= name.size()) {
        std::size_t j = name.find('/', i);
        if (j == std::string::npos) j = name.size();
        std::string part = name.substr(i, j - i);
        if (part == "..") {
            // In "a/../../b" the first ".." removes "a" and the second finds nothing left, so the
            // name is refused. Only the text is looked at; the folders need not exist.
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        i = j + 1;
    }
    out.clear();
    for (const std::string& p : parts) {
        if (!out.empty()) out += '/';
        out += p;
    }
    return true;
}

// mkdir -p; true when the folder exists afterwards.
bool makeFolders(const std::string& dir) {
    std::string path;
    std::size_t i = 0;
    while (i < dir.size()) {
        // Starting at i + 1 steps over the slash found last time. "/a/b/" tries "/a", "/a/b" and
        // "/a/b/", and the last one ends in EEXIST, which is accepted.
        std::size_t j = dir.find('/', i + 1);
        if (j == std::string::npos) j = dir.size();
        path = dir.substr(0, j);
        if (!path.empty() && ::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
        i = j;
    }
    // mkdir also gives EEXIST when a plain file has the name, so the result is checked to be a
    // folder.
    struct stat st;
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A relative XDG_DATA_HOME is passed over as if unset, and HOME is tried next.
std::string defaultWritableFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && isAbsolute(xdg)) return withSlash(xdg) + "velvetcrest/";
    const char* home = std::getenv("HOME");
    if (home && *home) return withSlash(home) + ".local/share/velvetcrest/";
    return "/tmp/velvetcrest/";
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    if (!g_instance) g_instance = new FileUtils();
    return g_instance;
}

// Clearing the pointer lets the next getInstance build a new object with the default root;
// pointers handed out earlier are dangling from here on.
void FileUtils::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

FileUtils::FileUtils() : root_("./") {}

void FileUtils::setResourceRoot(const std::string& dir) { root_ = withSlash(dir); }

void FileUtils::addSearchPath(const std::string& path) { paths_.push_back(path); }

// Relative paths are joined to the root on each call, so a later setResourceRoot moves them too.
std::vector<std::string> FileUtils::getSearchPaths() const {
    std::vector<std::string> out{root_};
    for (const std::string& p : paths_) out.push_back(isAbsolute(p) ? withSlash(p) : withSlash(root_ + p));
    return out;
}

// Entries are compared with a slash added, so "assets" is recognised as the root "assets/" and
// dropped.
void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    paths_.clear();
    // The root is always searched first; naming it again adds nothing.
    for (const std::string& p : paths)
        if (withSlash(p) != root_) paths_.push_back(p);
}

std::string FileUtils::lookUp(const std::string& name, bool logMissing) const {
    // insert().second is false for a name already in the set, so a missing file is logged once
    // however often it is asked for. A quiet lookup adds nothing to the set and cannot silence a
    // later message.
    auto logOnce = [&](const char* why) {
        if (logMissing && loggedMissing_.insert(name).second) logAssetError("file \"%s\" %s", name.c_str(), why);
    };
    if (name.empty()) {
        logOnce("is not a file name");
        return "";
    }
    // Absolute names skip both the tidying and the search paths.
    if (isAbsolute(name)) {
        if (isRegularFile(name)) return name;
        logOnce("not found");
        return "";
    }
    std::string tidy;
    if (!tidyRelativeName(name, tidy)) {
        logOnce("refused: it leaves the resource folders");
        return "";
    }
    // Names such as "." or "a/.." tidy to nothing.
    if (tidy.empty()) {
        logOnce("is not a file name");
        return "";
    }
    for (const std::string& dir : getSearchPaths()) {
        std::string candidate = dir + tidy;
        if (isRegularFile(candidate)) return candidate;
    }
    logOnce("not found in the search paths");
    return "";
}

std::string FileUtils::fullPathForFilename(const std::string& name) const { return lookUp(name, true); }

std::string FileUtils::fullPathIfExists(const std::string& name) const { return lookUp(name, false); }

bool FileUtils::isFileExist(const std::string& name) const { return !lookUp(name, false).empty(); }

// An empty result can mean a missing, unreadable or empty file; readWholeFile tells these apart.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    std::string out;
    if (path.empty()) return out;
    std::string why;
    if (!readWholeFile(path, out, why)) logWarning("file \"%s\" could not be read (%s)", path.c_str(), why.c_str());
    return out;
}

std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::string s = getStringFromFile(name);
    return {s.begin(), s.end()};
}

// The path is returned even when the folder could not be created. writableReady_ then stays false,
// so the next call tries again.
std::string FileUtils::getWritablePath() const {
    if (writable_.empty()) writable_ = defaultWritableFolder();
    if (!writableReady_) {
        writableReady_ = makeFolders(writable_);
        if (!writableReady_)
            logError("writable folder \"%s\" could not be created: %s", writable_.c_str(), std::strerror(errno));
    }
    return writable_;
}

// Creates nothing yet; an empty dir brings back the default folder at the next getWritablePath.
void FileUtils::setWritablePath(const std::string& dir) {
    writable_ = dir.empty() ? std::string() : withSlash(dir);
    writableReady_ = false;
}

// Writes a temporary file beside the target and renames it over the target, so a reader finds
// either the old contents or the new ones in full. The folder must exist, and writes to one path
// must not overlap because they share the temporary name.
bool FileUtils::writeFileAtomically(const std::string& fullPath, const void* data, std::size_t size,
                                    std::string* whyFailed) {
    const std::string temp = fullPath + ".tmp";
    auto fail = [&](const char* step, int fd) {
        // Saved first, since close and unlink may change errno.
        int err = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        // Runs on worker threads too: std::strerror may share a buffer.
        std::string why = std::string(step) + ": " + std::generic_category().message(err);
        if (whyFailed)
            *whyFailed = why;
        else
            logError("writing \"%s\" failed (%s)", fullPath.c_str(), why.c_str());
        return false;
    };
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("open", -1);
    const char* p = static_cast<const char*>(data);
    std::size_t left = size;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("write", fd);
        }
        p += n;
        left -= std::size_t(n);
    }
    // The data must reach the disk before the rename, or a power loss could leave the new name on
    // incomplete contents.
    if (::fsync(fd) != 0) return fail("fsync", fd);
    // The descriptor is not to be closed again after a failed close, hence the -1.
    if (::close(fd) != 0) return fail("close", -1);
    if (::rename(temp.c_str(), fullPath.c_str()) != 0) return fail("rename", -1);
    // Make the rename itself durable.
    std::string dir = fullPath.substr(0, fullPath.find_last_of('/') + 1);
    // The new file is already in place, so a failure to open or sync the folder is not reported.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool FileUtils::readWholeFile(const std::string& fullPath, std::string& out, std::string& whyFailed, int* error) {
    out.clear();
    auto fail = [&](int err, const char* step, int fd) {
        if (fd >= 0) ::close(fd);
        out.clear();
        out.shrink_to_fit();
        if (error) *error = err;
        // Runs on worker threads too: std::strerror may share a buffer.
        whyFailed =
            err == EISDIR ? "not a regular file" : std::string(step) + ": " + std::generic_category().message(err);
        return false;
    };
    // Non-blocking, so that a pipe in the file's place cannot hang the open.
    const int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(errno, "open", -1);
    struct stat st;
    if (::fstat(fd, &st) != 0) return fail(errno, "stat", fd);
    // EISDIR stands for anything that is not a regular file, and the lambda picks its wording by
    // it. fstat looks at the opened file itself, so the path cannot change in between.
    if (!S_ISREG(st.st_mode)) return fail(EISDIR, "stat", fd);
    // The size is only a hint: the loop reads until read() returns 0, so a file that grew or
    // reports size 0 is still read to its end.
    if (st.st_size > 0) out.reserve(std::size_t(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno, "read", fd);
        }
        out.append(buffer, std::size_t(n));
    }
    ::close(fd);
    if (error) *error = 0;
    return true;
}

}  // namespace stage
