// The scheduler: posted main-thread tasks, scheduled functions and the action
// manager.
//
// Both registries are flat vectors walked by index. Entries added during an
// update are appended and first run on the next frame; entries removed during
// an update are only marked, and swept (released) after the walk, so a
// callback may stop anything, itself included, without invalidating the walk
// or freeing what is still executing.
#include "stage/core/scheduler.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "stage/action/action.h"
#include "stage/scene/node.h"

namespace stage {

namespace {

struct Timer {
    std::function<void(float)> fn;
    Node* owner = nullptr;  // retained (may be null)
    double interval = 0;
    double pending = 0;  // time accumulated towards the next call
    std::string key;
    bool alive = true;
};

struct ActionSlot {
    Action* action;  // retained
    bool alive;
    // The update during which it was added (0: outside an update); such an
    // action takes its first step in the next frame, wherever its target stands.
    std::uint64_t born = 0;
};

struct TargetEntry {
    Node* target = nullptr;  // retained while it has actions
    std::vector<ActionSlot> actions;
    std::size_t liveCount = 0;
};

// Releases collected during a sweep run after the registries are consistent
// again: a destructor may call back into the scheduler.
struct DeferredRelease {
    std::vector<Ref*> objects;
    ~DeferredRelease() {
        for (Ref* r : objects) r->release();
    }
};

}  // namespace

struct Scheduler::Impl {
    std::vector<std::unique_ptr<Timer>> timers;
    bool timersDirty = false;

    std::vector<TargetEntry*> targets;
    std::unordered_map<Node*, TargetEntry*> byTarget;
    bool actionsDirty = false;
    bool updating = false;
    std::uint64_t updateSerial = 0;  // counts updates; actions added during one wait for the next

    std::mutex postedMutex;
    std::vector<std::function<void()>> posted;
    std::vector<std::function<void()>> running;

    Timer* findTimer(const std::string& key, Node* owner) const {
        for (const auto& t : timers)
            if (t->alive && t->owner == owner && t->key == key) return t.get();
        return nullptr;
    }

    void killTimer(Timer* t) {
        t->alive = false;
        timersDirty = true;
    }

    TargetEntry* entryFor(Node* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second;
    }

    // Marks one slot removed; the action has been stopped by the caller.
    void killSlot(TargetEntry* e, ActionSlot& slot) {
        slot.alive = false;
        --e->liveCount;
        actionsDirty = true;
    }

    void sweepTimers(DeferredRelease& out) {
        if (!timersDirty) return;
        timersDirty = false;
        auto keep = std::stable_partition(timers.begin(), timers.end(), [](const auto& t) { return t->alive; });
        for (auto it = keep; it != timers.end(); ++it)
            if ((*it)->owner) out.objects.push_back((*it)->owner);
        // The functions themselves are destroyed after the releases are queued;
        // destroying a closure runs no engine code of ours.
        timers.erase(keep, timers.end());
    }

    // Removals outside an update are swept at once; during one, after the walk.
    void sweepTimersUnlessUpdating() {
        if (updating) return;
        DeferredRelease out;
        sweepTimers(out);
    }
    void sweepActionsUnlessUpdating() {
        if (updating) return;
        DeferredRelease out;
        sweepActions(out);
    }

    void sweepActions(DeferredRelease& out) {
        if (!actionsDirty) return;
        actionsDirty = false;
        std::size_t w = 0;
        for (TargetEntry* e : targets) {
            if (e->actions.size() != e->liveCount) {
                std::size_t k = 0;
                for (ActionSlot& s : e->actions) {
                    if (s.alive)
                        e->actions[k++] = s;
                    else
                        out.objects.push_back(s.action);
                }
                e->actions.resize(k);
            }
            if (e->liveCount == 0) {
                byTarget.erase(e->target);
                out.objects.push_back(e->target);
                delete e;
                continue;
            }
            targets[w++] = e;
        }
        targets.resize(w);
    }
};

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}

Scheduler::~Scheduler() { clear(); }

// ---- scheduled functions ----

void Scheduler::schedule(std::function<void(float)> fn, Node* owner, float interval, const std::string& key) {
    if (!fn) return;
    if (Timer* old = impl_->findTimer(key, owner)) impl_->killTimer(old);
    auto t = std::make_unique<Timer>();
    t->fn = std::move(fn);
    t->owner = owner;
    t->interval = interval > 0 ? interval : 0;
    t->key = key;
    if (owner) owner->retain();
    impl_->timers.push_back(std::move(t));
    impl_->sweepTimersUnlessUpdating();
}

void Scheduler::unschedule(const std::string& key, Node* owner) {
    if (Timer* t = impl_->findTimer(key, owner)) impl_->killTimer(t);
    impl_->sweepTimersUnlessUpdating();
}

void Scheduler::unscheduleAllForTarget(Node* owner) {
    if (!owner) return;
    for (const auto& t : impl_->timers)
        if (t->alive && t->owner == owner) impl_->killTimer(t.get());
    impl_->sweepTimersUnlessUpdating();
}

bool Scheduler::isScheduled(const std::string& key, Node* owner) const {
    return impl_->findTimer(key, owner) != nullptr;
}

// ---- actions ----

void Scheduler::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    TargetEntry* e = impl_->entryFor(target);
    if (!e) {
        e = new TargetEntry;
        e->target = target;
        target->retain();
        impl_->targets.push_back(e);
        impl_->byTarget.emplace(target, e);
    }
    action->retain();
    e->actions.push_back(ActionSlot{action, true, impl_->updating ? impl_->updateSerial : 0});
    ++e->liveCount;
    action->startWithTarget(target);
}

void Scheduler::removeAction(Action* action) {
    if (!action) return;
    TargetEntry* e = impl_->entryFor(action->getTarget());
    if (!e) return;
    for (ActionSlot& s : e->actions) {
        if (s.alive && s.action == action) {
            impl_->killSlot(e, s);
            action->stop();
            break;
        }
    }
    impl_->sweepActionsUnlessUpdating();
}

void Scheduler::removeAllActionsFromTarget(Node* target) {
    TargetEntry* e = impl_->entryFor(target);
    if (!e) return;
    // Index walk: a stop() (a blink restoring visibility) may add actions.
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        if (!e->actions[i].alive) continue;
        Action* a = e->actions[i].action;
        impl_->killSlot(e, e->actions[i]);
        a->stop();
    }
    impl_->sweepActionsUnlessUpdating();
}

void Scheduler::removeActionByTag(int tag, Node* target) {
    if (Action* a = getActionByTag(tag, target)) removeAction(a);
}

Action* Scheduler::getActionByTag(int tag, Node* target) const {
    TargetEntry* e = impl_->entryFor(target);
    if (!e) return nullptr;
    for (const ActionSlot& s : e->actions)
        if (s.alive && s.action->getTag() == tag) return s.action;
    return nullptr;
}

std::size_t Scheduler::getNumberOfRunningActionsInTarget(Node* target) const {
    TargetEntry* e = impl_->entryFor(target);
    return e ? e->liveCount : 0;
}

float Scheduler::longestTimeLeft() const {
    float longest = 0;
    for (const TargetEntry* e : impl_->targets) {
        if (e->liveCount == 0 || !e->target->isRunning()) continue;
        for (const ActionSlot& s : e->actions) {
            if (!s.alive) continue;
            const float left = s.action->timeLeft();
            if (left != Action::kEndless) longest = std::max(longest, left);
        }
    }
    return longest;
}

// ---- main-thread tasks ----

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard lock(impl_->postedMutex);
    impl_->posted.push_back(std::move(fn));
}

// ---- the frame ----

void Scheduler::update(float dt) {
    Impl& m = *impl_;
    {
        std::lock_guard lock(m.postedMutex);
        m.running.swap(m.posted);
    }
    for (auto& fn : m.running) fn();
    m.running.clear();

    m.updating = true;
    ++m.updateSerial;

    // Scheduled functions. A function runs as often as its interval fits into
    // the time accumulated; owners that are not in a running tree are paused.
    const std::size_t timerCount = m.timers.size();
    for (std::size_t i = 0; i < timerCount; ++i) {
        Timer* t = m.timers[i].get();
        if (!t->alive || (t->owner && !t->owner->isRunning())) continue;
        if (t->interval <= 0) {
            t->fn(dt);
            continue;
        }
        t->pending += dt;
        // Slack of a microsecond: ten 0.01 s calls fit into three frames of 1/30 s.
        while (t->alive && t->pending + 1e-6 >= t->interval) {
            t->pending -= t->interval;
            t->fn(float(t->interval));
        }
    }

    // Actions, target by target in order of arrival.
    const std::size_t targetCount = m.targets.size();
    for (std::size_t i = 0; i < targetCount; ++i) {
        TargetEntry* e = m.targets[i];
        if (e->liveCount == 0 || !e->target->isRunning()) continue;
        const std::size_t n = e->actions.size();
        for (std::size_t j = 0; j < n; ++j) {
            if (!e->actions[j].alive || e->actions[j].born == m.updateSerial) continue;
            Action* a = e->actions[j].action;
            a->step(dt);
            // The slot vector may have grown (reallocated) during the step: index again.
            ActionSlot& slot = e->actions[j];
            if (slot.alive && a->isDone()) {
                m.killSlot(e, slot);
                a->stop();
            }
        }
    }

    m.updating = false;
    DeferredRelease out;
    m.sweepTimers(out);
    m.sweepActions(out);
}

void Scheduler::clear() {
    Impl& m = *impl_;
    DeferredRelease out;
    for (auto& t : m.timers)
        if (t->owner) out.objects.push_back(t->owner);
    m.timers.clear();
    for (TargetEntry* e : m.targets) {
        for (ActionSlot& s : e->actions) out.objects.push_back(s.action);
        out.objects.push_back(e->target);
        delete e;
    }
    m.targets.clear();
    m.byTarget.clear();
    m.actionsDirty = m.timersDirty = false;
    std::lock_guard lock(m.postedMutex);
    m.posted.clear();
}

}  // namespace stage
