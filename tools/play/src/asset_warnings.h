#pragma once
// The engine's asset errors during a run (a picture, sound, scene, particle or
// shader file that could not be used; a node or animation a file lacks),
// counted so that --strict can fail the run. The log's platform sink shows
// each as a warning on standard error.

#include <cstddef>
#include <mutex>
#include <string>

namespace vcplay {

class AssetWarnings {
public:
    AssetWarnings();
    ~AssetWarnings();
    AssetWarnings(const AssetWarnings&) = delete;
    AssetWarnings& operator=(const AssetWarnings&) = delete;

    std::size_t count() const;
    std::string first() const;

private:
    int sink_ = 0;
    mutable std::mutex mutex_;  // pictures are decoded, and fail, on worker threads too
    std::size_t count_ = 0;
    std::string first_;
};

}  // namespace vcplay
