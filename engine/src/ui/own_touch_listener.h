#pragma once
// Buttons and menus take their touches through a listener of their own: a
// swallowing one-touch listener under the control's scene-graph priority,
// registered while the control is in the running scene.

#include "stage/core/ref.h"
#include "stage/input/event_listener.h"

namespace stage {
class Node;
}

namespace stage::ui {

RefPtr<EventListenerTouchOneByOne> makeOwnTouchListener();
// Registers `listener` for `node` unless it is registered already.
void listenFor(EventListenerTouchOneByOne* listener, Node* node);
// Unregisters `listener` if it is registered (null: nothing to do).
void stopListening(EventListenerTouchOneByOne* listener);

// The node and every ancestor are visible.
bool visibleUpTheTree(const Node* node);

}  // namespace stage::ui
