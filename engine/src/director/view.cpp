/*
 * Holds a window's frame and design sizes and converts points between them, flipping y on the way.
 */
#include "stage/director/view.h"

namespace stage {

View* View::create(const std::string& title) {
    auto* v = new View;
    v->title_ = title;
    v->autorelease();
    return v;
}

void View::setFrameSize(float width, float height) {
    if (width > 0 && height > 0) frame_ = Size(width, height);
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (width > 0 && height > 0) design_ = Size(width, height);
}

Vec2 View::screenToDesign(Vec2 screen) const {
    // With a scale of 2 and a design height of 960, screen y 100 becomes 960 - 50 = 910.
    return Vec2(screen.x / getScaleX(), design_.height - screen.y / getScaleY());
}

Vec2 View::designToScreen(Vec2 design) const {
    return Vec2(design.x * getScaleX(), (design_.height - design.y) * getScaleY());
}

}  // namespace stage
