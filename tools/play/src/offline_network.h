#pragma once
// Keeps the game off the network: every HTTP(S) request goes to a proxy on
// 127.0.0.1 that accepts the connection and never answers, so nothing leaves
// the machine and no request completes at a moment that depends on the
// network (the game abandons them itself, as it does with a silent server).

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace vcplay {

class OfflineNetwork {
public:
    OfflineNetwork() = default;
    ~OfflineNetwork();
    OfflineNetwork(const OfflineNetwork&) = delete;
    OfflineNetwork& operator=(const OfflineNetwork&) = delete;

    // Opens the silent proxy and points the proxy variables of this process at it
    // (before the first request). False with `error` set when no socket could be opened.
    bool start(std::string& error);
    // "http://127.0.0.1:<port>" once started.
    const std::string& proxyUrl() const { return url_; }

private:
    void serve();
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::string url_;
    std::thread thread_;
};

}  // namespace vcplay
