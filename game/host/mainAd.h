#pragma once
// The main menu's overlay: the exit dialog of the back key (as exitMenu's)
// and the promotion overlay from "mainAdPort.csb" — a full-window promotion
// picture ("ad", with its "cross"), a new-apps thumbnail ("newImg") cycling
// through a 2 × 2 sheet, and a privacy button with its window ("modal").
//
// What shows comes from the stored start document (PromotionDocuments.h) and
// the downloaded pictures; with none, only the exit dialog is there. Touches
// are ignored for the first kStartSeconds; the back key closes the picture,
// the privacy window or the dialog (in that order), or opens the dialog.

#include <array>
#include <string>

#include "base/loadAd.h"
#include "host/ExitDialog.h"
#include "stage/core/ref.h"
#include "stage/ui/menu.h"
#include "stage/input/event_listener.h"
#include "stage/scene/sprite.h"
#include "stage/timeline/timeline.h"
#include "stage/math/geometry.h"

namespace stage {
class HttpClient;
class HttpResponse;
class Layer;
class Menu;
enum class KeyCode;
}  // namespace stage

class mainAd : public loadAd {
public:
    static constexpr float kStartSeconds = 4.0f;
    static constexpr float kCellSeconds = 0.7f;

    static mainAd* createmainAd(stage::Menu* menu, stage::Layer* layer);
    static mainAd* create(stage::Menu* menu, stage::Layer* layer);

    // The exit dialog: without promotion, and with it once the exit document came.
    void loadDefault2();
    void onHttpRequestCompleted2(stage::HttpClient* client, stage::HttpResponse* response);
    // The start document asked for again has come (or not): the promotion overlay.
    void onHttpRequestCompleted(stage::HttpClient* client, stage::HttpResponse* response);
    // Shows the next cell of the thumbnail sheet every kCellSeconds, for ever.
    void animateNewApps();
    void exitEventHandler() {}

    bool onTouchBegan(stage::Touch* touch, stage::Event* event);
    void onKeyReleased(stage::KeyCode key, stage::Event* event);

    ExitDialog& dialog() { return dialog_; }
    stage::Node* overlayNode() const { return overlay_.get(); }
    // The promotion picture counts as shown from opacity 251.
    bool isPictureShown() const;
    bool isPrivacyOpen() const { return privacyOpen_; }
    bool isStarting() const { return starting_; }
    // The thumbnail sheet's cell on show (0 to 3) and its rectangle.
    int shownCell() const { return cell_; }
    static stage::Rect cellRect(int cell);

protected:
    friend class SceneFactory;
    mainAd() = default;
    ~mainAd() override;
    using loadAd::init;  // made with a menu and a layer, not bare
    bool init(stage::Menu* menu, stage::Layer* layer);
    void onExit() override;

private:
    void listenToBackKey();
    void closePicture(bool openPromotedApp);
    void openPrivacy();
    void closePrivacy();
    void openGateAfter(float seconds);
    void showCell(int cell);

    stage::WeakPtr<stage::Menu> menu_;
    stage::WeakPtr<stage::Layer> layer_;
    bool onMain_ = false, exitImageReady_ = false, adImageReady_ = false, thumbReady_ = false;
    bool switch1_ = false, switch2_ = true;
    bool starting_ = false, privacyOpen_ = false;
    int cell_ = 0;
    std::array<std::string, 4> newAppIds_;
    std::string promotedAppId_;

    stage::RefPtr<stage::Node> overlay_;
    stage::RefPtr<stage::Timeline> timeline_;
    stage::RefPtr<stage::Node> ad_, adCross_, newAppImages_, modal_, modalCross_, link_, btnOk_;
    stage::RefPtr<stage::Sprite> newImg_;
    stage::RefPtr<stage::Node> privacyBtn_;
    ExitDialog dialog_;
    stage::RefPtr<stage::EventListenerKeyboard> keyListener_;
};
