#include "base/loadAd.h"

#include "stage/platform/log.h"

loadAd::~loadAd() = default;

void loadAd::loadInterAd(stage::Layer* layer, stage::Menu* menu) {
    // The advertisement-loading overlay and the interstitial request come with the ads flow.
    stage::log("loadInterAd: no advertisement overlay in this build");
}
