#pragma once
// Per-frame work: scheduled functions and running actions, plus the queue of
// tasks that worker threads post for the main thread.
//
// The functions and actions of a node that is not in a running tree are
// paused until it is back. Whatever is added during an update first runs in
// the next one; whatever is removed during one never runs again.

#include <functional>
#include <memory>
#include <string>

namespace stage {

class Action;
class Node;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();

    // Calls fn(elapsed) every `interval` seconds; 0 = once per frame. When a
    // frame is longer than the interval the function runs as often as the
    // interval fits into the elapsed time (left-over carries to the next frame).
    // `owner` is retained while scheduled; same owner + key replaces.
    void schedule(std::function<void(float)> fn, Node* owner, float interval, const std::string& key);
    void unschedule(const std::string& key, Node* owner);
    void unscheduleAllForTarget(Node* owner);
    bool isScheduled(const std::string& key, Node* owner) const;

    // Actions (the node retains nothing; the manager retains node and action).
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(Node* target) const;
    // Seconds until the last running action that ends by itself has ended;
    // endless actions and those of nodes outside a running tree (paused) do
    // not count. 0 when there is none.
    float longestTimeLeft() const;

    // Thread-safe: runs fn on the main thread at the start of the next frame.
    void performFunctionInMainThread(std::function<void()> fn);

    // One frame: posted tasks, scheduled functions, then actions.
    void update(float dt);

    // Drops every function, action and pending task (engine shut-down).
    void clear();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace stage
