#pragma once
// What each scene's code looks up in the asset pack: files, the node paths it
// finds inside its scene files and the animations it plays, and what the
// layout lint needs (the touch targets and the buttons the code places). Each scene keeps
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

// One step of a scene file's pose at rest: `animation` played to its end on
// the node at `node` ("" = the file's root; an instance node plays its own
// file's animation).
struct RestPose {
    std::string node;
    std::string animation;
};

// Nodes that the code hit-tests with the finger, laid out as they are when
// `rest` has been played, with the file's root at (x, y) in the window.
struct TouchTargets {
    std::string file;
    std::vector<RestPose> rest;
    std::vector<std::string> nodes;
    float x = 0, y = 0;
};

// A button the code makes itself: its picture, centred at (x, y) in the window.
struct PlacedButton {
    std::string name;
    std::string picture;
    float x = 0, y = 0;
};

struct AssetRequirements {
    std::string scene;  // the scene class, e.g. "MainMenu"
    std::vector<SceneFileNeeds> sceneFiles;
    std::vector<std::string> files;  // pictures, sounds, particle and shader files
    std::vector<PictureSize> pictureSizes = {};
    // For the layout lint: what a child touches, and the buttons placed by code.
    std::vector<TouchTargets> touchTargets = {};
    std::vector<PlacedButton> buttons = {};

    // The entry of scene file `file`, added empty when there is none yet.
    SceneFileNeeds& sceneFile(const std::string& file);

    // Names built from a prefix and a number: prefix + first..last + suffix.
    static std::vector<std::string> numbered(const std::string& prefix, int first, int last,
                                             const std::string& suffix = "");
};

// Every scene's requirements, in game order.
const std::vector<AssetRequirements>& allAssetRequirements();
