/*
 * Creates the swallowing listener and adds it to or removes it from the Director's event
 * dispatcher. The listener's own isRegistered() is the only state consulted, so repeated calls
 * change nothing.
 */
#include "ui/own_touch_listener.h"

#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"
#include "stage/scene/node.h"

namespace stage::ui {

RefPtr<EventListenerTouchOneByOne> makeOwnTouchListener() {
    RefPtr<EventListenerTouchOneByOne> listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    return listener;
}

void listenFor(EventListenerTouchOneByOne* listener, Node* node) {
    if (!listener->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
}

void stopListening(EventListenerTouchOneByOne* listener) {
    if (listener && listener->isRegistered())
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
}

// Starts at the node itself and climbs. A null node skips the loop and counts as visible.
bool visibleUpTheTree(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

}  // namespace stage::ui
