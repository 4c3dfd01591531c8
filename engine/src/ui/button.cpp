/*
 * A sprite that reports touches on it to one callback. Listening needs both a callback and a
 * running button, so addTouchEventListener and onEnter each call ensureListener, and whichever
 * completes the pair starts it; onExit stops it. A touch lifted outside the button is reported as
 * CANCELED.
 */
#include "stage/ui/button.h"

#include "core/autoreleased.h"
#include "stage/director/director.h"
#include "stage/input/touch.h"
#include "stage/render/texture_cache.h"
#include "ui/own_touch_listener.h"

namespace stage {

Button* Button::create() { return detail::autoreleased(new Button); }

Button* Button::create(const std::string& picture) {
    Button* b = create();
    // If the picture cannot be loaded, the button is still returned, without a texture.
    if (Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(picture)) b->setTexture(texture);
    return b;
}

void Button::addTouchEventListener(Callback cb) {
    callback_ = std::move(cb);
    ensureListener();
}

void Button::ensureListener() {
    if (!callback_ || !isRunning()) return;
    // Made once and reused. The handlers read callback_ when they run, so a new callback needs no
    // new listener.
    if (!listener_) {
        listener_ = ui::makeOwnTouchListener();
        // Hit test in the parent's space, against the bounding box.
        auto hit = [this](Touch* touch) {
            const Vec2 p = getParent() ? getParent()->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
            return getBoundingBox().containsPoint(p);
        };
        auto report = [this](TouchEventType type) {
            if (!callback_) return;
            RefPtr<Button> keep(this);  // the callback may remove the button
            // Calls a copy, since the callback may replace callback_ while it runs.
            Callback cb = callback_;
            cb(this, type);
        };
        listener_->onTouchBegan = [this, hit, report](Touch* touch, Event*) {
            // enabled_ is tested only here, so a touch already begun still reports its later
            // events after the button is disabled.
            if (!enabled_ || !ui::visibleUpTheTree(this) || !hit(touch)) return false;
            report(TouchEventType::BEGAN);
            return true;
        };
        listener_->onTouchMoved = [report](Touch*, Event*) { report(TouchEventType::MOVED); };
        listener_->onTouchEnded = [hit, report](Touch* touch, Event*) {
            report(hit(touch) ? TouchEventType::ENDED : TouchEventType::CANCELED);
        };
        listener_->onTouchCancelled = [report](Touch*, Event*) { report(TouchEventType::CANCELED); };
    }
    ui::listenFor(listener_.get(), this);
}

void Button::onEnter() {
    Sprite::onEnter();
    ensureListener();
}

void Button::onExit() {
    ui::stopListening(listener_.get());
    Sprite::onExit();
}

}  // namespace stage
