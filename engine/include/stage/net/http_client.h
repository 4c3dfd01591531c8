#pragma once
// HTTP requests on one worker thread (libcurl). Completions run on the main
// thread, at the start of a frame, through the scheduler's main-thread queue
// (stage/net/answer_delivery.h says which frame). At most 5 redirects are
// followed, to http and https addresses only; a body over the cap ends the
// exchange as a failure.
//
// Shut-down (destroyInstance) abandons everything: queued requests are
// dropped, a request in flight is stopped, and no callback runs afterwards,
// not even for a completion already waiting in the main-thread queue.
// Only http:// and https:// addresses are fetched; any other completes with
// an error response.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stage {

class HttpClient;
class HttpResponse;
namespace net {
struct ResponseAccess;
}

class HttpRequest {
public:
    enum class Type { Get, Post };
    using Callback = std::function<void(HttpClient*, HttpResponse*)>;

    void setRequestType(Type t) { type_ = t; }
    Type getRequestType() const { return type_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& getUrl() const { return url_; }
    // A label the caller reads back from the response.
    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string& getTag() const { return tag_; }
    // Body of a POST.
    void setRequestData(std::string data) { data_ = std::move(data); }
    const std::string& getRequestData() const { return data_; }
    // Extra header lines ("Name: value").
    void setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return headers_; }
    // Seconds; 0 = the client's default.
    void setConnectTimeout(double seconds) { connectTimeout_ = seconds; }
    double getConnectTimeout() const { return connectTimeout_; }
    // The whole exchange must end within this; 0 = the client's default.
    void setReadTimeout(double seconds) { readTimeout_ = seconds; }
    double getReadTimeout() const { return readTimeout_; }
    // The exchange ends when no byte arrives for this long; 0 = the client's default.
    void setStallTimeout(double seconds) { stallTimeout_ = seconds; }
    double getStallTimeout() const { return stallTimeout_; }
    // A longer body ends the exchange as a failure; 0 = the client's cap.
    void setMaxResponseBytes(std::size_t bytes) { maxResponseBytes_ = bytes; }
    std::size_t getMaxResponseBytes() const { return maxResponseBytes_; }
    // Called once on the main thread with the response (unless abandoned).
    void setResponseCallback(Callback cb) { callback_ = std::move(cb); }
    const Callback& getResponseCallback() const { return callback_; }

private:
    Type type_ = Type::Get;
    std::string url_, tag_, data_;
    std::vector<std::string> headers_;
    double connectTimeout_ = 0, readTimeout_ = 0, stallTimeout_ = 0;
    std::size_t maxResponseBytes_ = 0;
    Callback callback_;
};

// What came back. Valid only during the callback that receives it.
class HttpResponse {
public:
    const HttpRequest* getHttpRequest() const { return &request_; }
    // True when the transfer completed (whatever the status code).
    bool isSucceed() const { return succeeded_; }
    // HTTP status; 0 when there was no answer.
    long getResponseCode() const { return code_; }
    const std::vector<char>& getResponseData() const { return body_; }
    std::string getResponseDataString() const { return std::string(body_.begin(), body_.end()); }
    // Why the transfer failed ("" on success).
    const std::string& getErrorBuffer() const { return error_; }
    // True when the body went over the request's cap (the transfer failed).
    bool isOverCap() const { return overCap_; }

private:
    friend struct net::ResponseAccess;
    HttpRequest request_;
    bool succeeded_ = false;
    bool overCap_ = false;
    long code_ = 0;
    std::vector<char> body_;
    std::string error_;
};

class HttpClient {
public:
    static HttpClient* getInstance();
    // Shuts the client down, abandoning pending requests without calling back.
    static void destroyInstance();

    // Queues a copy of the request (main thread).
    void send(const HttpRequest& request);
    // Defaults for requests that give none, in seconds.
    void setTimeoutForConnect(double seconds) { connectTimeout_ = seconds; }
    double getTimeoutForConnect() const { return connectTimeout_; }
    void setTimeoutForRead(double seconds) { readTimeout_ = seconds; }
    double getTimeoutForRead() const { return readTimeout_; }
    // The body cap for requests that give none.
    static constexpr std::size_t kDefaultMaxResponseBytes = 8u << 20;

    struct Worker;

private:
    HttpClient();
    ~HttpClient();
    double connectTimeout_ = 30;
    double readTimeout_ = 60;
    std::unique_ptr<Worker> worker_;  // declared last: gone before the settings above
};

}  // namespace stage
