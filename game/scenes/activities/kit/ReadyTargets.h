#pragma once
// Which of an activity's targets (tools, buttons, items, areas) may be used
// now. A target is one of the scene's own numbers, with its node, how the
// node shakes while it is ready (Animations::shakeNodeEase) and where it is
// dragged to, if it is dragged. The ready target shakes until it is used.
//
// Targets belong to sequences (0 unless said): within a sequence exactly one
// target is ready at a time, so making one ready takes readiness from the
// one before; independent sequences (hair colouring's two sides) each have
// their own. A hinted target may be used whether it is ready or not: being
// ready only makes it shake and points the player at it (back hair styling).
// The skeleton derives nextTarget() from the first ready target that is not
// held (HeldItem).

#include <vector>

#include "stage/core/ref.h"
#include "stage/math/geometry.h"

namespace stage {
class Action;
class Node;
class Touch;
}  // namespace stage

class ActivityScene;

class ReadyTargets {
public:
    struct Shake {
        float dx = 0, dy = 0, duration = 0;  // a duration of 0: it does not shake
    };
    // How a touch is tested against the target's box, which is in its parent's
    // space: the touch converted into that space, or the design point as it is.
    enum class Hit { InParentSpace, DesignPoint };

    struct Target {
        stage::Node* node = nullptr;
        Shake shake = {};
        stage::Node* drop = nullptr;  // where it is dragged to; null for a tap
        int sequence = 0;
        bool hinted = false;  // may be used whether ready or not
        Hit hit = Hit::InParentSpace;
    };

    explicit ReadyTargets(ActivityScene& scene) : scene_(scene) {}
    ReadyTargets(const ReadyTargets&) = delete;
    ReadyTargets& operator=(const ReadyTargets&) = delete;

    // Target `id` (0, 1, … as the scene numbers them), not ready. At creation, once the nodes are found.
    void add(int id, const Target& target);

    // `id` becomes ready and shakes; the target of its sequence that was ready no longer is.
    void makeReady(int id);
    // `id` has been used: no longer ready, and it stops shaking.
    void use(int id);
    // Its shake stops (a tool taken in hand) or starts again (a coin back home), readiness unchanged.
    void stopShaking(int id);
    void shake(int id);

    bool isReady(int id) const;
    // Ready, or hinted.
    bool accepts(int id) const;
    // The lowest ready id other than `skip`; -1 when none.
    int firstReady(int skip = -1) const;
    // The lowest id other than `skip` that accepts the touch and whose box holds it; -1 when none.
    int touched(stage::Touch* touch, int skip = -1) const;

    stage::Node* node(int id) const;
    // Where the target showing `node` is dragged to (the ready one first); null for a tap.
    stage::Node* dropFor(const stage::Node* node) const;

private:
    struct Entry {
        bool declared = false;
        Target target;
        stage::RefPtr<stage::Node> node, drop;  // kept while the scene lives
        bool ready = false;
        stage::RefPtr<stage::Action> shaking;
    };
    const Entry* entry(int id) const;
    Entry* entry(int id);

    ActivityScene& scene_;
    std::vector<Entry> entries_;
};
