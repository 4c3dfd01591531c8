/*
 * Takes two opposite corners of the node's box to world space and compares them with the window.
 * The corners are sorted with min and max because a mirrored parent swaps them. A box that just
 * touches the edge counts as inside, a null node does not.
 */
#include "autoplay/activities/TargetInWindow.h"

#include <algorithm>

#include "stage/scene/node.h"

bool insideWindow(const stage::Node* node) {
    if (!node) return false;
    const stage::Rect box = node->getBoundingBox();
    const stage::Node* parent = node->getParent();
    const stage::Vec2 a = parent ? parent->convertToWorldSpace(box.origin) : box.origin;
    const stage::Vec2 b = parent ? parent->convertToWorldSpace({box.getMaxX(), box.getMaxY()})
                                 : stage::Vec2(box.getMaxX(), box.getMaxY());
    return std::min(a.x, b.x) >= 0 && std::min(a.y, b.y) >= 0 && std::max(a.x, b.x) <= 640 && std::max(a.y, b.y) <= 960;
}
