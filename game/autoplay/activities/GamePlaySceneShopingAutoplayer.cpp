/*
 * Plays the shopping scene by dragging whatever the scene asks for next. Each frame it asks for a
 * wanted item first and for an enabled coin only when there is none, then finds the node to pick
 * up and the place to drop it. It keeps no progress of its own: a drag without effect is repeated
 * because the scene still asks for it.
 */
#include "autoplay/activities/GamePlaySceneShopingAutoplayer.h"

#include "autoplay/TouchGate.h"
#include "scenes/activities/GamePlaySceneShoping.h"

namespace {
// Frames of one drag: small steps, so the drop is found on the way.
constexpr int kDragFrames = 12;
}  // namespace

void GamePlaySceneShopingAutoplayer::onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) {
    auto* scene = dynamic_cast<GamePlaySceneShoping*>(layer);
    if (!scene) {
        fail("the shopping layer is not a GamePlaySceneShoping");
        return;
    }
    if (!sceneTouchOpen()) return;

    stage::Node* from = nullptr;
    stage::Node* to = nullptr;
    if (const int item = scene->wantedItem(); item >= 0) {
        from = scene->getShelfItem(item);
        to = scene->getDropZone();
        if (!from || !to) {
            fail("the shop has no \"bg\" -> \"item_" + std::to_string(item) + "\" or no \"touchLoc\"");
            return;
        }
    } else if (const int coin = scene->enabledCoin(); coin >= 0) {
        from = scene->getCoin(coin);
        to = scene->getCoinSlot();
        if (!from || !to) {
            fail("the coin panel has no \"bg\" -> \"coin_" + std::to_string(coin) + "\" or no \"touchLoc\"");
            return;
        }
    } else {
        return;  // walking, an item falling, a coin being counted, or done
    }
    // Asked only when a drag is ready, so idle frames do not use up the timer; after a drag at 4.0
    // s the next comes at 4.5 s or later.
    if (!drag_.due(sceneTime)) return;
    input.drag(worldCentreOf(from), worldCentreOf(to), kDragFrames);
}
