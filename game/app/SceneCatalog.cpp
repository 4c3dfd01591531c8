/*
 * Resolves scene names to createScene functions from two tables: the flow scenes listed here and
 * the rows of the activity catalog. Creating a scene and asking whether it is built both go
 * through factoryOf(), so they agree on which names have a factory. The index and name lookups for
 * activities read the catalog alone and do not ask for a factory.
 */
#include "app/SceneCatalog.h"

#include "scenes/activities/ActivityCatalog.h"
#include "scenes/flow/GamePlaySceneSelection.h"
#include "scenes/flow/GamePlaySceneSnapShot.h"
#include "scenes/flow/MainMenu.h"
#include "scenes/flow/Policy.h"
#include "scenes/flow/Splash.h"

namespace {

using CreateScene = stage::Scene* (*)();

struct SceneEntry {
    const char* name;
    CreateScene create;
};

// The flow scenes, in the game's order.
const SceneEntry kFlowScenes[] = {
    {"Policy", &Policy::createScene},
    {"Splash", &Splash::createScene},
    {"MainMenu", &MainMenu::createScene},
    {"GamePlaySceneSelection", &GamePlaySceneSelection::createScene},
    {"GamePlaySceneSnapShot", &GamePlaySceneSnapShot::createScene},
};

// The factory of a scene by name; null when none is built.
CreateScene factoryOf(const std::string& name) {
    for (const SceneEntry& e : kFlowScenes)
        if (name == e.name) return e.create;
    // A row without a factory returns its null createScene here, so a listed but unbuilt activity
    // gives the same result as an unknown name.
    for (const activity::ActivityInfo& row : activity::catalog())
        if (name == row.className) return row.createScene;
    return nullptr;
}

}  // namespace

stage::Scene* createSceneByName(const std::string& name) {
    const CreateScene create = factoryOf(name);
    return create ? create() : nullptr;
}

std::vector<std::string> sceneNames() {
    std::vector<std::string> names;
    for (const SceneEntry& e : kFlowScenes) names.emplace_back(e.name);
    for (const activity::ActivityInfo& row : activity::catalog())
        if (row.isBuilt()) names.emplace_back(row.className);
    return names;
}

bool isSceneBuilt(const std::string& name) { return factoryOf(name) != nullptr; }

std::string activitySceneName(int index) {
    // The catalog row is null for an index it does not hold, which becomes the empty name.
    const activity::ActivityInfo* row = activity::catalogRow(index);
    return row ? row->className : "";
}

int activityIndexOf(const std::string& name) {
    for (const activity::ActivityInfo& row : activity::catalog())
        if (name == row.className) return row.index;
    return -1;
}
