#pragma once
// Hands results from the network worker threads to the main thread.
//
// Workers only push into this queue; they never touch the director. A pump
// task on the scheduler's main-thread queue drains it at the start of each
// frame and re-posts itself while work is outstanding, so a director torn
// down mid-transfer leaves nothing dangling: the next job starts a new pump.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace stage::net {

class MainThreadQueue {
public:
    static MainThreadQueue& instance();

    // Worker (or main) thread: runs `fn` on the main thread at the start of a
    // frame, as long as a pump runs (a job holds a token meanwhile).
    void push(std::function<void()> fn);
    // Main thread: the same, starting a pump when none runs.
    void post(std::function<void()> fn);

    // Main thread: keeps the pump running until the returned token is dropped
    // (from any thread). A job holds one for as long as it may still push.
    class Token {
    public:
        ~Token();
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;

    private:
        friend class MainThreadQueue;
        Token() = default;
    };
    std::shared_ptr<Token> expect();

private:
    struct PumpGuard;
    void ensurePump();
    void pump(std::shared_ptr<PumpGuard> guard);

    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    std::atomic<int> outstanding_{0};
    bool pumping_ = false;  // main thread only
};

}  // namespace stage::net
