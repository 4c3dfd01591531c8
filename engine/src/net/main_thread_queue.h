#pragma once
// Hands results from the network worker threads to the main thread.
//
// Workers only push into this queue; they never touch the director. A pump
// task on the scheduler's main-thread queue drains it at the start of each
// frame and re-posts itself while work is outstanding, so a director torn
// down mid-transfer leaves nothing dangling: the next job starts a new pump.
//
// Every request holds a ticket for its one answer. With a fixed answer delay
// (stage/net/answer_delivery.h) an answer runs exactly that many frames after
// its ticket was taken: the pump of that frame waits for it if it has not come
// yet, and holds it back if it came early.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace stage::net {

class MainThreadQueue {
public:
    static MainThreadQueue& instance();

    // One answer expected. Dropping the ticket without delivering (an
    // abandoned transfer) means no answer will come.
    class Ticket {
    public:
        ~Ticket();
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;

    private:
        friend class MainThreadQueue;
        Ticket(std::uint64_t seq) : seq_(seq) {}
        std::uint64_t seq_;
        std::atomic<bool> delivered_{false};
    };

    // Main thread: a ticket for an answer to come, due at the frame the fixed
    // delay gives (when one is set); keeps the pump running while it lives.
    std::shared_ptr<Ticket> expect();
    // Any thread: the ticket's answer (at most once per ticket).
    void deliver(Ticket& ticket, std::function<void()> fn);
    // Any thread: runs `fn` at the start of the next frame that pumps
    // (while a ticket lives). Reports that are not answers (progress).
    void push(std::function<void()> fn);
    // Main thread: the same, starting a pump when none runs.
    void post(std::function<void()> fn);

    // Main thread. Frames from a request to its answer; negative = an answer
    // runs in the first frame after it came.
    void setFixedDelay(int frames);
    int fixedDelay() const { return fixedDelay_.load(); }

private:
    struct PumpGuard;
    struct Task {
        std::uint64_t due;  // frame; 0 = at once
        std::uint64_t seq;
        std::function<void()> fn;
    };
    void ensurePump();
    void pump(std::shared_ptr<PumpGuard> guard);
    void ticketClosed(std::uint64_t seq);
    // Takes, in order, the tasks that may run at `frame` (after waiting for
    // the answers due by then in fixed mode).
    std::vector<Task> takeDue(std::uint64_t frame);

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Task> tasks_;
    std::map<std::uint64_t, std::uint64_t> open_;  // ticket seq -> due frame, not answered yet
    std::uint64_t nextSeq_ = 1;
    std::atomic<int> outstanding_{0};
    std::atomic<int> fixedDelay_{-1};
    bool pumping_ = false;  // main thread only
};

}  // namespace stage::net
