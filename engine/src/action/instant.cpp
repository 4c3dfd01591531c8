// Instant actions: callbacks and one-shot property changes.
#include "core/autoreleased.h"
#include "stage/action/actions.h"
#include "stage/scene/node.h"

namespace stage {

using detail::autoreleased;

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc;
    a->fn_ = std::move(fn);
    return autoreleased(a);
}

void CallFunc::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Arms the callback again, so an action that is started anew calls it anew.
    called_ = false;
}

void CallFunc::update(float) {
    // Fires once per start, however often an enclosing ease or spawn sets its progress.
    if (called_) return;
    // Set before the call, so a callback that leads back into update() does not run twice.
    called_ = true;
    if (fn_) fn_();
}

// Copies the function object with its captures; the copy has its own `called_` flag.
CallFunc* CallFunc::clone() const { return create(fn_); }

Show* Show::create() { return autoreleased(new Show); }
void Show::update(float) {
    // The progress is ignored: the first update shows the target, even at progress 0, and further
    // ones change nothing more.
    if (target_) target_->setVisible(true);
}
Show* Show::clone() const { return create(); }

Hide* Hide::create() { return autoreleased(new Hide); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const { return create(); }

Place* Place::create(Vec2 p) {
    auto* a = new Place;
    a->pos_ = p;
    return autoreleased(a);
}
void Place::update(float) {
    if (target_) target_->setPosition(pos_);
}
Place* Place::clone() const { return create(pos_); }

}  // namespace stage
