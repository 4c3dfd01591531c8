#include "net/main_thread_queue.h"

#include <algorithm>
#include <chrono>

#include "stage/core/scheduler.h"
#include "stage/director/director.h"
#include "stage/platform/log.h"

namespace stage::net {
namespace {

// Every transfer has time-outs far below this; the bound only keeps a fault
// elsewhere from freezing the frame for good.
constexpr auto kLongestWait = std::chrono::seconds(120);

std::uint64_t currentFrame() { return Director::getInstance()->getFrameCount(); }

}  // namespace

// Lives inside the posted pump task; when the task is dropped without
// re-posting (done, or the scheduler cleared), the pump is off.
struct MainThreadQueue::PumpGuard {
    explicit PumpGuard(MainThreadQueue* q) : queue(q) {}
    PumpGuard(const PumpGuard&) = delete;
    ~PumpGuard() { queue->pumping_ = false; }
    MainThreadQueue* queue;
};

MainThreadQueue& MainThreadQueue::instance() {
    static MainThreadQueue* q = new MainThreadQueue();  // workers may outlive static teardown
    return *q;
}

MainThreadQueue::Ticket::~Ticket() {
    MainThreadQueue& q = MainThreadQueue::instance();
    if (!delivered_) q.ticketClosed(seq_);
    q.outstanding_.fetch_sub(1);
}

std::shared_ptr<MainThreadQueue::Ticket> MainThreadQueue::expect() {
    std::shared_ptr<Ticket> ticket;
    {
        std::lock_guard lock(mutex_);
        ticket.reset(new Ticket(nextSeq_++));
        if (int delay = fixedDelay_.load(); delay >= 0) open_[ticket->seq_] = currentFrame() + std::uint64_t(delay);
    }
    outstanding_.fetch_add(1);
    ensurePump();
    return ticket;
}

void MainThreadQueue::deliver(Ticket& ticket, std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        if (ticket.delivered_.exchange(true)) return;
        Task task{0, 0, std::move(fn)};
        if (auto it = open_.find(ticket.seq_); it != open_.end()) {
            task.due = it->second;
            task.seq = ticket.seq_;
            open_.erase(it);
        } else {
            task.seq = nextSeq_++;
        }
        tasks_.push_back(std::move(task));
    }
    arrived_.notify_all();
}

void MainThreadQueue::ticketClosed(std::uint64_t seq) {
    {
        std::lock_guard lock(mutex_);
        open_.erase(seq);
    }
    arrived_.notify_all();
}

void MainThreadQueue::push(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    tasks_.push_back({0, nextSeq_++, std::move(fn)});
}

void MainThreadQueue::post(std::function<void()> fn) {
    push(std::move(fn));
    ensurePump();
}

void MainThreadQueue::setFixedDelay(int frames) {
    fixedDelay_ = frames < 0 ? -1 : frames;
    if (frames >= 0) return;
    std::lock_guard lock(mutex_);
    open_.clear();  // answers still to come run when they come
}

void MainThreadQueue::ensurePump() {
    if (pumping_) return;
    pumping_ = true;
    auto guard = std::make_shared<PumpGuard>(this);
    Director::getInstance()->getScheduler()->performFunctionInMainThread([this, guard] { pump(guard); });
}

std::vector<MainThreadQueue::Task> MainThreadQueue::takeDue(std::uint64_t frame) {
    std::unique_lock lock(mutex_);
    bool waitedOut = false;
    if (!open_.empty()) {
        auto answered = [&] {
            return std::none_of(open_.begin(), open_.end(), [&](const auto& entry) { return entry.second <= frame; });
        };
        waitedOut = !arrived_.wait_for(lock, kLongestWait, answered);
    }
    std::vector<Task> ready, later;
    for (Task& t : tasks_) (t.due <= frame ? ready : later).push_back(std::move(t));
    tasks_.swap(later);
    lock.unlock();
    if (waitedOut)
        logWarning("net: an answer due at frame %llu has not come after %lld s; going on",
                   static_cast<unsigned long long>(frame), static_cast<long long>(kLongestWait.count()));
    std::stable_sort(ready.begin(), ready.end(),
                     [](const Task& a, const Task& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    return ready;
}

void MainThreadQueue::pump(std::shared_ptr<PumpGuard> guard) {
    for (Task& task : takeDue(currentFrame())) task.fn();
    // Outstanding first, then the queue: a job drops its ticket only after its
    // last push, so whatever it pushed is seen by one of the two reads.
    bool more = outstanding_.load() > 0;
    {
        std::lock_guard lock(mutex_);
        more = more || !tasks_.empty();
    }
    if (more) Director::getInstance()->getScheduler()->performFunctionInMainThread([this, guard] { pump(guard); });
}

}  // namespace stage::net
