#include "app/SceneCatalog.h"

#include "scenes/activities/ActivityTable.h"
#include "scenes/activities/GamePlaySceneHairWish.h"
#include "scenes/activities/GamePlaySceneShoping.h"
#include "scenes/flow/GamePlaySceneSelection.h"
#include "scenes/flow/GamePlaySceneSnapShot.h"
#include "scenes/flow/MainMenu.h"
#include "scenes/flow/Policy.h"
#include "scenes/flow/Splash.h"

namespace {

struct SceneEntry {
    const char* name;
    stage::Scene* (*create)();
};

// One line per scene, in the game's order.
const SceneEntry kScenes[] = {
    {"Policy", &Policy::createScene},
    {"Splash", &Splash::createScene},
    {"MainMenu", &MainMenu::createScene},
    {"GamePlaySceneSelection", &GamePlaySceneSelection::createScene},
    {"GamePlaySceneSnapShot", &GamePlaySceneSnapShot::createScene},
    {"GamePlaySceneHairWish", &GamePlaySceneHairWish::createScene},
    {"GamePlaySceneShoping", &GamePlaySceneShoping::createScene},
};

}  // namespace

stage::Scene* createSceneByName(const std::string& name) {
    for (const SceneEntry& e : kScenes)
        if (name == e.name) return e.create();
    return nullptr;
}

const std::vector<std::string>& sceneNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const SceneEntry& e : kScenes) out.push_back(e.name);
        return out;
    }();
    return names;
}

bool isSceneBuilt(const std::string& name) {
    for (const SceneEntry& e : kScenes)
        if (name == e.name) return true;
    return false;
}

std::string activitySceneName(int index) {
    const activity::ActivityInfo* info = activity::activityInfo(index);
    return info ? info->className : "";
}

int activityIndexOf(const std::string& name) {
    for (int i = 0; i < activity::kActivityCount; ++i)
        if (name == activity::activityInfo(i)->className) return i;
    return -1;
}
