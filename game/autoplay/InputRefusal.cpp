/*
 * Works out why a touch could not change anything now, and puts it into words. inputRefusalOf
 * reads the event dispatcher, the touch gate and the scene layer into separate flags, so several
 * can be set at once, and why() joins the set ones into one line. The class of the layer decides
 * which of the busy and ad flags can be set.
 */
#include "autoplay/InputRefusal.h"

#include "autoplay/TouchGate.h"
#include "base/loadAd.h"
#include "host/exitMenu.h"
#include "host/mainAd.h"
#include "scenes/activities/ActivityScene.h"
#include "scenes/flow/GamePlaySceneSelection.h"
#include "scenes/flow/MainMenu.h"
#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"

namespace {

// A layer of a class not tried here counts as not busy.
bool isBusy(stage::Node* layer) {
    if (auto* s = dynamic_cast<ActivityScene*>(layer)) return s->isBusy();
    if (auto* s = dynamic_cast<MainMenu*>(layer)) return s->isBusy();
    if (auto* s = dynamic_cast<GamePlaySceneSelection*>(layer)) return s->isBusy();
    return false;
}

// The back key's dialog closes the gate while it is open and answers itself.
bool exitDialogOpen(stage::Node* layer) {
    // Looks at direct children only; either kind of dialog being shown is enough.
    for (stage::Node* child : layer->getChildren()) {
        if (auto* menu = dynamic_cast<exitMenu*>(child); menu && menu->dialog().isShown()) return true;
        if (auto* overlay = dynamic_cast<mainAd*>(child); overlay && overlay->dialog().isShown()) return true;
    }
    return false;
}

}  // namespace

std::string InputRefusal::why() const {
    std::string text;
    // The separator goes in only before a later reason: gateClosed and busy give "touch gate
    // closed, scene busy".
    auto add = [&text](bool on, const char* what) {
        if (!on) return;
        if (!text.empty()) text += ", ";
        text += what;
    };
    add(gateClosed, "touch gate closed");
    add(busy, "scene busy");
    add(adOverlay, "ad-loading card up");
    add(noListener, "no touch listener");
    return text;
}

InputRefusal inputRefusalOf(stage::Node* sceneLayer) {
    InputRefusal r;
    // Read before the null check because it needs no layer; for a null layer the other flags keep
    // their false defaults.
    r.noListener = !stage::Director::getInstance()->getEventDispatcher()->hearsTouches();
    if (!sceneLayer) return r;
    r.gateClosed = !sceneTouchOpen() && !exitDialogOpen(sceneLayer);
    r.busy = isBusy(sceneLayer);
    if (auto* scene = dynamic_cast<loadAd*>(sceneLayer)) r.adOverlay = scene->adOverlay() != nullptr;
    return r;
}
