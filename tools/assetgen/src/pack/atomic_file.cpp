/*
 * Writes the bytes to a uniquely named temporary file, then moves it over the target in one step.
 */
#include "pack/atomic_file.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vc::assetgen {

bool write_file_atomically(const std::filesystem::path& file, std::span<const std::uint8_t> bytes, std::string& error) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = file;
    // The process id separates concurrent runs and the counter separates threads within one run,
    // so no two writers share a temporary file.
    temp += ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) {
        error = "cannot create " + temp.string() + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int saved = errno;
    // fclose comes first in the test so the file is closed even after a short write. It also
    // flushes buffered bytes, so a full disk may show up only here.
    if (std::fclose(f) != 0 || !written) {
        error = "cannot write " + temp.string() + ": " + std::strerror(written ? errno : saved);
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        error = "cannot rename " + temp.string() + " to " + file.string() + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace vc::assetgen
