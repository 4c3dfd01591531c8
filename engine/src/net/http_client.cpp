/*
 * Sends HTTP requests and hands each answer to the request's callback on the main thread. send()
 * records the request as unanswered and gives the worker a job, which gathers the body in a
 * response object and delivers it through the queue. The delivery removes the record, reports the
 * answer and runs the callback. On destruction the client silences outstanding deliveries and
 * reports the remaining records as dropped. The shared Liveness object outlives the client, so
 * late deliveries can still ask whether it exists.
 */
#include "stage/net/http_client.h"

#include <atomic>
#include <map>

#include "net/curl_worker.h"
#include "net/main_thread_queue.h"
#include "net/net_events.h"
#include "stage/platform/log.h"

namespace stage {

namespace net {
// Gives the job and send() one place to fill in a response; finish() sets the outcome fields
// together so that they agree.
struct ResponseAccess {
    static HttpRequest& request(HttpResponse& r) { return r.request_; }
    static std::vector<char>& body(HttpResponse& r) { return r.body_; }
    static void finish(HttpResponse& r, bool ok, long code, std::string error, bool overCap) {
        r.succeeded_ = ok;
        r.code_ = code;
        r.error_ = std::move(error);
        r.overCap_ = overCap;
    }
};
}  // namespace net

namespace {

using net::ResponseAccess;

HttpClient* g_instance = nullptr;

// A transfer that moves no byte for this long has stalled (requests that give none).
constexpr double kDefaultStallSeconds = 30;

NetEvent::Kind kindOf(const HttpRequest& r) {
    return r.getRequestType() == HttpRequest::Type::Post ? NetEvent::Kind::Post : NetEvent::Kind::Get;
}

// What the client shares with the jobs and deliveries it handed out (main
// thread only, but for the flag, which tells them the client has shut down).
struct Liveness {
    std::atomic<bool> abandoned{false};
    std::uint64_t nextId = 1;
    std::map<std::uint64_t, HttpRequest> unanswered;  // by id, in the order sent
};

// The answer of one request, made on the worker.
struct Answer {
    std::shared_ptr<HttpResponse> response;
    std::string stableError;
};

// The main-thread task that hands the answer to its callback.
std::function<void()> delivery(HttpClient* client, std::shared_ptr<Liveness> alive, std::uint64_t id, Answer answer) {
    return [client, alive, id, answer] {
        // Must come first: once the flag is set, the client pointer may dangle. The captured
        // shared pointer keeps the flag itself readable.
        if (alive->abandoned) return;
        // Erased before the callback, so a callback that destroys the client does not get this
        // request reported as dropped as well.
        alive->unanswered.erase(id);
        HttpResponse* response = answer.response.get();
        const HttpRequest& request = *response->getHttpRequest();
        if (!response->isSucceed())
            logWarning("http: request \"%s\" for %s failed (%s)", request.getTag().c_str(), request.getUrl().c_str(),
                       response->getErrorBuffer().c_str());
        NetEvent event;
        event.phase = NetEvent::Phase::Answer;
        event.kind = kindOf(request);
        event.url = request.getUrl();
        event.tag = request.getTag();
        event.status = response->getResponseCode();
        event.bytes = std::int64_t(response->getResponseData().size());
        event.error = answer.stableError;
        net::report(event);
        // The reference points into the response, which this closure keeps alive during the call.
        // The callback gets a raw pointer and so must not keep it beyond that.
        const auto& cb = request.getResponseCallback();
        if (cb) cb(client, response);
    };
}

class HttpJob final : public net::CurlJob {
public:
    HttpJob(HttpClient* client, std::shared_ptr<Liveness> alive, std::uint64_t id, const HttpRequest& request,
            const Limits& limits)
        : client_(client),
          alive_(std::move(alive)),
          id_(id),
          response_(std::make_shared<HttpResponse>()),
          ticket_(net::MainThreadQueue::instance().expect()) {
        // The response carries its own copy of the request, from which the delivery later takes
        // the tag, address and callback.
        ResponseAccess::request(*response_) = request;
        configure(request.getUrl(), limits);
        CURL* h = easy();
        if (request.getRequestType() == HttpRequest::Type::Post) {
            // The size has to be set before the data: curl then copies that many bytes, including
            // zero bytes, instead of stopping at the first one.
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.getRequestData().size()));
            curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, request.getRequestData().c_str());
        } else {
            curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        }
        for (const std::string& line : request.getHeaders()) headers_ = curl_slist_append(headers_, line.c_str());
        // curl does not copy this list, so the job keeps it until its destructor.
        if (headers_) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers_);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &HttpJob::onData);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
    }

    ~HttpJob() override {
        // The handle still points at the header list until it is cleaned up.
        curl_easy_setopt(easy(), CURLOPT_HTTPHEADER, nullptr);
        curl_slist_free_all(headers_);
    }

    // Success means that the exchange completed, whatever the status: this job does not ask curl
    // to fail on HTTP errors, so a 404 arrives as succeeded with code 404. The code stays 0 if no
    // response came.
    void finished(CURLcode result) override {
        long code = 0;
        curl_easy_getinfo(easy(), CURLINFO_RESPONSE_CODE, &code);
        // The cap can be hit in two ways: onData() counted too many bytes, or curl refused the
        // announced length.
        bool overCap = overCap_ || result == CURLE_FILESIZE_EXCEEDED;
        ResponseAccess::finish(*response_, result == CURLE_OK, code, detailedError(result), overCap);
        net::MainThreadQueue::instance().deliver(*ticket_,
                                                 delivery(client_, alive_, id_, {response_, stableError(result)}));
    }

private:
    static std::size_t onData(char* data, std::size_t size, std::size_t count, void* p) {
        auto* self = static_cast<HttpJob*>(p);
        auto& body = ResponseAccess::body(*self->response_);
        std::size_t n = size * count;
        // Checked before the chunk is added, so the body stays within the cap; chunks taken
        // earlier remain in the response even though the transfer fails.
        if (!self->fitsCap(std::int64_t(body.size() + n))) {
            self->overCap_ = true;
            return 0;  // aborts the transfer
        }
        body.insert(body.end(), data, data + n);
        return n;
    }

    HttpClient* client_;
    std::shared_ptr<Liveness> alive_;
    std::uint64_t id_;
    std::shared_ptr<HttpResponse> response_;
    std::shared_ptr<net::MainThreadQueue::Ticket> ticket_;
    curl_slist* headers_ = nullptr;
};

}  // namespace

// Members are destroyed in reverse order, so the curl worker goes before this reference to the
// shared state.
struct HttpClient::Worker {
    std::shared_ptr<Liveness> alive = std::make_shared<Liveness>();
    net::CurlWorker curl;
};

HttpClient* HttpClient::getInstance() {
    // Created on first use without a lock, so calls must come from one thread. After
    // destroyInstance() the next call builds a new client.
    if (!g_instance) g_instance = new HttpClient();
    return g_instance;
}

void HttpClient::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

HttpClient::HttpClient() : worker_(std::make_unique<Worker>()) {}

HttpClient::~HttpClient() {
    Liveness& alive = *worker_->alive;
    // Set before the worker is stopped, so answers already queued, or finished during the stop, do
    // not reach callbacks of a client that is going away.
    alive.abandoned = true;
    worker_->curl.stop();
    // What is left has had no delivery. Ids rise with each send, so the map reports the dropped
    // requests in sending order.
    for (const auto& [id, request] : alive.unanswered) {
        NetEvent event;
        event.phase = NetEvent::Phase::Dropped;
        event.kind = kindOf(request);
        event.url = request.getUrl();
        event.tag = request.getTag();
        net::report(event);
    }
    alive.unanswered.clear();
}

void HttpClient::send(const HttpRequest& request) {
    Liveness& alive = *worker_->alive;
    const std::uint64_t id = alive.nextId++;
    // Recorded before anything can fail, so a request is later settled either by its delivery or
    // by the destructor.
    alive.unanswered.emplace(id, request);
    NetEvent event;
    event.kind = kindOf(request);
    event.url = request.getUrl();
    event.tag = request.getTag();
    net::report(event);

    // A bad address is answered through the same delivery as a real transfer, so the callback, the
    // log line and the event come out alike.
    if (!net::isHttpUrl(request.getUrl())) {
        auto response = std::make_shared<HttpResponse>();
        ResponseAccess::request(*response) = request;
        ResponseAccess::finish(*response, false, 0, "not an http or https address: \"" + request.getUrl() + "\"",
                               false);
        auto ticket = net::MainThreadQueue::instance().expect();
        net::MainThreadQueue::instance().deliver(
            *ticket, delivery(this, worker_->alive, id, {response, "not an http or https address"}));
        return;
    }
    net::CurlJob::Limits limits;
    // A positive value in the request wins over the client's: 5 in the request and 10 in the
    // client gives 5, while 0 in the request gives 10.
    limits.connectTimeout = request.getConnectTimeout() > 0 ? request.getConnectTimeout() : connectTimeout_;
    limits.totalTimeout = request.getReadTimeout() > 0 ? request.getReadTimeout() : readTimeout_;
    limits.stallTimeout = request.getStallTimeout() > 0 ? request.getStallTimeout() : kDefaultStallSeconds;
    limits.maxBytes =
        std::int64_t(request.getMaxResponseBytes() > 0 ? request.getMaxResponseBytes() : kDefaultMaxResponseBytes);
    worker_->curl.add(std::make_unique<HttpJob>(this, worker_->alive, id, request, limits));
}

}  // namespace stage
