#pragma once
// Every address the game opens (store pages, the privacy page) goes through
// openAddress. With the app's grown-up gate on (AppConfig), a card asks a
// grown-up to hold a button for kHoldSeconds first; a young child who cannot
// read it taps and nothing opens. Letting go early, the cross or the back key
// close it. With the gate off the address opens at once.
//
// The card is a layer over the running scene (global z 40) that takes every
// touch while it shows and goes with the scene.

#include <string>

#include "stage/core/ref.h"
#include "stage/scene/sprite.h"
#include "stage/ui/progress_bar.h"
#include "stage/scene/layer.h"

namespace stage {
class Event;
class Touch;
}  // namespace stage

class GrownUpGate : public stage::Layer {
public:
    static constexpr float kHoldSeconds = 3.0f;

    // Opens `url` now, or once a grown-up has held the button when the gate is
    // on. While a card is up a second address is not asked for.
    static void openAddress(const std::string& url);
    // The card over the running scene, if one shows.
    static GrownUpGate* showing();

    // What a grown-up touches (null when the picture is missing).
    stage::Sprite* holdButton() const { return hold_.get(); }
    stage::Sprite* closeButton() const { return close_.get(); }
    stage::ProgressBar* holdBar() const { return bar_.get(); }
    const std::string& address() const { return url_; }

    bool onTouchBegan(stage::Touch* touch, stage::Event* event);
    void onTouchMoved(stage::Touch* touch, stage::Event* event);
    void onTouchEnded(stage::Touch* touch, stage::Event* event);
    void onTouchCancelled(stage::Touch* touch, stage::Event* event) { onTouchEnded(touch, event); }

protected:
    GrownUpGate() = default;
    bool build(const std::string& url);
    void onExit() override;

private:
    static void openNow(const std::string& url);
    bool hits(stage::Node* node, stage::Touch* touch) const;
    void startHold();
    void stopHold();
    void dismiss();

    std::string url_;
    stage::RefPtr<stage::Sprite> hold_, close_;
    stage::RefPtr<stage::ProgressBar> bar_;
    bool holding_ = false;
};
