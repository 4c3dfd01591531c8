#include "base/loadAd.h"

#include "stage/platform/log.h"

loadAd::~loadAd() = default;

void loadAd::loadInterAd(stage::Layer* layer, stage::Menu* menu) {
    stage::log("loadInterAd: no host bridge yet, no advertisement overlay");
}
