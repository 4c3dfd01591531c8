#include "autoplay/activities/GamePlaySceneHairWishAutoplayer.h"

#include "autoplay/TouchGate.h"
#include "scenes/activities/GamePlaySceneHairWish.h"

namespace {

// Frames a note drag takes: slow enough for the scene to see every step.
constexpr int kDragFrames = 12;

}  // namespace

void GamePlaySceneHairWishAutoplayer::onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) {
    auto* scene = dynamic_cast<GamePlaySceneHairWish*>(layer);
    if (!scene) {
        fail("the hair wish layer is not a GamePlaySceneHairWish");
        return;
    }
    // Nothing is ready while a stage runs, nor after the last note.
    stage::Node* target = scene->nextTarget();
    if (!target || !sceneTouchOpen() || !touch_.due(sceneTime)) return;

    const stage::Node* drop = scene->noteDropTarget();
    if (drop && target->getParent() == drop->getParent()) {
        input.drag(worldCentreOf(target), worldCentreOf(drop), kDragFrames);
        return;
    }
    if (!input.tapNode(target)) fail("the ready target \"" + target->getName() + "\" has an empty box");
}
