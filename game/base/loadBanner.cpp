#include "base/loadBanner.h"

#include <cmath>

#include "stage/director/director.h"
#include "stage/platform/log.h"
#include "stage/storage/settings.h"

loadBanner::~loadBanner() { bannerLayer.reset(); }

void loadBanner::loadBannerAd(stage::Layer* layer) {
    stage::log("loadBannerAd: no host bridge yet, no banner requested");
}

void loadBanner::setScale() {
    stage::log("setScale: no host bridge yet, \"loadAdMobBanner\" not sent");
}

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
    stage::log("setSceneScale: no host bridge yet, \"showAd\" not sent");
    stage::Director* director = stage::Director::getInstance();
    const int adData = settings->getIntegerForKey("adData", 0);
    float viewScaleY = director->getView() ? director->getView()->getScaleY() : 1.0f;
    // The product is a whole number of screen pixels; rounding keeps float error from dropping a pixel.
    const int height = int(std::lround(viewScaleY * director->getWinSizeInPixels().height));
    if (height <= 0) return;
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
