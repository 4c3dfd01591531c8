#pragma once
// Downloads files in batches on a worker thread of its own (libcurl). Each
// file is written under a temporary name of its own beside its destination
// ("<path>.XXXXXX.tmp") and renamed to the destination only when it arrived
// whole and passed the check, so the destination never holds half a file
// and two downloads to one path do not mix. Progress, success and error
// notifications run on the main thread (stage/net/answer_delivery.h says
// which frame). Units handed over in a frame start at the beginning of the
// next one, so settings made in the same frame (the connection time-out)
// apply to them.
//
// Destroying the downloader stops its transfers (their temporary files are
// removed) and no notification runs afterwards. Only http:// and https://
// addresses are fetched, with at most 5 redirects; any other fails with an
// error notification.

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
    enum class Code {
        BadUrl,      // not an http(s) address, or no destination
        Network,     // no answer, a time-out, a cut transfer
        HttpStatus,  // an answer of 400 or more
        TooLarge,    // over the size cap
        Rejected,    // the check refused the file
        File,        // the file could not be written
    } code = Code::Network;
    long httpStatus = 0;  // when code is HttpStatus
    std::string message;
};

class Downloader : public std::enable_shared_from_this<Downloader> {
public:
    static std::shared_ptr<Downloader> create();
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    // Limits for units not started yet. Seconds allowed for connecting; with
    // no byte moving; for the whole transfer (0 = no limit); bytes a file may
    // have (0 = no cap).
    void setConnectionTimeout(double seconds);
    double getConnectionTimeout() const { return connectTimeout_; }
    void setStallTimeout(double seconds) { stallTimeout_ = seconds; }
    void setTotalTimeout(double seconds) { totalTimeout_ = seconds; }
    void setMaxBytes(std::int64_t bytes) { maxBytes_ = bytes; }

    // Runs on the worker thread on each whole file, at its temporary path,
    // before it is renamed; false (with why) refuses it: the unit fails with
    // Code::Rejected and the destination is left as it was.
    using Check = std::function<bool(const DownloadTask& task, const std::string& path, std::string& why)>;
    void setCheck(Check check) { check_ = std::move(check); }

    // Starts every unit; each reports once (success or error).
    void batchDownloadAsync(const std::vector<DownloadUnit>& units, const std::string& batchTag);

    // Notifications (main thread). Progress: bytes so far, total (0 if unknown);
    // not given while answers run at fixed frames.
    std::function<void(const DownloadTask&, std::int64_t received, std::int64_t total)> onProgress;
    std::function<void(const DownloadTask&)> onSuccess;
    std::function<void(const DownloadError&)> onError;

    struct Worker;

private:
    Downloader();
    void launchPending();
    void fail(const DownloadTask& task, DownloadError::Code code, long status, std::string message);

    double connectTimeout_ = 30;
    double stallTimeout_ = 30;
    double totalTimeout_ = 0;
    std::int64_t maxBytes_ = 0;
    Check check_;
    std::vector<DownloadTask> pending_;  // waiting for the next frame
    bool launchQueued_ = false;
    std::unique_ptr<Worker> worker_;
};

}  // namespace stage
