#include "stage/scene/scene.h"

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

Scene* Scene::create() {
    auto* s = new Scene;
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

}  // namespace stage
