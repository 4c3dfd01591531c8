/*
 * Passes input to the engine and, on the way, records it for a script and traces it. Live input
 * and replayed events take the same path: deliver() sorts an event by kind and calls the method a
 * player would call directly. Each of these reports the event first and then hands it on, so its
 * trace line stands ahead of whatever it sets off at once.
 */
#include "input_delivery.h"

#include "in_process_host.h"
#include "stage/director/director.h"
#include "stage/input/platform_input.h"
#include "trace_sources.h"

namespace vcplay {

namespace {

stage::PlatformInput* platform() { return stage::Director::getInstance()->getPlatformInput(); }
stage::Vec2 toScreen(stage::Vec2 design) { return stage::Director::getInstance()->convertToUI(design); }

}  // namespace

void InputDelivery::report(InputKind kind, stage::Vec2 p, int finger) {
    const std::uint64_t frame = stage::Director::getInstance()->getFrameCount();
    const bool atNoPoint = !isTouch(kind);
    // The point is kept in design units, before toScreen() turns it into pixels. Kinds without a
    // point are stored at (0, 0).
    if (recording_) recording_->events.push_back({frame, kind, atNoPoint ? stage::Vec2() : p, finger});
    if (!trace_) return;
    if (atNoPoint) {
        trace_->write("input", {{"kind", std::string(inputKindName(kind))}});
        return;
    }
    std::vector<TraceField> fields{{"kind", std::string(inputKindName(kind))}, {"x", double(p.x)}, {"y", double(p.y)}};
    // Finger 0 is left out of the line, so a trace line without "finger" means finger 0.
    if (finger != 0) fields.push_back({"finger", (long long)finger});
    trace_->write("input", fields);
}

void InputDelivery::touch(InputKind kind, stage::Vec2 p, int finger) {
    if (kind == InputKind::TouchDown) {
        // A down of a finger still down ends that touch first, as the engine does: reported as its own up.
        if (platform()->isDown(finger)) touch(InputKind::TouchUp, p, finger);
    } else if (!platform()->isDown(finger)) {
        // A move, up or cancel of a finger that is not down is dropped before the report, so
        // neither the script nor the trace shows it.
        return;
    }
    report(kind, p, finger);
    const stage::Vec2 pixels = toScreen(p);
    switch (kind) {
        case InputKind::TouchDown:
            platform()->touchDown(finger, pixels);
            break;
        case InputKind::TouchMove:
            platform()->touchMove(finger, pixels);
            break;
        case InputKind::TouchUp:
            platform()->touchUp(finger, pixels);
            break;
        default:
            platform()->touchCancel(finger, pixels);
            break;
    }
}

bool InputDelivery::isDown(int finger) const { return platform()->isDown(finger); }

void InputDelivery::pressBack() {
    report(InputKind::Back, {}, 0);
    platform()->backKey();
}

void InputDelivery::closeAd() {
    report(InputKind::CloseAd, {}, 0);
    closeHostInterstitial();
}

void InputDelivery::enterBackground() {
    // A repeated call does nothing, so background and foreground events alternate in the
    // recording.
    if (isInBackground()) return;
    report(InputKind::Background, {}, 0);
    platform()->enterBackground();
}

void InputDelivery::enterForeground() {
    if (!isInBackground()) return;
    report(InputKind::Foreground, {}, 0);
    platform()->enterForeground();
}

bool InputDelivery::isInBackground() const { return platform()->isInBackground(); }

void InputDelivery::deliver(const InputEvent& e) {
    switch (e.kind) {
        case InputKind::Back:
            pressBack();
            break;
        case InputKind::CloseAd:
            closeAd();
            break;
        case InputKind::Background:
            enterBackground();
            break;
        case InputKind::Foreground:
            enterForeground();
            break;
        // The touch kinds all end here; touch() tells them apart itself.
        default:
            touch(e.kind, e.at, e.finger);
            break;
    }
}

InputScript InputDelivery::recording() const {
    // Needs startRecording() first; finish() checks isRecording() before it calls. The result is a
    // copy that ends at the current frame, and the recording itself goes on unchanged.
    InputScript script = *recording_;
    script.endFrame = stage::Director::getInstance()->getFrameCount();
    return script;
}

void InputDelivery::startRecording(const InputScript& setup) {
    recording_ = setup;
    // Takes just the settings from `setup`; events it may hold are not part of this run.
    recording_->events.clear();
}

}  // namespace vcplay
