#pragma once
// Delivers touches, keys and accelerations to listeners.
//
// Order: fixed-priority listeners with priority < 0 (ascending), then
// scene-graph listeners from the node drawn last to the node drawn first, then
// fixed-priority listeners with priority >= 0 (ascending). Scene-graph
// listeners only hear events while their node is in the running scene.
// Registering or removing listeners (all of them too) from inside a handler is
// safe: the dispatch in progress skips listeners removed meanwhile and does
// not deliver to listeners added meanwhile.

#include <memory>
#include <vector>

#include "stage/input/event_listener.h"

namespace stage {

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForNode(Node* node);
    // Removes every listener registered at this moment.
    void removeAllEventListeners();
    // The same, handing the listeners over: a caller whose next step fails
    // (a scene that cannot be made) gives them back with restoreEventListeners.
    std::vector<RefPtr<EventListener>> takeAllEventListeners();
    // Registers `listeners` again as they were (same node or priority, same
    // order among themselves), after those registered meanwhile. Listeners
    // registered already, or whose node has gone, are left out.
    void restoreEventListeners(const std::vector<RefPtr<EventListener>>& listeners);
    std::size_t listenerCount() const;
    // Whether a touch beginning now would be offered to a listener: touches
    // are on (no fade) and an enabled touch listener is registered with a
    // fixed priority or with a node in the running scene.
    bool hearsTouches() const;

    // The director turns touches off for a fade; turning them off also forgets
    // which listeners claimed the touches in progress.
    void setTouchesEnabled(bool on);
    bool areTouchesEnabled() const;

    // Delivery to the listeners, refused during a fade. The platform's input
    // comes in through PlatformInput (input/platform_input.h), which calls these.
    void dispatchTouchBegan(Touch* touch);
    void dispatchTouchMoved(Touch* touch);
    void dispatchTouchEnded(Touch* touch);
    void dispatchTouchCancelled(Touch* touch);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);
    void dispatchAcceleration(const Acceleration& acc);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Accelerometer switch (the platform reads it; headless runs ignore it).
struct Device {
    static void setAccelerometerEnabled(bool on);
    static bool isAccelerometerEnabled();
};

}  // namespace stage
