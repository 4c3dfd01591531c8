/*
 * Makes layers the size of the window, and coloured layers on top of them.
 */
#include "stage/scene/layer.h"

#include "core/autoreleased.h"
#include "scene/window_sized.h"
#include "stage/director/director.h"

namespace stage {

Layer::Layer() { detail::makeWindowSized(this); }

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer* Layer::create() { return detail::initializedAndAutoreleased(new Layer); }

LayerColor* LayerColor::create(Color4B color) {
    LayerColor* l = detail::initializedAndAutoreleased(new LayerColor);
    if (!l) return nullptr;
    l->setColor(Color3B{color.r, color.g, color.b});
    // Alpha becomes the node's opacity, so parents' opacity scales it in the cascade.
    l->setOpacity(color.a);
    return l;
}

}  // namespace stage
