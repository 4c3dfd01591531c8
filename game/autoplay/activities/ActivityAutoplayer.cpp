#include "autoplay/activities/ActivityAutoplayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "autoplay/SceneIdentity.h"
#include "autoplay/TouchGate.h"
#include "scenes/activities/ActivityScene.h"

namespace {

// Frames of one drag: small steps, so the scene sees the drop on the way.
constexpr int kDragFrames = 12;
// Moves across the rub area and back: one stroke is this many moves.
constexpr int kStrokeMoves = 8;

stage::Rect worldBoxOf(const stage::Node* node) {
    const stage::Rect box = node->getBoundingBox();
    const stage::Node* parent = node->getParent();
    if (!parent) return box;
    const stage::Vec2 a = parent->convertToWorldSpace(box.origin);
    const stage::Vec2 b = parent->convertToWorldSpace(stage::Vec2(box.getMaxX(), box.getMaxY()));
    return stage::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// From the target into the middle of the area, then `moves` moves to and fro
// across its inner part, drifting up and down so the whole area is covered.
std::vector<stage::Vec2> rubPath(stage::Vec2 from, const stage::Rect& area, int moves) {
    const stage::Vec2 centre(area.getMidX(), area.getMidY());
    std::vector<stage::Vec2> points{from};
    for (int i = 1; i <= kDragFrames; ++i) points.push_back(from + (centre - from) * (float(i) / float(kDragFrames)));
    const float left = area.getMinX() + area.size.width * 0.25f, right = area.getMaxX() - area.size.width * 0.25f;
    const float low = area.getMinY() + area.size.height * 0.3f, high = area.getMaxY() - area.size.height * 0.3f;
    for (int k = 0; k < moves; ++k) {
        const float along = float(k % kStrokeMoves) / float(kStrokeMoves - 1);
        const bool back = (k / kStrokeMoves) % 2 == 1;
        const float x = back ? right + (left - right) * along : left + (right - left) * along;
        const float drift = 0.5f + 0.5f * std::sin(float(k) * 0.05f);
        points.emplace_back(x, low + (high - low) * drift);
    }
    return points;
}

}  // namespace

void ActivityAutoplayer::onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) {
    auto* scene = dynamic_cast<ActivityScene*>(layer);
    if (!scene) {
        fail("the layer " + classNameOf(layer) + " is not an activity scene");
        return;
    }
    if (visit_.step(layer, input, sceneTime)) return;
    if (visit_.failure()) {
        fail(visit_.failure());
        return;
    }
    // Nothing is ready while a sequence runs, nor once the activity is done.
    stage::Node* target = scene->nextTarget();
    if (!target || !sceneTakesTouches(layer) || !touch_.due(sceneTime)) return;

    if (const stage::Node* area = scene->rubAreaFor(target)) {
        const int moves = slipRub_ ? kSlipRubMoves : kRubMoves;
        slipRub_ = false;
        input.tracePath(rubPath(worldCentreOf(target), worldBoxOf(area), moves));
        return;
    }
    if (const stage::Node* drop = scene->dropTargetFor(target)) {
        const stage::Vec2 from = worldCentreOf(target), to = worldCentreOf(drop);
        // A slip lets go halfway, short of the target.
        input.drag(from, slipDrag_ ? from + (to - from) * 0.5f : to, kDragFrames);
        slipDrag_ = false;
        return;
    }
    if (!input.tapNode(target)) fail("the ready target \"" + target->getName() + "\" has an empty box");
}
