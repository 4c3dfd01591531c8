#include "autoplay/activities/ActivityAutoplayer.h"

#include "autoplay/SceneIdentity.h"
#include "autoplay/TouchGate.h"
#include "scenes/activities/ActivityScene.h"

namespace {

// Frames of one drag: small steps, so the scene sees the drop on the way.
constexpr int kDragFrames = 12;

}  // namespace

void ActivityAutoplayer::onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) {
    auto* scene = dynamic_cast<ActivityScene*>(layer);
    if (!scene) {
        fail("the layer " + classNameOf(layer) + " is not an activity scene");
        return;
    }
    if (visit_.step(layer, input, sceneTime)) return;
    if (visit_.failure()) {
        fail(visit_.failure());
        return;
    }
    // Nothing is ready while a sequence runs, nor once the activity is done.
    stage::Node* target = scene->nextTarget();
    if (!target || !sceneTakesTouches(layer) || !touch_.due(sceneTime)) return;

    if (const stage::Node* drop = scene->dropTargetFor(target)) {
        input.drag(worldCentreOf(target), worldCentreOf(drop), kDragFrames);
        return;
    }
    if (!input.tapNode(target)) fail("the ready target \"" + target->getName() + "\" has an empty box");
}
