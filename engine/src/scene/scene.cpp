/*
 * Makes scenes the size of the window: the constructor sets size and centre anchor, and init reads
 * the size again.
 */
#include "stage/scene/scene.h"

#include "core/autoreleased.h"
#include "scene/window_sized.h"
#include "stage/director/director.h"

namespace stage {

Scene::Scene() { detail::makeWindowSized(this); }

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Scene* Scene::create() { return detail::initializedAndAutoreleased(new Scene); }

}  // namespace stage
