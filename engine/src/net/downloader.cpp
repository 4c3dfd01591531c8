#include "stage/net/downloader.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "net/curl_worker.h"
#include "net/main_thread_queue.h"
#include "stage/platform/log.h"

namespace stage {
namespace {

// A transfer that moves no byte for this long has stalled.
constexpr long kStallSeconds = 30;

// The main-thread task that logs `error` and notifies the downloader, if it still exists.
std::function<void()> errorNotice(const std::weak_ptr<Downloader>& owner, const DownloadError& error) {
    return [owner, error] {
        auto self = owner.lock();
        if (!self) return;
        log("download: %s -> \"%s\" failed (%s)", error.task.srcUrl.c_str(), error.task.storagePath.c_str(),
            error.message.c_str());
        if (self->onError) self->onError(error);
    };
}

// Latest byte counts of one transfer; at most one progress report is queued at a time.
struct Progress {
    std::atomic<std::int64_t> received{0}, total{0};
    std::atomic<bool> queued{false};
};

class DownloadJob final : public net::CurlJob {
public:
    DownloadJob(DownloadTask task, double connectTimeout, std::weak_ptr<Downloader> owner)
        : task_(std::move(task)),
          temp_(task_.storagePath + ".tmp"),
          owner_(std::move(owner)),
          progress_(std::make_shared<Progress>()),
          token_(net::MainThreadQueue::instance().expect()) {
        configure(task_.srcUrl, connectTimeout, 0);
        CURL* h = easy();
        curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &DownloadJob::onData);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &DownloadJob::onProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
    }

    // Abandoned (or failed) transfers leave no temporary file behind.
    ~DownloadJob() override {
        if (file_) std::fclose(file_);
        if (wroteTemp_) ::unlink(temp_.c_str());
    }

    void finished(CURLcode result) override {
        if (result == CURLE_OK && !file_ && !openTemp()) result = CURLE_WRITE_ERROR;  // empty body: an empty file
        bool closedWell = true;
        if (file_) {
            closedWell = std::fflush(file_) == 0 && ::fsync(fileno(file_)) == 0;
            closedWell = std::fclose(file_) == 0 && closedWell;
            file_ = nullptr;
        }
        if (result == CURLE_OK && !closedWell) {
            result = CURLE_WRITE_ERROR;
            fileError_ = std::strerror(errno);
        }
        if (result == CURLE_OK) {
            if (std::rename(temp_.c_str(), task_.storagePath.c_str()) == 0) {
                wroteTemp_ = false;
                succeed();
                return;
            }
            fileError_ = std::strerror(errno);
            result = CURLE_WRITE_ERROR;
        }
        DownloadError error;
        error.task = task_;
        if (!fileError_.empty()) {
            error.code = DownloadError::Code::File;
            error.message = "cannot write \"" + temp_ + "\": " + fileError_;
        } else if (result == CURLE_HTTP_RETURNED_ERROR) {
            error.code = DownloadError::Code::HttpStatus;
            curl_easy_getinfo(easy(), CURLINFO_RESPONSE_CODE, &error.httpStatus);
            error.message = "HTTP status " + std::to_string(error.httpStatus);
        } else {
            error.code = DownloadError::Code::Network;
            error.message = errorText_[0] ? errorText_ : curl_easy_strerror(result);
        }
        net::MainThreadQueue::instance().push(errorNotice(owner_, error));
    }

private:
    void succeed() {
        net::MainThreadQueue::instance().push([owner = owner_, task = task_] {
            if (auto self = owner.lock(); self && self->onSuccess) self->onSuccess(task);
        });
    }

    bool openTemp() {
        file_ = std::fopen(temp_.c_str(), "wb");
        if (!file_) {
            fileError_ = std::strerror(errno);
            return false;
        }
        wroteTemp_ = true;
        return true;
    }

    static std::size_t onData(char* data, std::size_t size, std::size_t count, void* p) {
        auto* self = static_cast<DownloadJob*>(p);
        if (!self->file_ && !self->openTemp()) return 0;
        std::size_t n = size * count;
        if (std::fwrite(data, 1, n, self->file_) != n) {
            self->fileError_ = std::strerror(errno);
            return 0;
        }
        return n;
    }

    static int onProgress(void* p, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
        auto* self = static_cast<DownloadJob*>(p);
        Progress& pr = *self->progress_;
        if (now == pr.received.load() && total == pr.total.load()) return 0;
        pr.received = now;
        pr.total = total;
        if (!pr.queued.exchange(true)) {
            net::MainThreadQueue::instance().push([owner = self->owner_, cell = self->progress_, task = self->task_] {
                cell->queued = false;
                if (auto d = owner.lock(); d && d->onProgress) d->onProgress(task, cell->received, cell->total);
            });
        }
        return 0;
    }

    DownloadTask task_;
    std::string temp_;
    std::weak_ptr<Downloader> owner_;
    std::shared_ptr<Progress> progress_;
    std::shared_ptr<net::MainThreadQueue::Token> token_;
    std::FILE* file_ = nullptr;
    bool wroteTemp_ = false;
    std::string fileError_;
};

}  // namespace

struct Downloader::Worker {
    net::CurlWorker curl;
};

std::shared_ptr<Downloader> Downloader::create() { return std::shared_ptr<Downloader>(new Downloader()); }

Downloader::Downloader() : worker_(std::make_unique<Worker>()) {}

Downloader::~Downloader() { worker_->curl.stop(); }

void Downloader::setConnectionTimeout(double seconds) { connectTimeout_ = seconds; }

void Downloader::fail(const DownloadTask& task, DownloadError::Code code, long status, std::string message) {
    DownloadError error;
    error.task = task;
    error.code = code;
    error.httpStatus = status;
    error.message = std::move(message);
    net::MainThreadQueue::instance().post(errorNotice(weak_from_this(), error));
}

void Downloader::batchDownloadAsync(const std::vector<DownloadUnit>& units, const std::string& batchTag) {
    for (const DownloadUnit& u : units) {
        DownloadTask task{u.srcUrl, u.storagePath, u.customId, batchTag};
        if (!net::isHttpUrl(u.srcUrl))
            fail(task, DownloadError::Code::BadUrl, 0, "not an http or https address");
        else if (u.storagePath.empty())
            fail(task, DownloadError::Code::File, 0, "no destination path");
        else
            pending_.push_back(std::move(task));
    }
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
    for (DownloadTask& t : tasks)
        worker_->curl.add(std::make_unique<DownloadJob>(std::move(t), connectTimeout_, weak_from_this()));
}

}  // namespace stage
