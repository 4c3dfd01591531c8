/*
 * Runs a loopback listener that accepts connections and never replies, and points the process's
 * proxy variables at it. start() opens the sockets and launches a thread running serve(), which
 * keeps each accepted descriptor open. The destructor wakes that thread through a pipe, joins it
 * and only then closes the shared descriptors.
 */
#include "offline_network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vcplay {

bool OfflineNetwork::start(std::string& error) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below writes the chosen one back into
    // addr for the URL.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    // The chain stops at the first failing call, so errno still belongs to it when the message is
    // built.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        ::pipe2(wake_, O_CLOEXEC) != 0) {
        error = std::string("cannot open the offline proxy: ") + std::strerror(errno);
        return false;
    }
    url_ = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    for (const char* var : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
        ::setenv(var, url_.c_str(), 1);
    ::unsetenv("no_proxy");
    ::unsetenv("NO_PROXY");
    thread_ = std::thread([this] { serve(); });
    return true;
}

void OfflineNetwork::serve() {
    // Connections are held open, unanswered, until the player ends.
    std::vector<int> held;
    for (;;) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // One byte in the pipe is enough to end the loop, since poll has no timeout.
        if (fds[1].revents) break;
        if (fds[0].revents & POLLIN) {
            int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0) held.push_back(c);
        }
    }
    for (int c : held) ::close(c);
}

OfflineNetwork::~OfflineNetwork() {
    if (thread_.joinable()) {
        char x = 1;
        [[maybe_unused]] auto n = ::write(wake_[1], &x, 1);
        thread_.join();
    }
    // After a start that failed halfway, descriptors never opened are still -1 and are skipped.
    for (int fd : {listener_, wake_[0], wake_[1]})
        if (fd >= 0) ::close(fd);
}

}  // namespace vcplay
