#pragma once
// Actions change a node over time. The action manager steps every running
// action once per frame with the frame's time.
//
// Exact timing: a finite action receives its elapsed time and reports the time
// it did not use (`step` returns the left-over), so a sequence hands that
// left-over to its next action within the same frame, and instant actions
// (callbacks) run in the frame their turn comes. A long script therefore ends
// on time to within one frame, whatever the frame length.

#include <limits>
#include <string>

#include "stage/core/ref.h"

namespace stage {

class Node;

class Action : public Ref {
public:
    // Binds the action to its target and resets its progress.
    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Advances by dt; returns the part of dt not used because the action
    // finished (0 while it still runs; for endless actions always 0).
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual Action* clone() const = 0;
    // Seconds until the action ends by itself; kEndless for one that never does.
    static constexpr float kEndless = std::numeric_limits<float>::infinity();
    virtual float timeLeft() const { return kEndless; }
    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int t) { tag_ = t; }

protected:
    Action() = default;
    Node* target_ = nullptr;  // not retained: the action manager retains the target
    int tag_ = -1;
};

// An action with a fixed duration (0 for instant actions).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    // Sets progress directly: t in [0, 1] (eases and sequences use it).
    virtual void update(float t) = 0;
    // A new action that plays this one backwards where that is defined, else null.
    virtual FiniteTimeAction* reverse() const { return nullptr; }
    float step(float dt) override;
    bool isDone() const override;
    float timeLeft() const override;
    void startWithTarget(Node* target) override;
    FiniteTimeAction* clone() const override = 0;

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration) {}
    float duration_ = 0;
    float elapsed_ = 0;
    bool done_ = false;
};

}  // namespace stage
