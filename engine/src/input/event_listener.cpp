/*
 * Creates listeners as autoreleased objects, so one that must outlive the next pool drain needs an
 * owner; registering it with the EventDispatcher provides that.
 */
#include "stage/input/event_listener.h"

#include "stage/scene/node.h"

namespace stage {

// Null for a fixed-priority listener and once the node is gone.
Node* EventListener::getAssociatedNode() const { return node_.get(); }

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne;
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard;
    l->autorelease();
    return l;
}

EventListenerAcceleration* EventListenerAcceleration::create(std::function<void(Acceleration*, Event*)> fn) {
    auto* l = new EventListenerAcceleration;
    l->onAcceleration = std::move(fn);
    l->autorelease();
    return l;
}

}  // namespace stage
