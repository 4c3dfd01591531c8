/*
 * Runs curl transfers on one thread and turns their results into error texts. A job passes from
 * add() through incoming_ into the list of active jobs that run() owns, and is destroyed there
 * after finished(). The mutex guards incoming_ and stopping_, while the active list needs no lock
 * because the worker alone touches it. The thread must be joined before the multi handle is
 * cleaned up.
 */
#include "net/curl_worker.h"

#include <algorithm>
#include <cctype>

namespace stage::net {
namespace {

// Jobs and workers both call this first, so curl's global state is set up once, whichever is built
// first.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Rounds to the nearest millisecond but keeps tiny positive values at 1, since 0 would select
// curl's default: 0.0001 s becomes 1, not 0.
long toMillis(double seconds) { return seconds > 0 ? std::max(1L, long(seconds * 1000 + 0.5)) : 0; }

}  // namespace

bool isHttpUrl(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        std::size_t n = std::char_traits<char>::length(prefix);
        if (url.size() <= n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

CurlJob::CurlJob() {
    globalInit();
    easy_ = curl_easy_init();
}

CurlJob::~CurlJob() {
    if (easy_) curl_easy_cleanup(easy_);
}

void CurlJob::configure(const std::string& url, const Limits& limits) {
    limits_ = limits;
    curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
    // Signals act on the whole process, so curl must not use them for timeouts on a worker thread.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    // Cutting a transfer off must not wait for a name look-up still running.
    curl_easy_setopt(easy_, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
    // curl keeps this pointer, so the buffer has to live as long as the handle; both belong to the
    // job.
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, toMillis(limits.connectTimeout));
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, toMillis(limits.totalTimeout));
    if (limits.stallTimeout > 0) {
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // curl counts this in whole seconds: 2.5 becomes 3, and 0.2 is raised to 1 because 0 would
        // turn the check off.
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, std::max(1L, long(limits.stallTimeout + 0.5)));
    }
    // A announced length over the cap is refused before any byte is taken.
    if (limits.maxBytes > 0) curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
}

std::string CurlJob::bodyCapError() const {
    return "the answer is larger than " + std::to_string(limits_.maxBytes) + " bytes";
}

std::string CurlJob::stableError(CURLcode result) const {
    if (result == CURLE_OK) return "";
    // The flag is tested as well because a write callback that refuses data makes curl report a
    // plain write error.
    if (overCap_ || result == CURLE_FILESIZE_EXCEEDED) return bodyCapError();
    return curl_easy_strerror(result);
}

std::string CurlJob::detailedError(CURLcode result) const {
    if (result == CURLE_OK) return "";
    if (overCap_ || result == CURLE_FILESIZE_EXCEEDED) return bodyCapError();
    return errorText_[0] ? errorText_ : curl_easy_strerror(result);
}

CurlWorker::CurlWorker() {
    globalInit();
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_MAX_TOTAL_CONNECTIONS, 8L);
    thread_ = std::thread([this] { run(); });
}

CurlWorker::~CurlWorker() {
    stop();
    curl_multi_cleanup(multi_);
}

void CurlWorker::add(std::unique_ptr<CurlJob> job) {
    {
        std::lock_guard lock(mutex_);
        // A job whose handle could not be created is dropped here as well, without a call to
        // finished().
        if (stopping_ || !job->easy()) return;
        incoming_.push_back(std::move(job));
    }
    // The worker sleeps in one of two places: on the condition variable when idle, or in
    // curl_multi_poll() during transfers. Both are woken, as the caller cannot tell which applies.
    wake_.notify_one();
    curl_multi_wakeup(multi_);
}

void CurlWorker::stop() {
    {
        std::lock_guard lock(mutex_);
        // Lets the destructor call stop() again after an explicit stop.
        if (stopping_ && !thread_.joinable()) return;
        stopping_ = true;
    }
    wake_.notify_one();
    curl_multi_wakeup(multi_);
    if (thread_.joinable()) thread_.join();
    incoming_.clear();
}

void CurlWorker::run() {
    std::vector<std::unique_ptr<CurlJob>> active;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // Waits only when nothing is in transfer; otherwise new jobs are collected on the way
            // past and the running transfers go on.
            if (active.empty()) wake_.wait(lock, [&] { return stopping_ || !incoming_.empty(); });
            if (stopping_) break;
            for (auto& job : incoming_) {
                curl_multi_add_handle(multi_, job->easy());
                active.push_back(std::move(job));
            }
            incoming_.clear();
        }
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(active.begin(), active.end(),
                                   [&](const auto& j) { return j->easy() == msg->easy_handle; });
            if (it == active.end()) continue;
            CURLcode result = msg->data.result;  // msg is invalid once the handle is removed
            // The job leaves the list and its handle leaves the multi handle before finished()
            // runs; the job is then destroyed at the end of this pass.
            std::unique_ptr<CurlJob> job = std::move(*it);
            active.erase(it);
            curl_multi_remove_handle(multi_, job->easy());
            job->finished(result);
        }
        if (!active.empty()) curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    // Handles must be detached before the jobs' destructors clean them up.
    for (auto& job : active) curl_multi_remove_handle(multi_, job->easy());
    active.clear();
}

}  // namespace stage::net
