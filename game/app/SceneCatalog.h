#pragma once
// Every scene of the game by the name of its layer class, so tools and tests
// can start at a named scene. The flow scenes are listed in SceneCatalog.cpp;
// the activities come from the activity catalog (ActivityCatalog.h), one row
// each, so a new activity adds nothing here.

#include <string>
#include <vector>

namespace stage {
class Scene;
}

// A new scene (autoreleased, like X::createScene()); null for an unknown name
// or when the scene could not be made.
stage::Scene* createSceneByName(const std::string& name);
// The names of the scenes that can be made, in the game's order: the flow
// scenes, then the built activities by index.
std::vector<std::string> sceneNames();
bool isSceneBuilt(const std::string& name);

// The ten activities by index ("cLevel"): 0 GamePlaySceneHairWish ... 9
// GamePlaySceneCrownMaking; "" outside 0..9. Listed whether built or not.
std::string activitySceneName(int index);
// The index of an activity scene name; -1 for any other name.
int activityIndexOf(const std::string& name);
