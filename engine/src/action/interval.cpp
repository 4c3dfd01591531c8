// Actions that change one property of the target over their duration.
#include <cmath>

#include "core/autoreleased.h"
#include "stage/action/actions.h"
#include "stage/scene/node.h"
#include "stage/ui/progress_bar.h"

namespace stage {

using detail::autoreleased;

namespace {
// Exact at both ends, so a finished action leaves the target exactly at its goal.
float lerp(float from, float to, float t) { return t <= 0 ? from : t >= 1 ? to : from + (to - from) * t; }

// Rounds to the nearest value instead of cutting off: from 0 to 255 at t = 0.5 is 127.5 and gives
// 128. Because lerp() holds t within 0..1, the result stays between the two bytes and the cast
// loses nothing.
std::uint8_t lerpByte(std::uint8_t from, std::uint8_t to, float t) {
    return std::uint8_t(std::lround(lerp(float(from), float(to), t)));
}
}  // namespace

// ---- move ----

MoveTo* MoveTo::create(float duration, Vec2 to) {
    auto* a = new MoveTo(duration);
    a->to_ = to;
    return autoreleased(a);
}
void MoveTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Read at the start, not in create(), so the move begins wherever the target stands by then.
    start_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (target_) target_->setPosition(Vec2(lerp(start_.x, to_.x, t), lerp(start_.y, to_.y, t)));
}
MoveTo* MoveTo::clone() const { return create(duration_, to_); }

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    auto* a = new MoveBy(duration);
    a->delta_ = delta;
    return autoreleased(a);
}
void MoveBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Both begin equal, so the first update() sees no foreign movement.
    start_ = previous_ = target->getPosition();
}
void MoveBy::update(float t) {
    if (!target_) return;
    // Moves made meanwhile by others (another action, the game) are kept: relative moves stack.
    const Vec2 now = target_->getPosition();
    // Shifts the origin by whatever moved the target since the last update. With a delta of 100
    // from 0, t = 0.5 sets 50; if the game then moves the target to 60, the origin becomes 10 and
    // t = 0.75 sets 85.
    start_ += now - previous_;
    const Vec2 p = start_ + delta_ * t;
    target_->setPosition(p);
    // Must hold the position just set, or the next update would take this action's own step for a
    // foreign one.
    previous_ = p;
}
MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
// Goes back by the same distance from wherever the target is when the reverse starts, not to a
// remembered position.
FiniteTimeAction* MoveBy::reverse() const { return create(duration_, -delta_); }

// ---- scale ----

ScaleTo* ScaleTo::create(float duration, float s) { return create(duration, s, s); }
ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = new ScaleTo(duration);
    a->endX_ = sx;
    a->endY_ = sy;
    return autoreleased(a);
}
void ScaleTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (target_) target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}
ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::create(float duration, float s) { return create(duration, s, s); }
ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    auto* a = new ScaleBy(duration);
    a->byX_ = sx;
    a->byY_ = sy;
    return autoreleased(a);
}
void ScaleBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleBy::update(float t) {
    // The factors apply to the scale found at the start: from 2 with factor 1.5 the goal is 3, and
    // t = 0.5 gives 2.5. Unlike MoveBy, this overwrites scale changes made by others during the
    // run.
    if (target_) target_->setScale(lerp(startX_, startX_ * byX_, t), lerp(startY_, startY_ * byY_, t));
}
ScaleBy* ScaleBy::clone() const { return create(duration_, byX_, byY_); }

// ---- rotate ----

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo(duration);
    a->to_ = degrees;
    return autoreleased(a);
}
void RotateTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // The short way round.
    start_ = std::fmod(target->getRotation(), 360.0f);
    // From 350 to 10 the difference is -340, corrected to 20, so the node turns on to 370 instead
    // of back through 180. fmod keeps the sign and leaves start_ strictly between -360 and 360, so
    // one correction is enough for goals from -180 to 180. A difference of exactly 180 either way
    // is left as it is.
    diff_ = to_ - start_;
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}
void RotateTo::update(float t) {
    // Ends on start_ + diff_, which can differ from to_ by a full turn (370 for a goal of 10).
    // Writing to_ itself would change the node's rotation value by 360 in the last step. Progress
    // past 1 does not turn it further.
    if (target_) target_->setRotation(t >= 1 ? start_ + diff_ : start_ + diff_ * t);
}
RotateTo* RotateTo::clone() const { return create(duration_, to_); }

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy(duration);
    a->by_ = degrees;
    return autoreleased(a);
}
void RotateBy::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    // No short way here: the angle is taken literally, so 720 makes two full turns and a negative
    // value turns the other way.
    if (target_) target_->setRotation(lerp(start_, start_ + by_, t));
}
RotateBy* RotateBy::clone() const { return create(duration_, by_); }

// ---- fade and tint ----

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    auto* a = new FadeTo(duration);
    a->to_ = opacity;
    return autoreleased(a);
}
void FadeTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    from_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}
FadeTo* FadeTo::clone() const { return create(duration_, to_); }

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn(duration);
    // The goal is fixed at full opacity, so clone() has only the duration to pass on.
    a->to_ = 255;
    return autoreleased(a);
}
FadeIn* FadeIn::clone() const { return create(duration_); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut(duration);
    a->to_ = 0;
    return autoreleased(a);
}
FadeOut* FadeOut::clone() const { return create(duration_); }

TintTo* TintTo::create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto* a = new TintTo(duration);
    a->to_ = Color3B{r, g, b};
    return autoreleased(a);
}
void TintTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    from_ = target->getColor();
}
void TintTo::update(float t) {
    // Each channel is interpolated and rounded on its own; all three meet their goals exactly at t
    // = 1.
    if (target_)
        target_->setColor(
            Color3B{lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
}
TintTo* TintTo::clone() const { return create(duration_, to_.r, to_.g, to_.b); }

// ---- blink ----

Blink* Blink::create(float duration, int blinks) {
    auto* a = new Blink(duration);
    // At least one, because update() divides by this count.
    a->blinks_ = blinks < 1 ? 1 : blinks;
    return autoreleased(a);
}
void Blink::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // The state to return to. A target that starts hidden therefore flashes visible and ends
    // hidden again.
    originalVisible_ = target->isVisible();
    finished_ = false;
}
void Blink::update(float t) {
    if (!target_ || finished_) return;
    // The last update restores the visibility and closes the run. Later updates and stop() then
    // leave it alone, so a change made after the end is not undone.
    if (t >= 1) {
        target_->setVisible(originalVisible_);
        finished_ = true;
        return;
    }
    // Each of the `blinks` slices: first half toggled, second half as it was.
    const float slice = 1.0f / float(blinks_);
    // The position within the current slice. With 2 blinks a slice is 0.5: t = 0.6 leaves 0.1, in
    // the toggled half, and t = 0.8 leaves 0.3, past the middle at 0.25, so the original state
    // shows.
    const float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2 ? originalVisible_ : !originalVisible_);
}
void Blink::stop() {
    // Stopped halfway, the target could be left in its toggled state. This needs target_, so the
    // base class's stop() comes last.
    if (target_ && !finished_) target_->setVisible(originalVisible_);
    finished_ = true;
    FiniteTimeAction::stop();
}
Blink* Blink::clone() const { return create(duration_, blinks_); }

// ---- progress ----

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* a = new ProgressTo(duration);
    a->to_ = percent;
    return autoreleased(a);
}
void ProgressTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // On a target that is not a ProgressBar the action still runs for its time but changes
    // nothing.
    auto* bar = dynamic_cast<ProgressBar*>(target);
    from_ = bar ? bar->getPercentage() : 0;
}
void ProgressTo::update(float t) {
    // The cast also yields null for a null target_, so no separate check is needed.
    if (auto* bar = dynamic_cast<ProgressBar*>(target_)) bar->setPercentage(lerp(from_, to_, t));
}
ProgressTo* ProgressTo::clone() const { return create(duration_, to_); }

}  // namespace stage
