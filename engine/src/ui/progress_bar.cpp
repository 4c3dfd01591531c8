/*
 * Builds an autoreleased bar that takes its size from its sprite, if given one, and clamps its
 * percentage: 130 is stored as 100.
 */
#include "stage/ui/progress_bar.h"

#include <algorithm>

namespace stage {

ProgressBar* ProgressBar::create(Sprite* sprite) {
    auto* bar = new ProgressBar;
    bar->autorelease();
    bar->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    bar->sprite_ = sprite;
    if (sprite) bar->setContentSize(sprite->getContentSize());
    return bar;
}

void ProgressBar::setPercentage(float p) { percentage_ = std::clamp(p, 0.0f, 100.0f); }

}  // namespace stage
