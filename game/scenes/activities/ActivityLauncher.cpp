#include "scenes/activities/ActivityLauncher.h"

#include <string>

#include "app/SceneCatalog.h"
#include "base/Animations.h"
#include "stage/platform/log.h"

bool isActivityAvailable(int index) {
    const std::string name = activitySceneName(index);
    return !name.empty() && isSceneBuilt(name);
}

bool reportMissingActivity(int index) {
    if (isActivityAvailable(index)) return false;
    stage::log("activity %d is not available", index);
    return true;
}

stage::Scene* createActivityScene(int index) {
    if (reportMissingActivity(index)) return nullptr;
    return createSceneByName(activitySceneName(index));
}

bool runActivity(Animations& from, int index) {
    stage::Scene* scene = createActivityScene(index);
    if (!scene) return false;
    from.runScene(scene);
    return true;
}
