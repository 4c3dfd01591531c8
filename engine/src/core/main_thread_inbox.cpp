/*
 * Carries tasks from any thread to the one that drains. Posting appends under a mutex up to a
 * fixed limit and refuses beyond it. Draining takes the whole queue at once and runs it in order
 * with the mutex free, so a task may post again; what it posts waits for the next drain.
 */
#include "stage/core/main_thread_inbox.h"

#include <deque>
#include <mutex>
#include <utility>

#include "stage/platform/log.h"

namespace stage {

namespace {

struct Inbox {
    std::mutex mutex;
    std::deque<std::function<void()>> tasks;
    // Set by the first refused task and reset by the next accepted one, so each run of refusals
    // logs a single warning.
    bool overflowing = false;
};

// Never destroyed: host threads may post during static teardown.
Inbox& inbox() {
    static Inbox* box = new Inbox;
    return *box;
}

// Makes a drain() called from within a task return at once, so newer tasks cannot overtake those
// still due.
thread_local bool draining = false;

}  // namespace

bool MainThreadInbox::post(std::function<void()> task) {
    if (!task) return false;
    Inbox& box = inbox();
    {
        std::lock_guard lock(box.mutex);
        if (box.tasks.size() < kMaxPending) {
            box.tasks.push_back(std::move(task));
            box.overflowing = false;
            return true;
        }
        if (std::exchange(box.overflowing, true)) return false;
    }
    logWarning("main-thread inbox: %zu tasks wait already; dropping what comes until the game takes them", kMaxPending);
    return false;
}

void MainThreadInbox::drain() {
    if (draining) return;
    std::deque<std::function<void()>> due;
    {
        Inbox& box = inbox();
        std::lock_guard lock(box.mutex);
        due.swap(box.tasks);
    }
    // Resets the flag even when a task throws.
    struct Draining {
        Draining() { draining = true; }
        ~Draining() { draining = false; }
    } scope;
    for (auto& task : due) task();
}

std::size_t MainThreadInbox::clear() {
    std::deque<std::function<void()>> dropped;
    {
        Inbox& box = inbox();
        std::lock_guard lock(box.mutex);
        dropped.swap(box.tasks);
    }
    return dropped.size();  // destroyed outside the lock: a task's captures may post
}

std::size_t MainThreadInbox::pending() {
    Inbox& box = inbox();
    std::lock_guard lock(box.mutex);
    return box.tasks.size();
}

}  // namespace stage
