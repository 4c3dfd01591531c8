/*
 * Tells whether touches reach a scene, from the "touchState" setting (open when unset) and the
 * loadAd layer's overlay.
 */
#include "autoplay/TouchGate.h"

#include "base/loadAd.h"
#include "stage/storage/settings.h"

bool sceneTouchOpen() { return stage::Settings::getInstance()->getBoolForKey("touchState", true); }

bool sceneTakesTouches(const stage::Node* layer) {
    const auto* scene = dynamic_cast<const loadAd*>(layer);
    return sceneTouchOpen() && !(scene && scene->adOverlay());
}
