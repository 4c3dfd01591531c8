#pragma once
// The base of every scene: the effects toolkit plus the sound manager the
// scene plays through, and the advertisement-loading overlay.
//
// The overlay (loadInterAd) covers the scene with a loading card whose bar
// fills while the host shows an interstitial; "isOnLoading" is true from its
// start to its end. Its timing comes from the stored "useCase", "load" and
// "show" (readAdTiming):
//   useCase 1, 2: the bar waits 1 s, fills in "load" s, then the overlay
//     finishes; at "show" + 1 s the interstitial is shown.
//   useCase 3: the interstitial at 0.2 s, the overlay finishes at 0.4 s.
// Finishing: "isOnLoading" false, "showAd", the banner squeeze, and 0.2 s
// later the card goes and the menu is enabled again. The host's close reply
// ("onCloseReturn") ends it at once, or only restores scale and flags when
// it has already gone. While the card shows it takes every touch.

#include "base/Animations.h"
#include "base/Music.h"
#include "stage/core/ref.h"
#include "stage/ui/menu.h"
#include "stage/particles/particle_system.h"
#include "stage/scene/sprite.h"
#include "stage/ui/progress_bar.h"
#include "stage/math/geometry.h"

namespace stage {
class Layer;
class Menu;
class Ref;
}  // namespace stage

// The overlay's timing as it runs: values outside what the overlay can show
// fall back to the defaults, with a log line.
struct AdTiming {
    static constexpr int kDefaultUseCase = 2, kDefaultLoad = 5, kDefaultShow = 1;
    // Beyond this a child would sit before a loading card for no reason.
    static constexpr int kMaxSeconds = 10;
    int useCase = kDefaultUseCase;
    int load = kDefaultLoad;  // seconds the bar takes to fill
    int show = kDefaultShow;  // the interstitial is shown at show + 1 s
};
AdTiming readAdTiming();

class loadAd : public Animations, public Music {
public:
    // Shows the advertisement-loading overlay over `layer`; `menu` (may be null)
    // is disabled while it shows.
    void loadInterAd(stage::Layer* layer, stage::Menu* menu);
    // Builds the overlay and starts its timing.
    void showImage();
    // Host replies: the interstitial request (only logged) and its close.
    void returnFromAD(stage::Node* sender, stage::Ref* data);
    void onCloseReturn(stage::Node* sender, stage::Ref* data);

    // The overlay's root while it shows (null otherwise) and its parts.
    stage::Sprite* adOverlay() const;
    stage::ProgressBar* adProgressBar() const { return progressBar.get(); }
    stage::Sprite* adTitle() const { return titleSprite.get(); }

protected:
    loadAd() = default;
    ~loadAd() override;

private:
    void showInterstitial();
    void finishOverlay();
    void removeOverlay();
    void enableMenu(bool enabled);

    stage::WeakPtr<stage::Layer> sceneLayer;
    stage::WeakPtr<stage::Menu> sceneMenu;
    stage::RefPtr<stage::Sprite> overlayRoot, stripSprite, textBgSprite, pubSprite, titleSprite;
    stage::RefPtr<stage::ProgressBar> progressBar;
    stage::RefPtr<stage::ParticleSystem> titleParticle;
    stage::Vec2 barPoint, boardPoint, pubPoint, titlePoint;
};
