/*
 * Requests a banner from the host and squeezes a layer to make room for it. The stored "scaleY"
 * flag picks the path: while it is unset, the layer is remembered and setScale sends the request;
 * once it is set, setSceneScale works out the scale from the stored height.
 */
#include "base/loadBanner.h"

#include <cmath>

#include "host/BannerSizeReport.h"
#include "host/NDKHelper.h"
#include "host/SendMessageWithParams.h"
#include "stage/core/objects.h"
#include "stage/director/director.h"
#include "stage/platform/log.h"
#include "stage/scene/sprite.h"
#include "stage/storage/settings.h"

loadBanner::~loadBanner() { bannerLayer.reset(); }

// With the anchor at the bottom left, the picture's lower edge lies at y 960. A squeeze of this
// layer to 0.9 brings that edge down to 864.
stage::Sprite* loadBanner::addBlackImage() {
    stage::Sprite* black = stage::Sprite::create("black.png");
    if (!black) return nullptr;
    black->setAnchorPoint(stage::Vec2(0, 0));
    black->setScale(9.8f, 10.0f);
    black->setPosition(0, 960);
    addChild(black, 20);
    return black;
}

void loadBanner::loadBannerAd(stage::Layer* layer) {
    if (stage::Settings::getInstance()->getBoolForKey("scaleY", false)) {
        setSceneScale(layer);
        return;
    }
    bannerLayer = layer;
    setScale();
}

void loadBanner::setScale() {
    stage::Dictionary* params = stage::Dictionary::create();
    params->set("bundleid", stage::String::create("loadADMob"));
    SendMessageWithParams("loadAdMobBanner", params);
    // The height report itself is handled inside the bridge; the entry only has to exist.
    NDKHelper::RemoveSelectorsInGroup("bannerSel");
    // The reply goes to the remembered layer if that is itself a loadBanner; a null or plain layer
    // gives null here, and this object takes its place.
    auto* target = dynamic_cast<loadBanner*>(bannerLayer.get());
    NDKHelper::AddSelector("bannerSel", "returnFromBanner", &loadBanner::returnFromBanner, target ? target : this);
}

void loadBanner::returnFromBanner(stage::Node*, stage::Ref*) {}

void loadBanner::setSceneScale(stage::Layer* layer) {
    if (!layer) return;
    stage::Settings* settings = stage::Settings::getInstance();
    if (!settings->getBoolForKey("scaleY", false)) {
        if (settings->getBoolForKey("bannerAllowed", false)) {
            bannerLayer = layer;
            setScale();
        }
        return;
    }
    SendMessageWithParams("showAd", nullptr);
    stage::Director* director = stage::Director::getInstance();
    const int adData = settings->getIntegerForKey("adData", 0);
    float viewScaleY = director->getView() ? director->getView()->getScaleY() : 1.0f;
    // The product is a whole number of screen pixels; rounding keeps float error from dropping a pixel.
    const int height = int(std::lround(viewScaleY * director->getWinSizeInPixels().height));
    // Also guards the division below against a zero height.
    if (height <= 0) return;
    if (!BannerHeightFits(adData, height)) {
        // A stored height from another screen, or a damaged settings file.
        stage::logWarning(
            "loadBanner: a banner %d pixels high does not fit a window %d high; the scene is not "
            "squeezed",
            adData, height);
        // Goes back to full height, so that an earlier squeeze does not remain.
        layer->setScaleY(1.0f);
        return;
    }
    // A view scale of 0.5 and a window 1920 high give a height of 960; a banner of 96 pixels then
    // gives a scale of 0.9. The bottom-left anchor set below keeps the lower edge in place, so the
    // space opens at the top.
    const float scale = 1.0f - float(adData) / float(height);
    stage::log("ad size form java %f", double(adData));
    stage::log("device scene height %d", height);
    stage::log("scale of scene %f", double(scale));
    layer->setAnchorPoint(stage::Vec2(0, 0));
    layer->setScaleY(scale);
}

void loadBanner::stretchBack(stage::Layer* layer) {
    if (layer) layer->setScaleY(1.0f);
}
