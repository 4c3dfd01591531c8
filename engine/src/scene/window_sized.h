#pragma once
// Layers and scenes are the size of the design window, positioned by their
// lower-left corner, scaled and turned about their centre.

#include "stage/director/director.h"
#include "stage/scene/node.h"

namespace stage::detail {

inline void makeWindowSized(Node* n) {
    n->setIgnoreAnchorPointForPosition(true);
    n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    n->setContentSize(Director::getInstance()->getWinSize());
}

}  // namespace stage::detail
