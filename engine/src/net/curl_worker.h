#pragma once
// One worker thread running libcurl transfers side by side (a multi handle).
// Jobs are handed over from the main thread; each job's finished() runs on
// the worker when its transfer ends. stop() abandons what is left: transfers
// are cut off and their jobs destroyed without finished() being called.

#include <curl/curl.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace stage::net {

class CurlJob {
public:
    CurlJob();
    virtual ~CurlJob();
    CurlJob(const CurlJob&) = delete;
    CurlJob& operator=(const CurlJob&) = delete;

    struct Limits {
        double connectTimeout = 0;  // seconds; 0 = none
        double totalTimeout = 0;    // the whole exchange
        double stallTimeout = 0;    // no byte moved for this long
        std::int64_t maxBytes = 0;  // body; 0 = no cap
    };

    CURL* easy() const { return easy_; }
    // Worker thread: the transfer ended with `result`.
    virtual void finished(CURLcode result) = 0;

protected:
    // Sets the address and the options every transfer shares: no signals,
    // http/https only, at most kMaxRedirects redirects followed, the limits.
    void configure(const std::string& url, const Limits& limits);
    // Whether a body of `total` bytes is within the cap; once it is not, the
    // job cuts the transfer off (and sets overCap_).
    bool fitsCap(std::int64_t total) const { return limits_.maxBytes <= 0 || total <= limits_.maxBytes; }
    std::string bodyCapError() const;
    // Why the transfer failed, in words that stay the same from run to run
    // (no timings: the trace shows them); "" on success.
    std::string stableError(CURLcode result) const;
    // The detailed reason (curl's error buffer), for log lines and callers.
    std::string detailedError(CURLcode result) const;

    static constexpr long kMaxRedirects = 5;
    char errorText_[CURL_ERROR_SIZE] = "";
    bool overCap_ = false;

private:
    CURL* easy_;
    Limits limits_;
};

// True for "http://..." and "https://..." (any letter case).
bool isHttpUrl(const std::string& url);

class CurlWorker {
public:
    CurlWorker();
    ~CurlWorker();  // stop()
    CurlWorker(const CurlWorker&) = delete;
    CurlWorker& operator=(const CurlWorker&) = delete;

    // Any thread.
    void add(std::unique_ptr<CurlJob> job);
    // Abandons every job and joins the thread; later adds are dropped.
    void stop();

private:
    void run();

    CURLM* multi_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::unique_ptr<CurlJob>> incoming_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace stage::net
