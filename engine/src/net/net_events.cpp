/*
 * Holds one process-wide observer for network events and hands reported events to it on the
 * caller's own thread; while none is set, reports are dropped. The answer delay is kept by the
 * main-thread queue.
 */
#include "net/net_events.h"

#include "net/main_thread_queue.h"
#include "stage/net/answer_delivery.h"

namespace stage {
namespace {

std::function<void(const NetEvent&)>& observer() {
    static std::function<void(const NetEvent&)> fn;
    return fn;
}

}  // namespace

void setNetObserver(std::function<void(const NetEvent&)> fn) { observer() = std::move(fn); }

void setFixedAnswerDelay(int frames) { net::MainThreadQueue::instance().setFixedDelay(frames); }

int fixedAnswerDelay() { return net::MainThreadQueue::instance().fixedDelay(); }

namespace net {

void report(const NetEvent& event) {
    if (observer()) observer()(event);
}

}  // namespace net
}  // namespace stage
