/*
 * Advances a rub by stepping the opacity of its overlays, which is the only record of progress.
 * rub() checks contact and limit, writes the stepped value to every overlay, then compares it with
 * the threshold to tell the caller the outcome.
 */
#include "scenes/activities/kit/RubbingCounter.h"

#include <algorithm>
#include <utility>

RubbingCounter::RubbingCounter(Rule rule, std::vector<stage::RefPtr<stage::Node>> overlays,
                               std::vector<stage::RefPtr<stage::Node>> lowered)
    : rule_(rule), overlays_(std::move(overlays)), lowered_(std::move(lowered)) {
    // A missing node (an optional one the pack lacks) takes no part.
    auto drop = [](std::vector<stage::RefPtr<stage::Node>>& nodes) {
        std::erase_if(nodes, [](const stage::RefPtr<stage::Node>& n) { return !n; });
    };
    drop(overlays_);
    drop(lowered_);
}

int RubbingCounter::value() const { return overlays_.empty() ? -1 : int(overlays_.front()->getOpacity()); }

bool RubbingCounter::canCount() const {
    if (overlays_.empty()) return false;
    const int v = value();
    return rule_.step > 0 ? v < rule_.limit : v > rule_.limit;
}

RubbingCounter::Move RubbingCounter::rub(bool inContact) {
    if (!inContact || !canCount()) return Move::Ignored;
    // The clamp keeps the value in the range that the 8-bit cast in write can hold.
    const int v = std::clamp(value() + rule_.step, 0, 255);
    write(overlays_, v);
    if (!lowered_.empty()) write(lowered_, std::max(int(lowered_.front()->getOpacity()) - 1, 0));

    const bool done = rule_.step > 0 ? v > rule_.threshold : v < rule_.threshold;
    if (!done) return Move::Counted;
    // With kRubIn, 246 settles at 255, the limit, so later moves are Ignored. With kRubOut, 14 is
    // still above the limit 0, so another move in contact returns Done again.
    if (rule_.settle) write(overlays_, std::clamp(*rule_.settle, 0, 255));
    write(lowered_, 0);
    return Move::Done;
}

void RubbingCounter::write(const std::vector<stage::RefPtr<stage::Node>>& nodes, int opacity) const {
    for (const stage::RefPtr<stage::Node>& node : nodes) node->setOpacity(std::uint8_t(opacity));
}
