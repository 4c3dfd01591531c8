#include "autoplay/flow/SelectionAutoplayer.h"

#include "app/SceneCatalog.h"
#include "autoplay/SceneIdentity.h"
#include "autoplay/TouchGate.h"
#include "stage/scene/node.h"
#include "stage/storage/settings.h"

void SelectionAutoplayer::onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) {
    if (!sceneTouchOpen() || !tapButton_.due(sceneTime)) return;
    const int index = stage::Settings::getInstance()->getIntegerForKey("cLevel", 0);
    const std::string activity = activitySceneName(index);
    if (activity.empty()) {
        fail("the selection marks activity " + std::to_string(index) + ", which does not exist");
        return;
    }
    if (!isSceneBuilt(activity)) {
        finish("the next activity, " + activity + ", is not built yet");
        return;
    }
    stage::Node* background = findDescendant(layer, "background");
    stage::Node* button = background ? background->getChildByName("Button_" + std::to_string(index + 1)) : nullptr;
    if (!button) {
        fail("the selection has no \"background\" -> \"Button_" + std::to_string(index + 1) + "\"");
        return;
    }
    input.tapNode(button);
}
