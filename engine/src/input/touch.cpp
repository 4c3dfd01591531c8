/*
 * Builds a touch whose current, previous and start points all begin equal, and keeps them as
 * screen points, each converted through the Director whenever a getter is called.
 */
#include "stage/input/touch.h"

#include "stage/director/director.h"

namespace stage {

Touch* Touch::create(int id, Vec2 screenPoint) {
    auto* t = new Touch;
    t->id_ = id;
    t->screen_ = t->previousScreen_ = t->startScreen_ = screenPoint;
    t->autorelease();
    return t;
}

Vec2 Touch::getLocation() const { return Director::getInstance()->convertToGL(screen_); }
Vec2 Touch::getPreviousLocation() const { return Director::getInstance()->convertToGL(previousScreen_); }
Vec2 Touch::getStartLocation() const { return Director::getInstance()->convertToGL(startScreen_); }

}  // namespace stage
