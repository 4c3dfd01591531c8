/*
 * Turns finger, back-key and background reports into dispatcher events and application callbacks,
 * keeping in fingers_ one Touch for each finger that is down. A touch enters the map in touchDown,
 * is updated by touchMove and leaves through endTouch, which the up, cancel, repeated-down and
 * background paths share. Moves and ends of a finger not in the map are logged and dropped, so the
 * dispatcher gets a began before either.
 */
#include "stage/input/platform_input.h"

#include <cmath>

#include "stage/director/application.h"
#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"
#include "stage/platform/log.h"

namespace stage {

namespace {

EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

bool isFinite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

void PlatformInput::touchDown(int finger, Vec2 pixels) {
    if (!isFinite(pixels)) {
        log("input: finger %d came down at a point that is not finite; dropped", finger);
        return;
    }
    // The old touch ends at its last known place, not at the new point. This runs before the limit
    // check, so a repeated finger frees its own slot first.
    if (auto it = fingers_.find(finger); it != fingers_.end()) {
        log("input: finger %d came down again before it was up; its touch ends first", finger);
        endTouch(finger, it->second->getLocationInView(), End::Up, "up");
    }
    if (int(fingers_.size()) >= kMaxFingers) {
        log("input: finger %d came down with %d fingers down already; dropped", finger, kMaxFingers);
        return;
    }
    RefPtr<Touch> touch(Touch::create(finger, pixels));
    // Stored before the dispatch, so a listener that calls isDown or cancelAllTouches already
    // finds this finger.
    fingers_[finger] = touch;
    dispatcher()->dispatchTouchBegan(touch.get());
}

void PlatformInput::touchMove(int finger, Vec2 pixels) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) {
        log("input: finger %d moved while it was not down; dropped", finger);
        return;
    }
    if (!isFinite(pixels)) {
        log("input: finger %d moved to a point that is not finite; dropped", finger);
        return;
    }
    RefPtr<Touch> touch = it->second;  // a listener may end the touch meanwhile
    touch->moveTo(pixels);
    dispatcher()->dispatchTouchMoved(touch.get());
}

void PlatformInput::touchUp(int finger, Vec2 pixels) { endTouch(finger, pixels, End::Up, "up"); }

void PlatformInput::touchCancel(int finger, Vec2 pixels) { endTouch(finger, pixels, End::Cancel, "cancel"); }

void PlatformInput::endTouch(int finger, Vec2 pixels, End how, const char* what) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) {
        log("input: %s of finger %d, which is not down; dropped", what, finger);
        return;
    }
    // The finger is up before the listeners run, so one that looks sees it gone.
    RefPtr<Touch> touch = std::move(it->second);
    fingers_.erase(it);
    if (isFinite(pixels))
        touch->moveTo(pixels);
    else
        log("input: %s of finger %d at a point that is not finite; it ends where it was", what, finger);
    if (how == End::Cancel)
        dispatcher()->dispatchTouchCancelled(touch.get());
    else
        dispatcher()->dispatchTouchEnded(touch.get());
}

void PlatformInput::cancelAllTouches() {
    // One at a time: a listener's answer may bring others up (none comes down meanwhile).
    while (!fingers_.empty()) {
        // Taken afresh each round: endTouch erases this entry, and its listeners may end other
        // touches, so an iterator kept across the call could be invalid.
        auto first = fingers_.begin();
        endTouch(first->first, first->second->getLocationInView(), End::Cancel, "cancel");
    }
}

bool PlatformInput::isDown(int finger) const { return fingers_.count(finger) != 0; }

std::vector<int> PlatformInput::fingersDown() const {
    std::vector<int> out;
    for (const auto& [finger, touch] : fingers_) out.push_back(finger);
    return out;
}

void PlatformInput::backKey() {
    dispatcher()->dispatchKeyPressed(KeyCode::KEY_BACK);
    dispatcher()->dispatchKeyReleased(KeyCode::KEY_BACK);
}

void PlatformInput::enterBackground() {
    if (background_) return;
    // Set before any callback runs, so a repeated or nested report returns at once. The touches
    // are cancelled next, so listeners have let go of them by the time the application is told.
    background_ = true;
    cancelAllTouches();
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
}

void PlatformInput::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

}  // namespace stage
