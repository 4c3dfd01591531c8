/*
 * Keeps the clock of timed actions: each step adds dt, passes the elapsed share of the duration to
 * update(), and returns whatever time lies beyond the end.
 */
#include "stage/action/action.h"

#include <algorithm>

#include "time_epsilon.h"

namespace stage {

void Action::startWithTarget(Node* target) { target_ = target; }

void Action::stop() { target_ = nullptr; }

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

float FiniteTimeAction::step(float dt) {
    if (done_) return dt;
    elapsed_ += dt;
    // A zero duration ends here, so the division below never sees it.
    if (elapsed_ + detail::kTimeEpsilon >= duration_) {
        update(1);
        done_ = true;
        return detail::leftOver(elapsed_, duration_);
    }
    update(elapsed_ / duration_);
    return 0;
}

bool FiniteTimeAction::isDone() const { return done_; }

float FiniteTimeAction::timeLeft() const { return done_ ? 0.0f : std::max(0.0f, duration_ - elapsed_); }

}  // namespace stage
