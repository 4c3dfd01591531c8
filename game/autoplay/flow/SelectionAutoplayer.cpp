/*
 * Runs the exit dialog visit to its end, then taps the button for the stored activity. The index
 * is read from the settings at each attempt and counts from 0 while the buttons count from 1, so
 * "cLevel" 3 means "Button_4". The button must be a direct child of "background".
 */
#include "autoplay/flow/SelectionAutoplayer.h"

#include "autoplay/SceneIdentity.h"
#include "autoplay/TouchGate.h"
#include "stage/scene/node.h"
#include "stage/storage/settings.h"

void SelectionAutoplayer::onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) {
    if (visit_.step(layer, input, sceneTime)) return;
    if (visit_.failure()) {
        fail(visit_.failure());
        return;
    }
    if (!sceneTouchOpen() || !tapButton_.due(sceneTime)) return;
    const int index = stage::Settings::getInstance()->getIntegerForKey("cLevel", 0);
    if (!canPlayActivity(index, "the selection marks activity " + std::to_string(index))) return;
    stage::Node* background = findDescendant(layer, "background");
    stage::Node* button = background ? background->getChildByName("Button_" + std::to_string(index + 1)) : nullptr;
    if (!button) {
        fail("the selection has no \"background\" -> \"Button_" + std::to_string(index + 1) + "\"");
        return;
    }
    input.tapNode(button);
}
