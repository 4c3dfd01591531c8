#pragma once
// The one way to start an activity by its index ("cLevel" 0 … 9): the
// skeleton's next button, the end panel and the selection all come here.
// Activities are reached through the activity catalog (ActivityCatalog.h),
// so no caller depends on an activity's header.

class Animations;

namespace stage {
class Scene;
}

// True when activity `index` exists in this build.
bool isActivityAvailable(int index);

// True, after logging "activity N is not available", when activity `index` is
// not in this build: the caller then stays as it is, still answering.
bool reportMissingActivity(int index);

// The scene of activity `index`, autoreleased; null when it is not available
// (logged as "activity N is not available") or could not be made.
stage::Scene* createActivityScene(int index);

// Runs activity `index` with from.runScene (a 0.5 s fade). False, and the
// current scene stays with the listeners it took off to leave given back,
// when the activity is not available or could not be made.
bool runActivity(Animations& from, int index);
