/*
 * Ends the play before any touch if the selection scene is not built. Otherwise visit_ runs first
 * and holds back the play button while step() returns true; its failure is looked at only after
 * that, and then the tapping starts.
 */
#include "autoplay/flow/MainMenuAutoplayer.h"

#include "app/SceneCatalog.h"
#include "autoplay/SceneIdentity.h"
#include "autoplay/TouchGate.h"

void MainMenuAutoplayer::onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) {
    if (!isSceneBuilt("GamePlaySceneSelection")) {
        finish("the next scene, GamePlaySceneSelection, is not built yet");
        return;
    }
    if (visit_.step(layer, input, sceneTime)) return;
    if (visit_.failure()) {
        fail(visit_.failure());
        return;
    }
    if (!sceneTouchOpen() || !tapPlay_.due(sceneTime)) return;
    stage::Node* play = findDescendant(layer, "playBtn");
    if (!play) {
        fail("the main menu has no \"playBtn\"");
        return;
    }
    input.tapNode(play);
}
