#pragma once
// Downloads files in batches on a worker thread of its own (libcurl). Each
// file is written under a temporary name ("<path>.tmp") and renamed to its
// destination only when it arrived whole. Progress, success and error
// notifications run on the main thread. Units handed over in a frame start at
// the beginning of the next one, so settings made in the same frame (the
// connection time-out) apply to them.
//
// Destroying the downloader stops its transfers (their temporary files are
// removed) and no notification runs afterwards. Only http:// and https://
// addresses are fetched; any other fails with an error notification.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stage {

struct DownloadUnit {
    std::string srcUrl;       // http(s) address
    std::string storagePath;  // full destination path
    std::string customId;     // the caller's name for this unit
};

// A unit of a running batch, as the notifications report it.
struct DownloadTask {
    std::string srcUrl;
    std::string storagePath;
    std::string customId;
    std::string batchTag;
};

struct DownloadError {
    DownloadTask task;
    enum class Code { BadUrl, Network, HttpStatus, File } code = Code::Network;
    long httpStatus = 0;  // when code is HttpStatus
    std::string message;
};

class Downloader : public std::enable_shared_from_this<Downloader> {
public:
    static std::shared_ptr<Downloader> create();
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    // Seconds allowed for connecting, for units not started yet.
    void setConnectionTimeout(double seconds);
    double getConnectionTimeout() const { return connectTimeout_; }

    // Starts every unit; each reports once (success or error).
    void batchDownloadAsync(const std::vector<DownloadUnit>& units, const std::string& batchTag);

    // Notifications (main thread). Progress: bytes so far, total (0 if unknown).
    std::function<void(const DownloadTask&, std::int64_t received, std::int64_t total)> onProgress;
    std::function<void(const DownloadTask&)> onSuccess;
    std::function<void(const DownloadError&)> onError;

    struct Worker;

private:
    Downloader();
    void launchPending();
    void fail(const DownloadTask& task, DownloadError::Code code, long status, std::string message);

    double connectTimeout_ = 30;
    std::vector<DownloadTask> pending_;  // waiting for the next frame
    bool launchQueued_ = false;
    std::unique_ptr<Worker> worker_;
};

}  // namespace stage
