#include "net/main_thread_queue.h"

#include "stage/core/scheduler.h"
#include "stage/director/director.h"

namespace stage::net {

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

void MainThreadQueue::push(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(fn));
}

void MainThreadQueue::post(std::function<void()> fn) {
    push(std::move(fn));
    ensurePump();
}

MainThreadQueue::Token::~Token() { MainThreadQueue::instance().outstanding_.fetch_sub(1); }

std::shared_ptr<MainThreadQueue::Token> MainThreadQueue::expect() {
    outstanding_.fetch_add(1);
    ensurePump();
    return std::shared_ptr<Token>(new Token());
}

void MainThreadQueue::ensurePump() {
    if (pumping_) return;
    pumping_ = true;
    auto guard = std::make_shared<PumpGuard>(this);
    Director::getInstance()->getScheduler()->performFunctionInMainThread([this, guard] { pump(guard); });
}

void MainThreadQueue::pump(std::shared_ptr<PumpGuard> guard) {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(mutex_);
        tasks.swap(tasks_);
    }
    for (auto& task : tasks) task();
    // Outstanding first, then the queue: a job drops its token only after its
    // last push, so whatever it pushed is seen by one of the two reads.
    bool more = outstanding_.load() > 0;
    {
        std::lock_guard lock(mutex_);
        more = more || !tasks_.empty();
    }
    if (more) Director::getInstance()->getScheduler()->performFunctionInMainThread([this, guard] { pump(guard); });
}

}  // namespace stage::net
