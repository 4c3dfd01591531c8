#pragma once
// Fingers of their own, for tests of more than one touch at a time: each has
// its own touch id and is delivered like the harness's one finger.

#include "stage/core/ref.h"
#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"
#include "stage/input/touch.h"

namespace vc_test {

class Finger {
public:
    explicit Finger(int id) : id_(id) {}
    // Positions in design units.
    void down(stage::Vec2 p) {
        touch_ = stage::Touch::create(id_, toScreen(p));
        dispatcher()->dispatchTouchBegan(touch_.get());
    }
    void move(stage::Vec2 p) {
        if (!touch_) return;
        touch_->moveTo(toScreen(p));
        dispatcher()->dispatchTouchMoved(touch_.get());
    }
    void up(stage::Vec2 p) {
        if (!touch_) return;
        const stage::RefPtr<stage::Touch> t = std::move(touch_);
        t->moveTo(toScreen(p));
        dispatcher()->dispatchTouchEnded(t.get());
    }

private:
    static stage::Vec2 toScreen(stage::Vec2 design) { return stage::Director::getInstance()->convertToUI(design); }
    static stage::EventDispatcher* dispatcher() { return stage::Director::getInstance()->getEventDispatcher(); }

    int id_;
    stage::RefPtr<stage::Touch> touch_;
};

}  // namespace vc_test
