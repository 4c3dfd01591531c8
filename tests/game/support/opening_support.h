#pragma once
// Every scene with an exit dialog ignores touches for its first seconds (the
// dialog closes the touch gate), and the activities open under the
// ad-loading overlay, which takes every touch while it shows.

#include "base/loadAd.h"
#include "stage/director/director.h"
#include "stage/scene/scene.h"
#include "stage/storage/settings.h"
#include "stage/testing/world.h"

namespace vc_test {

// True once the running scene's touch gate is open and no ad-loading overlay covers it.
inline bool openingIsOver() {
    if (!stage::Settings::getInstance()->getBoolForKey("touchState", true)) return false;
    stage::Scene* scene = stage::Director::getInstance()->getRunningScene();
    if (!scene) return true;
    for (stage::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<loadAd*>(child); layer && layer->adOverlay()) return false;
    return true;
}

// Steps frame by frame until the opening is over; the game time then, or -1 past `limit` seconds.
inline double stepPastOpening(stage::testing::World& world, double limit = 10) {
    const double end = world.time() + limit;
    while (!openingIsOver()) {
        if (world.time() >= end) return -1;
        world.step();
    }
    return world.time();
}

}  // namespace vc_test
