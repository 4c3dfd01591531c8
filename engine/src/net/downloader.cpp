/*
 * Downloads files in the background and puts each at its destination only when it is complete.
 * batchDownloadAsync() collects valid units in pending_, and one posted task, launchPending(),
 * turns them into jobs for the curl worker. A job writes to a temporary file beside the
 * destination, lets the optional check inspect it, then renames it. Outcomes travel back through
 * the main-thread queue, where closures reach the downloader through a weak pointer and do nothing
 * once it is gone.
 */
#include "stage/net/downloader.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "net/curl_worker.h"
#include "net/main_thread_queue.h"
#include "net/net_events.h"
#include "stage/platform/log.h"

namespace stage {
namespace {

// Words for errno that are safe on a worker thread (std::strerror is not).
std::string systemError(int code) { return std::generic_category().message(code); }

// Success and failure share this; an empty error text marks success.
NetEvent answerEvent(const DownloadTask& task, long status, std::int64_t bytes, std::string error) {
    NetEvent event;
    event.phase = NetEvent::Phase::Answer;
    event.kind = NetEvent::Kind::Download;
    event.url = task.srcUrl;
    event.tag = task.batchTag;
    event.status = status;
    event.bytes = bytes;
    event.error = std::move(error);
    return event;
}

// The main-thread task that logs `error` and notifies the downloader, if it
// still exists. `stableError` is the trace's wording of it.
std::function<void()> errorNotice(const std::weak_ptr<Downloader>& owner, const DownloadError& error,
                                  std::int64_t bytes, std::string stableError) {
    return [owner, error, bytes, stableError] {
        auto self = owner.lock();
        if (!self) return;
        logWarning("download: %s -> \"%s\" failed (%s)", error.task.srcUrl.c_str(), error.task.storagePath.c_str(),
                   error.message.c_str());
        net::report(answerEvent(error.task, error.httpStatus, bytes, stableError));
        if (self->onError) self->onError(error);
    };
}

// Latest byte counts of one transfer; at most one progress report is queued at a time.
struct Progress {
    // Written by the worker and read by the queued report. Both hold the struct through a shared
    // pointer, so a report can still read it after the job is destroyed.
    std::atomic<std::int64_t> received{0}, total{0};
    std::atomic<bool> queued{false};
};

// Filled once per launch and copied into each job, so settings changed later affect the next
// launch and not running transfers.
struct JobSettings {
    net::CurlJob::Limits limits;
    Downloader::Check check;
};

class DownloadJob final : public net::CurlJob {
public:
    DownloadJob(DownloadTask task, JobSettings settings, std::weak_ptr<Downloader> owner)
        : task_(std::move(task)),
          check_(std::move(settings.check)),
          owner_(std::move(owner)),
          progress_(std::make_shared<Progress>()),
          ticket_(net::MainThreadQueue::instance().expect()) {
        configure(task_.srcUrl, settings.limits);
        CURL* h = easy();
        // Makes curl fail on statuses of 400 and above, so the body of an error page is not saved
        // as the file.
        curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &DownloadJob::onData);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
        if (net::MainThreadQueue::instance().fixedDelay() < 0) {
            // curl leaves the progress callback uncalled unless this option is set to 0.
            curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &DownloadJob::onProgress);
            curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
        }
    }

    // Abandoned (or failed) transfers leave no temporary file behind.
    ~DownloadJob() override {
        if (file_) std::fclose(file_);
        // After a successful rename temp_ is empty, so nothing is unlinked; in the other cases the
        // partial or refused file goes away here.
        if (!temp_.empty()) ::unlink(temp_.c_str());
    }

    // Closes the temporary file, runs the check, renames, and then reports exactly one outcome
    // through succeed() or fail(). Problems with the file itself are turned into
    // CURLE_WRITE_ERROR, with the reason in fileError_, so that the chain at the end can tell them
    // from network failures.
    void finished(CURLcode result) override {
        if (result == CURLE_OK && !file_ && !openTemp()) result = CURLE_WRITE_ERROR;  // empty body: an empty file
        bool closedWell = true;
        if (file_) {
            // Flushing moves the buffered bytes to the system and fsync() moves them to storage.
            // Both come before the rename, so the final name is not given to data that is still
            // unwritten.
            closedWell = std::fflush(file_) == 0 && ::fsync(fileno(file_)) == 0;
            // errno is read now because the fclose() below may overwrite it.
            if (!closedWell) fileError_ = systemError(errno);
            // fclose() stands first in the condition so that it runs even when flushing failed;
            // the stream would leak otherwise.
            closedWell = std::fclose(file_) == 0 && closedWell;
            file_ = nullptr;
        }
        if (result == CURLE_OK && !closedWell) {
            result = CURLE_WRITE_ERROR;
            if (fileError_.empty()) fileError_ = systemError(errno);
        }
        std::string why;
        // The check runs on the worker and sees the closed temporary file. A refusal leaves
        // whatever was at storagePath untouched.
        if (result == CURLE_OK && check_ && !check_(task_, temp_, why)) {
            fail(DownloadError::Code::Rejected, 0, "refused: " + why, "refused by the check");
            return;
        }
        if (result == CURLE_OK) {
            // The temporary file is in the same directory, so this is a rename within one file
            // system, and it replaces an existing file in a single step.
            if (std::rename(temp_.c_str(), task_.storagePath.c_str()) == 0) {
                temp_.clear();
                succeed();
                return;
            }
            fileError_ = systemError(errno);
            result = CURLE_WRITE_ERROR;
        }
        // Tested first because a failed write and an exceeded cap both reach curl as a refused
        // chunk; fileError_ and overCap_ tell which one it was.
        if (!fileError_.empty()) {
            fail(DownloadError::Code::File, 0, "cannot write beside \"" + task_.storagePath + "\": " + fileError_,
                 "cannot write the file");
        } else if (result == CURLE_HTTP_RETURNED_ERROR) {
            long status = 0;
            curl_easy_getinfo(easy(), CURLINFO_RESPONSE_CODE, &status);
            fail(DownloadError::Code::HttpStatus, status, "HTTP status " + std::to_string(status), "HTTP status");
        } else if (overCap_ || result == CURLE_FILESIZE_EXCEEDED) {
            fail(DownloadError::Code::TooLarge, 0, bodyCapError(), bodyCapError());
        } else {
            fail(DownloadError::Code::Network, 0, detailedError(result), stableError(result));
        }
    }

private:
    void succeed() {
        long status = 0;
        curl_easy_getinfo(easy(), CURLINFO_RESPONSE_CODE, &status);
        // The closure takes copies because the job is destroyed soon after finished() returns,
        // possibly before the closure runs.
        net::MainThreadQueue::instance().deliver(*ticket_, [owner = owner_, task = task_, status, bytes = received_] {
            auto self = owner.lock();
            if (!self) return;
            net::report(answerEvent(task, status, bytes, ""));
            if (self->onSuccess) self->onSuccess(task);
        });
    }

    void fail(DownloadError::Code code, long status, std::string message, std::string stable) {
        DownloadError error;
        error.task = task_;
        error.code = code;
        error.httpStatus = status;
        error.message = std::move(message);
        net::MainThreadQueue::instance().deliver(*ticket_, errorNotice(owner_, error, received_, std::move(stable)));
    }

    bool openTemp() {
        std::string name = task_.storagePath + ".XXXXXX.tmp";
        // The 4 is the length of ".tmp", which mkstemps() must leave alone while it replaces the
        // six X characters with a unique part.
        int fd = ::mkstemps(name.data(), 4);
        if (fd < 0) {
            fileError_ = systemError(errno);
            return false;
        }
        // Recorded before fdopen(), so the destructor removes the file even if no stream can be
        // opened for it.
        temp_ = name;
        file_ = ::fdopen(fd, "wb");
        if (!file_) {
            fileError_ = systemError(errno);
            ::close(fd);
            return false;
        }
        return true;
    }

    static std::size_t onData(char* data, std::size_t size, std::size_t count, void* p) {
        auto* self = static_cast<DownloadJob*>(p);
        std::size_t n = size * count;
        // Checked before writing, so the file never grows past the cap: with a cap of 100 and 90
        // bytes received, a chunk of 20 is refused whole.
        if (!self->fitsCap(self->received_ + std::int64_t(n))) {
            self->overCap_ = true;
            // Any count other than n makes curl end the transfer; the other early returns below
            // rely on this too.
            return 0;
        }
        // The file is created with the first chunk, so a transfer that fails before any data
        // leaves the disk alone.
        if (!self->file_ && !self->openTemp()) return 0;
        if (std::fwrite(data, 1, n, self->file_) != n) {
            self->fileError_ = systemError(errno);
            return 0;
        }
        self->received_ += std::int64_t(n);
        return n;
    }

    static int onProgress(void* p, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
        auto* self = static_cast<DownloadJob*>(p);
        Progress& pr = *self->progress_;
        // curl calls this often, even when nothing has moved; unchanged counts are not worth a
        // report.
        if (now == pr.received.load() && total == pr.total.load()) return 0;
        pr.received = now;
        pr.total = total;
        // exchange() returns the previous value, so just the first change since the last report
        // queues a closure. Later changes only update the counts, which that closure reads when it
        // runs.
        if (!pr.queued.exchange(true)) {
            net::MainThreadQueue::instance().push([owner = self->owner_, cell = self->progress_, task = self->task_] {
                // Cleared before the counts are read. A change arriving after that queues a new
                // report; clearing it afterwards could lose the last update.
                cell->queued = false;
                if (auto d = owner.lock(); d && d->onProgress) d->onProgress(task, cell->received, cell->total);
            });
        }
        return 0;
    }

    DownloadTask task_;
    Downloader::Check check_;
    std::string temp_;  // "" while there is no temporary file
    std::weak_ptr<Downloader> owner_;
    std::shared_ptr<Progress> progress_;
    std::shared_ptr<net::MainThreadQueue::Ticket> ticket_;
    std::FILE* file_ = nullptr;
    std::int64_t received_ = 0;
    std::string fileError_;
};

}  // namespace

struct Downloader::Worker {
    net::CurlWorker curl;
};

// The object must be owned by a shared pointer, since weak_from_this() gives jobs and closures
// nothing to lock otherwise.
std::shared_ptr<Downloader> Downloader::create() { return std::shared_ptr<Downloader>(new Downloader()); }

Downloader::Downloader() : worker_(std::make_unique<Worker>()) {}

// Joins the worker thread, so no job is still running when the members are destroyed.
Downloader::~Downloader() { worker_->curl.stop(); }

void Downloader::setConnectionTimeout(double seconds) { connectTimeout_ = seconds; }

// Reports a unit that never became a transfer, along the same ticket route as a job's failure. The
// message is a fixed phrase, so it also serves as the stable wording.
void Downloader::fail(const DownloadTask& task, DownloadError::Code code, long status, std::string message) {
    DownloadError error;
    error.task = task;
    error.code = code;
    error.httpStatus = status;
    std::string stable = message;
    error.message = std::move(message);
    auto ticket = net::MainThreadQueue::instance().expect();
    net::MainThreadQueue::instance().deliver(*ticket, errorNotice(weak_from_this(), error, 0, std::move(stable)));
}

void Downloader::batchDownloadAsync(const std::vector<DownloadUnit>& units, const std::string& batchTag) {
    for (const DownloadUnit& u : units) {
        DownloadTask task{u.srcUrl, u.storagePath, u.customId, batchTag};
        NetEvent event;
        event.kind = NetEvent::Kind::Download;
        event.url = u.srcUrl;
        event.tag = batchTag;
        // Reported before the unit is checked, so a refused address shows up as a request followed
        // by its answer.
        net::report(event);
        if (!net::isHttpUrl(u.srcUrl))
            fail(task, DownloadError::Code::BadUrl, 0, "not an http or https address");
        else if (u.storagePath.empty())
            fail(task, DownloadError::Code::BadUrl, 0, "no destination path");
        else
            pending_.push_back(std::move(task));
    }
    // Batches added before the posted task runs share a single launch.
    if (pending_.empty() || launchQueued_) return;
    launchQueued_ = true;
    net::MainThreadQueue::instance().post([owner = weak_from_this()] {
        if (auto self = owner.lock()) self->launchPending();
    });
}

void Downloader::launchPending() {
    launchQueued_ = false;
    std::vector<DownloadTask> tasks;
    tasks.swap(pending_);
    JobSettings settings;
    // Limits and check are read at launch, so setters called after batchDownloadAsync() but before
    // the posted task still count.
    settings.limits.connectTimeout = connectTimeout_;
    settings.limits.stallTimeout = stallTimeout_;
    settings.limits.totalTimeout = totalTimeout_;
    settings.limits.maxBytes = maxBytes_;
    settings.check = check_;
    for (DownloadTask& t : tasks)
        worker_->curl.add(std::make_unique<DownloadJob>(std::move(t), settings, weak_from_this()));
}

}  // namespace stage
