// Easing: remaps the progress of the wrapped action.
#include <cmath>

#include "core/autoreleased.h"
#include "stage/action/actions.h"

namespace stage {

namespace {
// Four parabolas of equal curvature: 7.5625 is 2.75 squared, so the first arc reaches 1 at t =
// 1/2.75. Each later arc moves t to its own low point and dips less, to 0.75, 0.9375 and 0.984375.
// At t = 1 the last one gives 0.015625 + 0.984375 = 1.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
}  // namespace

float EaseAction::apply(Curve curve, float t) {
    // Keeps both ends exact: the exponential formula alone would start at 1/2048 and end that much
    // short of 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (curve) {
        case Curve::CubicIn:
            return t * t * t;
        case Curve::CubicOut: {
            const float u = t - 1;
            return u * u * u + 1;
        }
        case Curve::CubicInOut: {
            if (t < 0.5f) return 4 * t * t * t;
            const float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        case Curve::ExponentialInOut:
            return t < 0.5f ? 0.5f * std::pow(2.0f, 10 * (2 * t - 1)) : 0.5f * (2 - std::pow(2.0f, -10 * (2 * t - 1)));
        case Curve::BounceInOut:
            // The first half is the bounce mirrored: t = 0.25 gives (1 - bounceOut(0.5)) / 2 = (1
            // - 0.765625) / 2, about 0.117.
            return t < 0.5f ? (1 - bounceOut(1 - 2 * t)) * 0.5f : bounceOut(2 * t - 1) * 0.5f + 0.5f;
    }
    return t;
}

EaseAction* EaseAction::create(FiniteTimeAction* inner, Curve curve) {
    if (!inner) return nullptr;
    auto* e = new EaseAction;
    // Balanced by the release in the destructor.
    inner->retain();
    e->inner_ = inner;
    e->curve_ = curve;
    e->duration_ = inner->getDuration();
    return detail::autoreleased(e);
}

EaseAction::~EaseAction() {
    if (inner_) inner_->release();
}

void EaseAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::update(float t) {
    if (target_) inner_->update(apply(curve_, t));
}

void EaseAction::stop() {
    inner_->stop();
    FiniteTimeAction::stop();
}

// The inner action is cloned too, because it keeps the state of its own run.
EaseAction* EaseAction::clone() const { return create(inner_->clone(), curve_); }

}  // namespace stage
