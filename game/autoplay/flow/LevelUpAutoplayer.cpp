#include "autoplay/flow/LevelUpAutoplayer.h"

#include "app/SceneCatalog.h"
#include "autoplay/SceneIdentity.h"
#include "autoplay/TouchGate.h"
#include "stage/scene/node.h"

void LevelUpAutoplayer::onFrame(stage::Node* panel, AutoplayInput& input, double sceneTime) {
    if (!sceneTouchOpen() || !tap_.due(sceneTime)) return;
    // The panel is a child of the finished activity's layer.
    const std::string activity = classNameOf(panel->getParent());
    const int index = activityIndexOf(activity);
    if (index < 0) {
        fail("an end panel on " + activity + ", which is not an activity");
        return;
    }
    if (index == 9) {
        stage::Node* capture = findDescendant(panel, "capture");
        if (!capture) {
            fail("the game-end panel has no \"capture\"");
            return;
        }
        input.tapNode(capture);
        return;
    }
    const std::string next = activitySceneName(index + 1);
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
