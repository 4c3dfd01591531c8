#pragma once
// Checks an asset pack against the game's asset requirements: every file a
// scene looks up exists on the search paths, and every scene file it loads
// parses and holds the node paths and animations the code asks for.

#include <string>
#include <vector>

#include "base/AssetRequirements.h"

struct MissingAsset {
    std::string scene;   // the scene class whose code needs it
    std::string what;    // "file", "scene file", "node" or "animation"
    std::string name;    // the file, or "file: node path" / "file: animation"
    std::string detail;  // why a scene file could not be read
};

// Uses the engine's FileUtils as configured (resource root and search paths).
std::vector<MissingAsset> findMissingAssets(const std::vector<AssetRequirements>& requirements);

// One line per missing asset: "<scene>: missing <what> <name>[ (<detail>)]".
std::string describeMissing(const MissingAsset& missing);
