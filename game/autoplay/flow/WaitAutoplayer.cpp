/*
 * Checks on each frame that the scene named by next_ is built.
 */
#include "autoplay/flow/WaitAutoplayer.h"

#include "app/SceneCatalog.h"

void WaitAutoplayer::onFrame(stage::Node*, AutoplayInput&, double) {
    if (!isSceneBuilt(next_)) finish("the next scene, " + next_ + ", is not built yet");
}
