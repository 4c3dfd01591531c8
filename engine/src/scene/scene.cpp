#include "stage/scene/scene.h"

#include "core/autoreleased.h"
#include "stage/director/director.h"

namespace stage {

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Scene* Scene::create() { return detail::initializedAndAutoreleased(new Scene); }

}  // namespace stage
