#pragma once
// What each scene's code looks up in the asset pack: files, the node paths it
// finds inside its scene files and the animations it plays. Each scene keeps
// its entry next to its own code (a `requirements()` function in its .cpp);
// AssetCatalog.cpp lists them all for the asset checker and the tests.

#include <string>
#include <vector>

struct SceneFileNeeds {
    std::string file;                     // e.g. "mainMenu.csb"
    std::vector<std::string> nodePaths;   // "a/b" = child "b" of child "a" of the file's root
    std::vector<std::string> animations;  // animation names of the file's timeline
};

// A picture whose size the code relies on (it scales or lays out by it).
struct PictureSize {
    std::string file;
    int width = 0;
    int height = 0;
};

struct AssetRequirements {
    std::string scene;  // the scene class, e.g. "MainMenu"
    std::vector<SceneFileNeeds> sceneFiles;
    std::vector<std::string> files;  // pictures, sounds, particle and shader files
    std::vector<PictureSize> pictureSizes = {};

    // The entry of scene file `file`, added empty when there is none yet.
    SceneFileNeeds& sceneFile(const std::string& file);

    // Names built from a prefix and a number: prefix + first..last + suffix.
    static std::vector<std::string> numbered(const std::string& prefix, int first, int last,
                                             const std::string& suffix = "");
};

// Every scene's requirements, in game order.
const std::vector<AssetRequirements>& allAssetRequirements();
