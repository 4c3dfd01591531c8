#pragma once
// The lowest game base layer: squeezes a scene vertically so that the host's
// banner does not cover it.

#include "stage/core/ref.h"
#include "stage/scene/layer.h"

namespace stage {
class Sprite;
}

class loadBanner : public stage::Layer {
public:
    // Asks the host for a banner for `layer` (main menu only).
    void loadBannerAd(stage::Layer* layer);
    // Once the banner's height is known ("scaleY", "adData"), shrinks `layer`
    // towards its bottom edge by that height; before that, asks for a banner
    // when banners are allowed ("bannerAllowed").
    void setSceneScale(stage::Layer* layer);
    // Vertical scale back to 1.
    void stretchBack(stage::Layer* layer);
    // Requests a banner from the host ("loadAdMobBanner") and registers the
    // "bannerSel"/"returnFromBanner" entry on the remembered layer.
    void setScale();
    // The host's height reply; the bridge itself stores the height.
    void returnFromBanner(stage::Node* sender, stage::Ref* data);

    stage::Layer* getBannerLayer() const { return bannerLayer.get(); }

protected:
    loadBanner() = default;
    // "black.png" above the design window, at z 20: it fills the strip a banner
    // squeeze frees at the top of the screen. Null when the picture is missing.
    stage::Sprite* addBlackImage();
    ~loadBanner() override;

private:
    // Not owned: the layer the banner logic scales.
    stage::WeakPtr<stage::Layer> bannerLayer;
};
