#include "scenes/activities/ActivityLauncher.h"

#include "base/Animations.h"
#include "scenes/activities/ActivityCatalog.h"
#include "stage/platform/log.h"

bool isActivityAvailable(int index) {
    const activity::ActivityInfo* row = activity::catalogRow(index);
    return row && row->isBuilt();
}

bool reportMissingActivity(int index) {
    if (isActivityAvailable(index)) return false;
    stage::log("activity %d is not available", index);
    return true;
}

stage::Scene* createActivityScene(int index) {
    if (reportMissingActivity(index)) return nullptr;
    return activity::catalogRow(index)->createScene();
}

bool runActivity(Animations& from, int index) {
    // A scene that could not be made still goes to runScene, which gives the
    // caller back the listeners it took off to leave.
    return from.runScene(createActivityScene(index));
}
