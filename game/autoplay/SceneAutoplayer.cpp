/*
 * Decides whether play can go on to another activity, and records through fail or finish why it
 * ends when it cannot.
 */
#include "autoplay/SceneAutoplayer.h"

#include "app/SceneCatalog.h"

bool SceneAutoplayer::canPlayActivity(int index, const std::string& askedFor) {
    const std::string activity = activitySceneName(index);
    if (activity.empty()) {
        fail(askedFor + ", which does not exist");
        return false;
    }
    if (!isSceneBuilt(activity)) {
        finish("the next activity, " + activity + ", is not built yet");
        return false;
    }
    return true;
}
