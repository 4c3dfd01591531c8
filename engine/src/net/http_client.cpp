#include "stage/net/http_client.h"

#include <atomic>

#include "net/curl_worker.h"
#include "net/main_thread_queue.h"
#include "stage/platform/log.h"

namespace stage {

namespace net {
struct ResponseAccess {
    static HttpRequest& request(HttpResponse& r) { return r.request_; }
    static std::vector<char>& body(HttpResponse& r) { return r.body_; }
    static void finish(HttpResponse& r, bool ok, long code, std::string error) {
        r.succeeded_ = ok;
        r.code_ = code;
        r.error_ = std::move(error);
    }
};
}  // namespace net

namespace {

using net::ResponseAccess;

HttpClient* g_instance = nullptr;

// A body larger than this is cut off: the client fetches small documents.
constexpr std::size_t kMaxBody = 64u << 20;

// Shared by the client and everything it has handed out; set at shut-down.
struct Liveness {
    std::atomic<bool> abandoned{false};
};

// The main-thread task that hands `response` to its callback.
std::function<void()> delivery(HttpClient* client, std::shared_ptr<Liveness> alive,
                               std::shared_ptr<HttpResponse> response) {
    return [client, alive, response] {
        if (alive->abandoned) return;
        if (!response->isSucceed())
            log("http: request \"%s\" for %s failed (%s)", response->getHttpRequest()->getTag().c_str(),
                response->getHttpRequest()->getUrl().c_str(), response->getErrorBuffer().c_str());
        const auto& cb = response->getHttpRequest()->getResponseCallback();
        if (cb) cb(client, response.get());
    };
}

class HttpJob final : public net::CurlJob {
public:
    HttpJob(HttpClient* client, std::shared_ptr<Liveness> alive, const HttpRequest& request, double connectTimeout,
            double readTimeout)
        : client_(client),
          alive_(std::move(alive)),
          response_(std::make_shared<HttpResponse>()),
          token_(net::MainThreadQueue::instance().expect()) {
        ResponseAccess::request(*response_) = request;
        configure(request.getUrl(), connectTimeout, readTimeout);
        CURL* h = easy();
        if (request.getRequestType() == HttpRequest::Type::Post) {
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.getRequestData().size()));
            curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, request.getRequestData().c_str());
        } else {
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        }
        for (const std::string& line : request.getHeaders()) headers_ = curl_slist_append(headers_, line.c_str());
        if (headers_) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &HttpJob::onData);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    }

    ~HttpJob() override {
        // The handle still points at the header list until it is cleaned up.
        curl_easy_setopt(easy(), CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(headers_);
    }

    void finished(CURLcode result) override {
        long code = 0;
        curl_easy_getinfo(easy(), CURLINFO_RESPONSE_CODE, &code);
        std::string error;
        if (result != CURLE_OK) error = errorText_[0] ? errorText_ : curl_easy_strerror(result);
        ResponseAccess::finish(*response_, result == CURLE_OK, code, std::move(error));
        net::MainThreadQueue::instance().push(delivery(client_, alive_, response_));
    }

private:
    static std::size_t onData(char* data, std::size_t size, std::size_t count, void* self) {
        auto& body = ResponseAccess::body(*static_cast<HttpJob*>(self)->response_);
        std::size_t n = size * count;
        if (body.size() + n > kMaxBody) return 0;  // aborts the transfer
        body.insert(body.end(), data, data + n);
        return n;
    }

    HttpClient* client_;
    std::shared_ptr<Liveness> alive_;
    std::shared_ptr<HttpResponse> response_;
    std::shared_ptr<net::MainThreadQueue::Token> token_;
    curl_slist* headers_ = nullptr;
};

}  // namespace

struct HttpClient::Worker {
    std::shared_ptr<Liveness> alive = std::make_shared<Liveness>();
    net::CurlWorker curl;
};

HttpClient* HttpClient::getInstance() {
    if (!g_instance) g_instance = new HttpClient();
    return g_instance;
}

void HttpClient::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

HttpClient::HttpClient() : worker_(std::make_unique<Worker>()) {}

HttpClient::~HttpClient() {
    worker_->alive->abandoned = true;
    worker_->curl.stop();
}

void HttpClient::send(const HttpRequest& request) {
    if (!net::isHttpUrl(request.getUrl())) {
        auto response = std::make_shared<HttpResponse>();
        ResponseAccess::request(*response) = request;
        ResponseAccess::finish(*response, false, 0, "not an http or https address: \"" + request.getUrl() + "\"");
        net::MainThreadQueue::instance().post(delivery(this, worker_->alive, response));
        return;
    }
    double connect = request.getConnectTimeout() > 0 ? request.getConnectTimeout() : connectTimeout_;
    double total = request.getReadTimeout() > 0 ? request.getReadTimeout() : readTimeout_;
    worker_->curl.add(std::make_unique<HttpJob>(this, worker_->alive, request, connect, total));
}

}  // namespace stage
