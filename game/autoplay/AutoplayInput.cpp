/*
 * Turns taps, drags and paths into the primitive touches a driver implements. The first touch of a
 * gesture goes out at once and the rest waits in pending_ until stepGesture() feeds it out, so
 * start a new gesture only when gestureInProgress() is false.
 */
#include "autoplay/AutoplayInput.h"

#include "stage/scene/node.h"

stage::Vec2 worldCentreOf(const stage::Node* node) {
    if (!node) return stage::Vec2::ZERO;
    const stage::Rect box = node->getBoundingBox();
    const stage::Vec2 centre(box.getMidX(), box.getMidY());
    return node->getParent() ? node->getParent()->convertToWorldSpace(centre) : centre;
}

void AutoplayInput::tap(stage::Vec2 p) {
    touchDown(p);
    touchUp(p);
}

bool AutoplayInput::tapNode(const stage::Node* node) {
    if (!node || node->getBoundingBox().isEmpty()) return false;
    tap(worldCentreOf(node));
    return true;
}

void AutoplayInput::drag(stage::Vec2 from, stage::Vec2 to, int frames) {
    if (frames < 1) frames = 1;
    std::vector<stage::Vec2> points{from};
    // The last point is `to` itself, not a computed one, so float rounding cannot miss the target.
    for (int i = 1; i <= frames; ++i)
        points.push_back(i == frames ? to : from + (to - from) * (float(i) / float(frames)));
    tracePath(points);
}

void AutoplayInput::tracePath(const std::vector<stage::Vec2>& points) {
    if (points.empty()) return;
    touchDown(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) pending_.push_back({Step::Move, points[i], false});
    // The up shares a frame with the last move: three points take two frames, a move, then a move
    // and the up. A single point has no move to join, so its up takes the next frame.
    pending_.push_back({Step::Up, points.back(), points.size() > 1});
}

void AutoplayInput::stepGesture() {
    bool first = true;
    while (!pending_.empty() && (first || pending_.front().withPrevious)) {
        Pending p = pending_.front();
        pending_.pop_front();
        if (p.step == Step::Move)
            touchMove(p.at);
        else
            touchUp(p.at);
        first = false;
    }
}
