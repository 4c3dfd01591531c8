#include "input_delivery.h"

#include "in_process_host.h"
#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"
#include "trace_sources.h"

namespace vcplay {

namespace {

stage::EventDispatcher* dispatcher() { return stage::Director::getInstance()->getEventDispatcher(); }
stage::Vec2 toScreen(stage::Vec2 design) { return stage::Director::getInstance()->convertToUI(design); }

}  // namespace

void InputDelivery::report(InputKind kind, stage::Vec2 p) {
    const std::uint64_t frame = stage::Director::getInstance()->getFrameCount();
    const bool atNoPoint = kind == InputKind::Back || kind == InputKind::CloseAd;
    if (recording_) recording_->events.push_back({frame, kind, atNoPoint ? stage::Vec2() : p});
    if (!trace_) return;
    if (atNoPoint)
        trace_->write("input", {{"kind", std::string(inputKindName(kind))}});
    else
        trace_->write("input", {{"kind", std::string(inputKindName(kind))}, {"x", double(p.x)}, {"y", double(p.y)}});
}

void InputDelivery::touchDown(stage::Vec2 p) {
    if (touch_) touchUp(p);  // one finger: a new touch ends the one still down
    report(InputKind::TouchDown, p);
    touch_ = stage::Touch::create(nextId_++, toScreen(p));
    dispatcher()->dispatchTouchBegan(touch_.get());
}

void InputDelivery::touchMove(stage::Vec2 p) {
    if (!touch_) return;
    report(InputKind::TouchMove, p);
    touch_->moveTo(toScreen(p));
    dispatcher()->dispatchTouchMoved(touch_.get());
}

void InputDelivery::touchUp(stage::Vec2 p) { endTouch(InputKind::TouchUp, p); }

void InputDelivery::touchCancel(stage::Vec2 p) { endTouch(InputKind::TouchCancel, p); }

void InputDelivery::endTouch(InputKind kind, stage::Vec2 p) {
    if (!touch_) return;
    report(kind, p);
    stage::RefPtr<stage::Touch> t = std::move(touch_);  // the finger is up before the listeners run
    t->moveTo(toScreen(p));
    if (kind == InputKind::TouchCancel)
        dispatcher()->dispatchTouchCancelled(t.get());
    else
        dispatcher()->dispatchTouchEnded(t.get());
}

void InputDelivery::pressBack() {
    report(InputKind::Back, {});
    dispatcher()->dispatchKeyPressed(stage::KeyCode::KEY_BACK);
    dispatcher()->dispatchKeyReleased(stage::KeyCode::KEY_BACK);
}

void InputDelivery::closeAd() {
    report(InputKind::CloseAd, {});
    closeHostInterstitial();
}

void InputDelivery::deliver(const InputEvent& e) {
    switch (e.kind) {
        case InputKind::TouchDown:
            touchDown(e.at);
            break;
        case InputKind::TouchMove:
            touchMove(e.at);
            break;
        case InputKind::TouchUp:
            touchUp(e.at);
            break;
        case InputKind::TouchCancel:
            touchCancel(e.at);
            break;
        case InputKind::Back:
            pressBack();
            break;
        case InputKind::CloseAd:
            closeAd();
            break;
    }
}

InputScript InputDelivery::recording() const {
    InputScript script = *recording_;
    script.endFrame = stage::Director::getInstance()->getFrameCount();
    return script;
}

void InputDelivery::startRecording(const InputScript& setup) {
    recording_ = setup;
    recording_->events.clear();
}

}  // namespace vcplay
