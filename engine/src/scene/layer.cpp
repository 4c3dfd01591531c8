#include "stage/scene/layer.h"

#include "core/autoreleased.h"
#include "stage/director/director.h"

namespace stage {

namespace {
// Shared by layers and scenes: the design window, corner-positioned, centre pivot.
void makeWindowSized(Node* n) {
    n->setIgnoreAnchorPointForPosition(true);
    n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    n->setContentSize(Director::getInstance()->getWinSize());
}
}  // namespace

Layer::Layer() { makeWindowSized(this); }

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer* Layer::create() { return detail::initializedAndAutoreleased(new Layer); }

LayerColor* LayerColor::create(Color4B color) {
    LayerColor* l = detail::initializedAndAutoreleased(new LayerColor);
    if (!l) return nullptr;
    l->setColor(Color3B{color.r, color.g, color.b});
    l->setOpacity(color.a);
    return l;
}

}  // namespace stage
