/*
 * Gives tests a real HTTP peer on the loopback address whose answers, good or broken, are chosen
 * by the test, and a second peer that never completes a connection. An acceptor thread hands each
 * connection to its own thread, which reads one request, records it, asks the test's handler for a
 * reply and sends it in the way the reply's mode demands. Two atomic flags steer the waiting: one
 * ends the server, the other lets held replies go on. The destructor sets both before it joins the
 * threads.
 */
#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 (ephemeral port) for network tests.
// Each connection gets a thread; every wait is bounded by the stop flag, so
// the destructor always returns.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vc_test {

// The handler runs on the connection threads, possibly several at once and without the server's
// lock, so state it shares with the test needs its own protection.
class LocalHttpServer {
public:
    struct Request {
        std::string method, path, body;
    };
    struct Reply {
        enum class Mode {
            Whole,     // the whole reply at once
            Stall,     // read the request, never answer
            CutShort,  // announce twice the body, send it, close
            Held,      // the headers and half the body, the rest after release()
            Endless,   // no length, the body over and over until the client hangs up
        };
        int status = 200;
        std::string body;
        Mode mode = Mode::Whole;
        std::vector<std::string> headers{};  // extra lines ("Location: /x")
        int delayMs = 0;                     // before anything is sent
    };
    using Handler = std::function<Reply(const Request&)>;

    // The address leaves the port at zero, so the kernel picks a free one and getsockname reads it
    // back; if any step fails, port() stays 0. Listening starts before the constructor returns, so
    // a client may connect at once. The thread is started in the body because acceptLoop uses
    // connections_, which is declared after acceptor_.
    explicit LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(listen_, 16) == 0 &&
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    // The order matters. The flags come first, with stop_ before release_, so a held reply let go
    // here already sees the stop. The acceptor is joined next because it alone appends to
    // connections_, and the listening socket is closed once nobody polls it.
    ~LocalHttpServer() {
        stop_ = true;
        release_ = true;
        acceptor_.join();
        for (std::thread& t : connections_) t.join();
        ::close(listen_);
    }

    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Lets Held replies finish.
    void release() { release_ = true; }
    // Returns a copy made under the lock, so the caller can walk it while further requests arrive.
    std::vector<Request> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    // Polls in slices of 20 ms so that a stop is noticed soon. A hang-up or an error also counts
    // as readable; the recv or accept that follows then reports it without blocking.
    bool waitReadable(int fd) const {
        pollfd p{fd, POLLIN, 0};
        while (!stop_)
            if (::poll(&p, 1, 20) > 0) return true;
        return false;
    }

    void acceptLoop() {
        while (waitReadable(listen_)) {
            int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            // From here the serving thread owns the descriptor and closes it. A failed accept is
            // skipped and the loop goes on.
            if (fd >= 0) connections_.emplace_back([this, fd] { serve(fd); });
        }
    }

    // A send may take only part of the bytes, so it repeats from where the last one stopped. With
    // MSG_NOSIGNAL a client that hung up shows as a failed send instead of a SIGPIPE that would
    // end the test process.
    bool sendAll(int fd, const std::string& bytes) const {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += std::size_t(n);
        }
        return true;
    }

    void serve(int fd) {
        std::string in;
        Request req;
        std::size_t headerEnd = std::string::npos;
        std::size_t wanted = 0;
        char buf[4096];
        while (waitReadable(fd)) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            in.append(buf, std::size_t(n));
            // The request line is parsed once, when the blank line first shows up, however the
            // bytes were split. Without a Content-Length before that point wanted stays 0 and the
            // request is complete right there.
            if (headerEnd == std::string::npos && (headerEnd = in.find("\r\n\r\n")) != std::string::npos) {
                std::size_t sp1 = in.find(' '), sp2 = in.find(' ', sp1 + 1);
                req.method = in.substr(0, sp1);
                req.path = in.substr(sp1 + 1, sp2 - sp1 - 1);
                std::size_t cl = in.find("Content-Length: ");
                if (cl != std::string::npos && cl < headerEnd) wanted = std::stoul(in.substr(cl + 16));
            }
            // "POST /x HTTP/1.1" with "Content-Length: 5" puts the blank line's start at 35, so
            // the request is complete at 35 + 4 + 5 = 44 bytes.
            if (headerEnd != std::string::npos && in.size() >= headerEnd + 4 + wanted) {
                req.body = in.substr(headerEnd + 4, wanted);
                break;
            }
        }
        if (headerEnd == std::string::npos) {
            ::close(fd);
            return;
        }
        {
            // Recorded before anything is sent, so a client that has its reply will find its
            // request in requests(). The lock ends with this block, and the handler may therefore
            // call requests() itself.
            std::lock_guard lock(mutex_);
            requests_.push_back(req);
        }
        Reply reply = handler_(req);
        std::string extra;
        for (const std::string& h : reply.headers) extra += h + "\r\n";
        // The length is a parameter because CutShort announces more than it sends.
        auto head = [&](std::size_t length) {
            return "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Length: " + std::to_string(length) +
                   "\r\n" + extra + "Connection: close\r\n\r\n";
        };
        // Sleeps in steps of 2 ms so that a stop cuts the delay short; a delay of 5 takes three
        // steps.
        for (int waited = 0; waited < reply.delayMs && !stop_; waited += 2) ::usleep(2000);
        switch (reply.mode) {
            case Reply::Mode::Whole:
                sendAll(fd, head(reply.body.size()) + reply.body);
                break;
            case Reply::Mode::Stall:
                // Keeps the connection open and discards what arrives until the client hangs up or
                // the server stops.
                while (waitReadable(fd) && ::recv(fd, buf, sizeof buf, 0) > 0) {}
                break;
            case Reply::Mode::CutShort:
                // A body of 10 bytes is announced as 20, so the client sees the connection end
                // halfway.
                sendAll(fd, head(reply.body.size() * 2) + reply.body);
                break;
            case Reply::Mode::Held: {
                std::size_t half = reply.body.size() / 2;
                sendAll(fd, head(reply.body.size()) + reply.body.substr(0, half));
                while (!release_) ::usleep(2000);
                // The destructor also releases held replies; then the second half is left out.
                if (!stop_) sendAll(fd, reply.body.substr(half));
                break;
            }
            case Reply::Mode::Endless:
                if (sendAll(fd, "HTTP/1.1 " + std::to_string(reply.status) + " X\r\n" + extra +
                                    "Connection: close\r\n\r\n"))
                    while (!stop_ && sendAll(fd, reply.body)) {}
                break;
        }
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }

    Handler handler_;
    int listen_ = -1;
    int port_ = 0;
    // Written by the test's thread and read by the others. The release is never taken back, so
    // later Held replies finish without waiting.
    std::atomic<bool> stop_{false}, release_{false};
    std::thread acceptor_;
    std::vector<std::thread> connections_;  // touched by the acceptor only, joined after it
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
};

// A port that accepts no connection at all: its queue is full and nobody
// accepts, so connecting hangs until the client's connection time-out.
class FullListener {
public:
    FullListener() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_, 0);
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // The connects are non-blocking, so the constructor does not hang on the queue it is
        // filling. The sockets are kept open to hold their places until the destructor.
        for (int i = 0; i < 4; ++i) {
            int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            fillers_.push_back(c);
        }
    }
    ~FullListener() {
        for (int c : fillers_) ::close(c);
        ::close(listen_);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int listen_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

}  // namespace vc_test
