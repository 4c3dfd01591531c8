#pragma once
// The back-key exit dialog of the activity scenes, the selection and the
// photo scene: a layer over the scene (the caller adds it) that opens the
// dialog on the back key and closes it again, and answers its buttons.
//
// Creation: starts the promotion fetch, squeezes the scene for the banner
// (not on the main menu nor under the ad-loading overlay), closes the touch
// gate for kGateSeconds, and builds the dialog: the default form, or, once
// the exit image is downloaded, the promotion form when the exit document
// has been asked for again (or at once when it cannot be).

#include "base/loadAd.h"
#include "host/ExitDialog.h"
#include "stage/core/ref.h"
#include "stage/ui/menu.h"
#include "stage/input/event_listener.h"

namespace stage {
class HttpClient;
class HttpResponse;
class Layer;
class Menu;
enum class KeyCode;
}  // namespace stage

class exitMenu : public loadAd {
public:
    static constexpr float kGateSeconds = 3.0f;

    static exitMenu* createExitMenu(stage::Menu* menu, stage::Layer* layer);
    static exitMenu* create(stage::Menu* menu, stage::Layer* layer);

    // The dialog without promotion.
    void loadDefault();
    // The exit document asked for again has come (or not): the promotion form.
    void onHttpRequestCompleted(stage::HttpClient* client, stage::HttpResponse* response);

    bool onTouchBegan(stage::Touch* touch, stage::Event* event);
    void onKeyReleased(stage::KeyCode key, stage::Event* event);

    ExitDialog& dialog() { return dialog_; }

protected:
    friend class SceneFactory;
    exitMenu() = default;
    ~exitMenu() override;
    using loadAd::init;  // made with a menu and a layer, not bare
    bool init(stage::Menu* menu, stage::Layer* layer);
    void onExit() override;

private:
    void listenToBackKey();

    stage::WeakPtr<stage::Menu> menu_;
    stage::WeakPtr<stage::Layer> layer_;
    bool onMain_ = false, loading_ = false, exitImageReady_ = false;
    ExitDialog dialog_;
    stage::RefPtr<stage::EventListenerKeyboard> keyListener_;
};
