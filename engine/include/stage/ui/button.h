#pragma once
// A picture button that reports touch events to a callback. Scene files use
// it for buttons the code wires up by name. It takes touches through its own
// swallowing one-touch listener, registered once a callback is set and the
// button is in the running scene.

#include <functional>
#include <string>

#include "stage/scene/sprite.h"

namespace stage {

class EventListenerTouchOneByOne;

class Button : public Sprite {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using Callback = std::function<void(Ref* sender, TouchEventType type)>;

    static Button* create();
    // A missing picture gives a button without one (the lookup logs it), so
    // code that wires the button up still finds it.
    static Button* create(const std::string& picture);

    void addTouchEventListener(Callback cb);
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    void onEnter() override;
    void onExit() override;

protected:
    Button() = default;
    void ensureListener();

private:
    Callback callback_;
    bool enabled_ = true;
    RefPtr<EventListenerTouchOneByOne> listener_;
};

}  // namespace stage
