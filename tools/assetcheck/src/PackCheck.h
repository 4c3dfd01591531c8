#pragma once
// Checks an asset pack against what the game asks of it. Starting from each
// scene's requirements (the files, scene files, nodes and animations its code
// names), it follows every reference the scene and particle files make, to
// any depth: pictures of nodes and of timeline tracks, instanced scene files,
// particle files and their pictures. Every file reached is read as the game
// reads it (see FileProbe.h), every track must address a node, and the
// pictures whose size the code relies on must have it. What the pack holds
// that nothing reached is reported as unused.

#include <set>
#include <string>
#include <vector>

#include "Finding.h"
#include "base/AssetRequirements.h"

class PackOrigins;

struct PackReport {
    std::vector<Finding> findings;
    std::set<std::string> reached;    // pack paths of every file some reference reached
    std::vector<std::string> unused;  // pack files nothing refers to, sorted
    std::size_t filesRead = 0;
};

// What our pack must hold: every scene's requirements (allAssetRequirements)
// and the in-process host's stand-in pictures, which only the players use.
std::vector<AssetRequirements> packRequirements();

// Uses the engine's FileUtils as configured (resource root and search paths).
// `origins` may be null: findings then say nothing of where files come from.
// `listUnused` walks the pack for files nothing reached.
PackReport checkPack(const std::vector<AssetRequirements>& requirements, const PackOrigins* origins,
                     bool listUnused = true);
