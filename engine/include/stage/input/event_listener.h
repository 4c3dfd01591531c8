#pragma once
// Listeners. Touch listeners are one-touch-at-a-time: onTouchBegan returns
// whether the listener claims the touch; moved/ended/cancelled then go only to
// the claimer. A swallowing listener that claims a touch keeps it from the
// listeners below it.

#include <cstdint>
#include <functional>

#include "stage/core/ref.h"
#include "stage/math/geometry.h"

namespace stage {

class Event;
class Node;
class Touch;

enum class KeyCode { KEY_NONE, KEY_BACK, KEY_ESCAPE, KEY_BACKSPACE, KEY_MENU };

struct Acceleration {
    double x = 0, y = 0, z = 0, timestamp = 0;
};

class EventListener : public Ref {
public:
    enum class Kind { TouchOneByOne, Keyboard, Acceleration };
    Kind getKind() const { return kind_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    // Scene-graph listeners: the node they follow (not retained); null for fixed priority.
    Node* getAssociatedNode() const;
    int getFixedPriority() const { return fixedPriority_; }
    bool isRegistered() const { return registered_; }

protected:
    explicit EventListener(Kind k) : kind_(k) {}

private:
    friend class EventDispatcher;
    Kind kind_;
    bool enabled_ = true;
    bool registered_ = false;
    bool sceneGraph_ = false;  // registered with a node's scene-graph priority
    WeakPtr<Node> node_;
    int fixedPriority_ = 0;
    std::uint64_t arrival_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}
    bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
};

class EventListenerAcceleration : public EventListener {
public:
    static EventListenerAcceleration* create(std::function<void(Acceleration*, Event*)> fn);
    std::function<void(Acceleration*, Event*)> onAcceleration;

private:
    EventListenerAcceleration() : EventListener(Kind::Acceleration) {}
};

// What handlers receive besides the touch/key: lets a handler stop propagation.
class Event {
public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    bool stopped_ = false;
};

}  // namespace stage
