// Links the static game and engine libraries and asks the game for its scenes.
#include <app/SceneCatalog.h>
#include <velvetcrest/version.h>

#include <algorithm>
#include <cstdio>
#include <string>

int main() {
    const std::vector<std::string> scenes = sceneNames();
    std::printf("velvetcrest %s: %zu scenes, the first activity is %s\n", velvetcrest_version(), scenes.size(),
                activitySceneName(0).c_str());
    const bool hasMenu = std::find(scenes.begin(), scenes.end(), "MainMenu") != scenes.end();
    return hasMenu && activitySceneName(0) == "GamePlaySceneHairWish" ? 0 : 1;
}
