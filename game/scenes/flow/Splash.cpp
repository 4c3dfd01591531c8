#include "scenes/flow/Splash.h"

bool Splash::init() {
    if (!loadAd::init()) return false;
    return true;
}

void Splash::onEnterTransitionDidFinish() { loadAd::onEnterTransitionDidFinish(); }

void Splash::loadNextScene() {}
