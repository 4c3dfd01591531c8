#include "autoplay/flow/LevelUpAutoplayer.h"

#include "app/SceneCatalog.h"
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
    const std::string next = activitySceneName(number);
    if (next.empty()) {
        fail("an end panel for activity number " + std::to_string(number) + ", which does not exist");
        return;
    }
    if (!isSceneBuilt(next)) {
        finish("the next activity, " + next + ", is not built yet");
        return;
    }
    stage::Node* button = findDescendant(panel, "next_btn");
    if (!button) {
        fail("the end panel has no \"next_btn\"");
        return;
    }
    input.tapNode(button);
}
