#pragma once
// One worker thread running libcurl transfers side by side (a multi handle).
// Jobs are handed over from the main thread; each job's finished() runs on
// the worker when its transfer ends. stop() abandons what is left: transfers
// are cut off and their jobs destroyed without finished() being called.

#include <curl/curl.h>

#include <condition_variable>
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

    CURL* easy() const { return easy_; }
    // Worker thread: the transfer ended with `result`.
    virtual void finished(CURLcode result) = 0;

protected:
    // Sets the address and the options every transfer shares (no signals,
    // http/https only, redirects followed, time-outs in seconds, 0 = none).
    void configure(const std::string& url, double connectTimeout, double totalTimeout);
    char errorText_[CURL_ERROR_SIZE] = "";

private:
    CURL* easy_;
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
