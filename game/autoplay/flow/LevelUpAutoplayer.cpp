#include "autoplay/flow/LevelUpAutoplayer.h"

#include "autoplay/SceneIdentity.h"
#include "autoplay/TouchGate.h"
#include "scenes/flow/LevelUp.h"

void LevelUpAutoplayer::onFrame(stage::Node* node, AutoplayInput& input, double sceneTime) {
    auto* panel = dynamic_cast<LevelUp*>(node);
    if (!panel) {
        fail("the end panel is not a LevelUp");
        return;
    }
    if (!panel->isReady() || !sceneTouchOpen() || !tap_.due(sceneTime)) return;
    // Number n is activity index n - 1; crown making (10) ends with the photo.
    const int number = panel->getActivityNumber();
    if (number == 10) {
        // Crown making may have adopted the button into its own layer.
        stage::Node* capture = panel->getCaptureBtn();
        if (!capture) {
            fail("the game-end panel has no \"capture\"");
            return;
        }
        input.tapNode(capture);
        return;
    }
    if (!canPlayActivity(number, "an end panel for activity number " + std::to_string(number))) return;
    stage::Node* button = findDescendant(panel, "next_btn");
    if (!button) {
        fail("the end panel has no \"next_btn\"");
        return;
    }
    input.tapNode(button);
}
