#pragma once
// The library of actions. Every create() returns an auto-released action;
// those that wrap another action (repeats, eases) return null for a null one.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "stage/action/action.h"
#include "stage/math/geometry.h"
#include "stage/core/ref.h"
#include "stage/render/texture.h"

namespace stage {

// ---- instant ----
class CallFunc : public FiniteTimeAction {
public:
    static CallFunc* create(std::function<void()> fn);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    CallFunc* clone() const override;
private:
    CallFunc() : FiniteTimeAction(0) {}
    std::function<void()> fn_;
    bool called_ = false;
};
class Show : public FiniteTimeAction {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
private:
    Show() : FiniteTimeAction(0) {}
};
class Hide : public FiniteTimeAction {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
private:
    Hide() : FiniteTimeAction(0) {}
};
class Place : public FiniteTimeAction {
public:
    static Place* create(Vec2 p);
    void update(float t) override;
    Place* clone() const override;
private:
    Place() : FiniteTimeAction(0) {}
    Vec2 pos_;
};

// ---- composition ----
class DelayTime : public FiniteTimeAction {
public:
    static DelayTime* create(float d);
    void update(float) override {}
    DelayTime* clone() const override;
private:
    explicit DelayTime(float d) : FiniteTimeAction(d) {}
};

// A composite on its own clock: being stepped and being set by an enclosing
// ease both come down to seek(seconds), so left-over time passes from one
// child to the next within the frame.
class ClockedAction : public FiniteTimeAction {
public:
    float step(float dt) override;
    void update(float t) override;
protected:
    ClockedAction() : FiniteTimeAction(0) {}
    // Brings the children to `seconds` from the start. A callback that stops
    // this action leaves its target null; seek returns at once then.
    virtual void seek(float seconds) = 0;
};

class Sequence : public ClockedAction {
public:
    // Null entries are skipped; an empty list gives an instant no-op.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    Sequence* clone() const override;
    FiniteTimeAction* reverse() const override;
    ~Sequence() override;
private:
    Sequence() = default;
    // Children passed on the way to t finish (instant ones fire once), the
    // one at t is set to its share.
    void seek(float t) override;
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<float> starts_;               // start time of each child, then the total
    std::size_t current_ = 0;
    std::size_t startedCount_ = 0;  // children [0, startedCount_) have been started
};

class Spawn : public FiniteTimeAction {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Spawn* clone() const override;
    ~Spawn() override;
private:
    Spawn() : FiniteTimeAction(0) {}
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<bool> finished_;
};

class Repeat : public ClockedAction {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    Repeat* clone() const override;
    ~Repeat() override;
private:
    Repeat() = default;
    void seek(float t) override;
    FiniteTimeAction* inner_ = nullptr;  // retained
    unsigned times_ = 1, doneCount_ = 0;
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    RepeatForever* clone() const override;
    ~RepeatForever() override;
private:
    RepeatForever() = default;
    FiniteTimeAction* inner_ = nullptr;  // retained
};

// ---- interval ----
class MoveTo : public FiniteTimeAction {
public:
    static MoveTo* create(float duration, Vec2 to);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;
protected:
    explicit MoveTo(float d) : FiniteTimeAction(d) {}
    Vec2 start_, to_;
};
class MoveBy : public FiniteTimeAction {
public:
    static MoveBy* create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    FiniteTimeAction* reverse() const override;
protected:
    explicit MoveBy(float d) : FiniteTimeAction(d) {}
    Vec2 start_, delta_, previous_;
};
class ScaleTo : public FiniteTimeAction {
public:
    static ScaleTo* create(float duration, float s);
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;
protected:
    explicit ScaleTo(float d) : FiniteTimeAction(d) {}
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};
class ScaleBy : public FiniteTimeAction {
public:
    static ScaleBy* create(float duration, float s);
    static ScaleBy* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleBy* clone() const override;
protected:
    explicit ScaleBy(float d) : FiniteTimeAction(d) {}
    float startX_ = 1, startY_ = 1, byX_ = 1, byY_ = 1;
};
class RotateTo : public FiniteTimeAction {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;
protected:
    explicit RotateTo(float d) : FiniteTimeAction(d) {}
    float start_ = 0, to_ = 0, diff_ = 0;
};
class RotateBy : public FiniteTimeAction {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
protected:
    explicit RotateBy(float d) : FiniteTimeAction(d) {}
    float start_ = 0, by_ = 0;
};
class FadeTo : public FiniteTimeAction {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;
protected:
    explicit FadeTo(float d) : FiniteTimeAction(d) {}
    std::uint8_t from_ = 255, to_ = 255;
};
// Fade to 255 / to 0.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
private:
    explicit FadeIn(float d) : FadeTo(d) {}
};
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
private:
    explicit FadeOut(float d) : FadeTo(d) {}
};
class TintTo : public FiniteTimeAction {
public:
    static TintTo* create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;
protected:
    explicit TintTo(float d) : FiniteTimeAction(d) {}
    Color3B from_, to_;
};
// Toggles visibility `blinks` times over the duration; restores the original
// visibility when it ends or is stopped.
class Blink : public FiniteTimeAction {
public:
    static Blink* create(float duration, int blinks);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Blink* clone() const override;
protected:
    explicit Blink(float d) : FiniteTimeAction(d) {}
    int blinks_ = 1;
    bool originalVisible_ = true;
    bool finished_ = false;
};
// Changes a ProgressBar's percentage.
class ProgressTo : public FiniteTimeAction {
public:
    static ProgressTo* create(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo* clone() const override;
protected:
    explicit ProgressTo(float d) : FiniteTimeAction(d) {}
    float from_ = 0, to_ = 0;
};
// Shows a list of pictures on a sprite, `delay` seconds each.
class Animate : public FiniteTimeAction {
public:
    // Pictures are looked up through the search paths; missing ones are skipped (logged).
    static Animate* create(const std::vector<std::string>& files, float delayPerFrame, unsigned loops = 1);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Animate* clone() const override;
    const std::vector<RefPtr<Texture2D>>& frames() const { return frames_; }
private:
    explicit Animate(float d) : FiniteTimeAction(d) {}
    std::vector<RefPtr<Texture2D>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    int shown_ = -1;
};

// ---- easing: wraps an action and remaps its progress ----
class EaseAction : public FiniteTimeAction {
public:
    enum class Curve { CubicIn, CubicOut, CubicInOut, ExponentialInOut, BounceInOut };
    static EaseAction* create(FiniteTimeAction* inner, Curve curve);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    EaseAction* clone() const override;
    ~EaseAction() override;
    // The curve itself: maps [0, 1] onto [0, 1] with f(0) = 0, f(1) = 1.
    static float apply(Curve curve, float t);
private:
    EaseAction() : FiniteTimeAction(0) {}
    FiniteTimeAction* inner_ = nullptr;  // retained
    Curve curve_ = Curve::CubicInOut;
};
inline EaseAction* EaseCubicActionIn(FiniteTimeAction* a) { return EaseAction::create(a, EaseAction::Curve::CubicIn); }
inline EaseAction* EaseCubicActionOut(FiniteTimeAction* a) {
    return EaseAction::create(a, EaseAction::Curve::CubicOut);
}
inline EaseAction* EaseCubicActionInOut(FiniteTimeAction* a) {
    return EaseAction::create(a, EaseAction::Curve::CubicInOut);
}
inline EaseAction* EaseExponentialInOut(FiniteTimeAction* a) {
    return EaseAction::create(a, EaseAction::Curve::ExponentialInOut);
}
inline EaseAction* EaseBounceInOut(FiniteTimeAction* a) {
    return EaseAction::create(a, EaseAction::Curve::BounceInOut);
}

}  // namespace stage
