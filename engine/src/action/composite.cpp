// Composition: delay, sequence, spawn, repeat, repeat for ever.
//
// Children inside a sequence, spawn or repeat are driven by their progress
// (update), computed from the parent's own clock, so left-over time flows from
// one child to the next within the frame and nested callbacks fire exactly once
// and in order, whether the parent is stepped or set by an enclosing ease.
#include <algorithm>

#include "core/autoreleased.h"
#include "stage/action/actions.h"
#include "stage/scene/node.h"
#include "time_epsilon.h"

namespace stage {

using detail::autoreleased;
using detail::kTimeEpsilon;

namespace {
// Auto-released, like every clone: the composite made of them retains them.
std::vector<FiniteTimeAction*> clonesOf(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(actions.size());
    for (FiniteTimeAction* a : actions) out.push_back(a->clone());
    return out;
}

// A zero duration counts as complete, which also avoids dividing by zero.
float progressOf(float local, float duration) { return duration > 0 ? std::clamp(local / duration, 0.0f, 1.0f) : 1.0f; }
}  // namespace

// ---- the clock of sequences and repeats ----

float ClockedAction::step(float dt) {
    if (done_) return dt;
    elapsed_ += dt;
    const bool finished = elapsed_ + kTimeEpsilon >= duration_;
    seek(finished ? duration_ : elapsed_);
    // A callback run by seek() may have stopped this action and cleared target_; it then neither
    // marks itself done nor passes on left-over time.
    if (!target_ || !finished) return 0;
    done_ = true;
    return detail::leftOver(elapsed_, duration_);
}

void ClockedAction::update(float t) {
    if (target_) seek(t * duration_);
}

// ---- delay ----

DelayTime* DelayTime::create(float d) { return autoreleased(new DelayTime(std::max(0.0f, d))); }
DelayTime* DelayTime::clone() const { return create(duration_); }

// ---- sequence ----

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

// starts_ gets one entry more than actions_: durations 1, 0.5 and 2 give 0, 1, 1.5 and 3.5. The
// extra one is the end time, which seek() reads once current_ has passed the last child. Null
// entries are skipped; the rest stay retained until the destructor.
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence;
    float t = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        s->actions_.push_back(a);
        s->starts_.push_back(t);
        t += a->getDuration();
    }
    s->starts_.push_back(t);
    s->duration_ = t;
    return autoreleased(s);
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_) a->release();
}

// Children are not started here but in seek() when their turn comes, so each starts on the node as
// the earlier ones left it.
void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    current_ = 0;
    startedCount_ = 0;
}

void Sequence::seek(float t) {
    const std::size_t n = actions_.size();
    // Backwards (a bounce ease turns back): rewind the current child, step back.
    while (current_ > 0 && t + kTimeEpsilon < starts_[current_]) {
        // After the end current_ equals n and no child is current. From there, with starts 0, 1
        // and 3, seeking to 0.5 steps to child 1, rewinds it, then steps to child 0.
        if (current_ < n && current_ < startedCount_ && actions_[current_]->getDuration() > 0)
            actions_[current_]->update(0);
        --current_;
    }
    while (current_ < n) {
        FiniteTimeAction* child = actions_[current_];
        // startedCount_ does not drop when seeking back, so a child entered again keeps the state
        // of its first start.
        if (current_ >= startedCount_) {
            child->startWithTarget(target_);
            startedCount_ = current_ + 1;
        }
        const float start = starts_[current_];
        const float d = child->getDuration();
        // One call can end several children: with durations 1, 0 and 2, t = 1.5 completes the
        // first two and puts the third at 0.25.
        if (t + kTimeEpsilon >= start + d) {
            child->update(1);
            if (!target_) return;  // a callback stopped this sequence
            ++current_;
            continue;
        }
        child->update(progressOf(t - start, d));
        return;
    }
}

void Sequence::stop() {
    // Children whose turn never came have nothing to stop.
    for (std::size_t i = 0; i < startedCount_ && i < actions_.size(); ++i) actions_[i]->stop();
    startedCount_ = 0;
    FiniteTimeAction::stop();
}

Sequence* Sequence::clone() const { return create(clonesOf(actions_)); }

// Reverses the order as well as each child; one child without a reverse makes the whole result
// null.
FiniteTimeAction* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

// ---- spawn ----

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        s->actions_.push_back(a);
        s->duration_ = std::max(s->duration_, a->getDuration());
    }
    s->finished_.assign(s->actions_.size(), false);
    return autoreleased(s);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_) a->release();
}

void Spawn::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    std::fill(finished_.begin(), finished_.end(), false);
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::update(float t) {
    const float now = t * duration_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        FiniteTimeAction* a = actions_[i];
        const float d = a->getDuration();
        // Progress 1 ends every child whatever rounding did to now. With children of 1 and 3
        // seconds, t = 0.5 means 1.5 seconds: the first ends, the second is at 0.5.
        const bool ends = t >= 1 || now + kTimeEpsilon >= d;
        if (ends && finished_[i]) continue;
        a->update(ends ? 1.0f : progressOf(now, d));
        if (!target_) return;  // a callback stopped the spawn
        // Not simply set to true: when an enclosing ease moves progress back before the child's
        // end, the flag clears and the child is updated again.
        finished_[i] = ends;
    }
}

void Spawn::stop() {
    for (FiniteTimeAction* a : actions_) a->stop();
    FiniteTimeAction::stop();
}

Spawn* Spawn::clone() const { return create(clonesOf(actions_)); }

// ---- repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    auto* r = new Repeat;
    action->retain();
    r->inner_ = action;
    r->times_ = times;
    r->duration_ = action->getDuration() * float(times);
    return autoreleased(r);
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    doneCount_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

// Cycles only count forward. With a 2 second action repeated 3 times, t = 5 completes two cycles
// and puts the third at 0.5; going back to t = 3 then holds that third cycle at progress 0 instead
// of reopening the second.
void Repeat::seek(float t) {
    const float d = inner_->getDuration();
    while (doneCount_ < times_) {
        const float cycleStart = float(doneCount_) * d;
        if (t + kTimeEpsilon >= cycleStart + d) {
            inner_->update(1);
            if (!target_) return;
            inner_->stop();
            ++doneCount_;
            if (doneCount_ < times_) inner_->startWithTarget(target_);
            continue;
        }
        inner_->update(progressOf(t - cycleStart, d));
        return;
    }
}

void Repeat::stop() {
    // After the last cycle seek() has already stopped the inner action, and with zero times it was
    // never started.
    if (doneCount_ < times_) inner_->stop();
    FiniteTimeAction::stop();
}

Repeat* Repeat::clone() const {
    FiniteTimeAction* c = inner_->clone();
    return create(c, times_);
}

// ---- repeat for ever ----

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) return nullptr;
    auto* r = new RepeatForever;
    action->retain();
    r->inner_ = action;
    return autoreleased(r);
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

float RepeatForever::step(float dt) {
    if (!target_) return 0;
    // With a 0.5 second action just started and dt = 1.2, this step leaves 0.7, the next 0.2, and
    // a third cycle takes that without finishing, which ends the loop.
    float left = inner_->step(dt);
    // Left-over time starts the next cycle in the same frame; an instant (or
    // near-instant) cycle runs once per frame so the loop always ends.
    while (target_ && inner_->isDone()) {
        inner_->stop();
        inner_->startWithTarget(target_);
        // Checked after the restart, so the next frame finds a started cycle; the remaining time
        // of this frame is dropped.
        if (inner_->getDuration() <= kTimeEpsilon) break;
        left = inner_->step(left);
    }
    return 0;
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

}  // namespace stage
