#pragma once
// The engine's asset errors during a run (a picture, sound, scene, particle or
// shader file that could not be used; a node or animation a file lacks), each
// told on standard error as a warning and counted, so that --strict can fail
// the run.

#include <cstddef>
#include <string>

namespace vcplay {

class AssetWarnings {
public:
    // `echo`: write each as "warning: ..." (off when the game's log is shown, which has them already).
    explicit AssetWarnings(bool echo);
    ~AssetWarnings();
    AssetWarnings(const AssetWarnings&) = delete;
    AssetWarnings& operator=(const AssetWarnings&) = delete;

    std::size_t count() const { return count_; }
    const std::string& first() const { return first_; }

private:
    int sink_ = 0;
    std::size_t count_ = 0;
    std::string first_;
};

}  // namespace vcplay
