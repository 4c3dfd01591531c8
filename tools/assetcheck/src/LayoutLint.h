#pragma once
// The layout lint: every touch target of a scene at rest lies wholly inside
// the 640 × 960 window, is at least 80 × 80 design units (a small child's
// fingertip on a phone) and does not overlap the buttons the code places
// (home, sound, next, capture). The pose at rest comes from playing the
// declared animations of the scene file and its instances to their end.

#include <vector>

#include "Finding.h"
#include "base/AssetRequirements.h"

class PackOrigins;

inline constexpr float kMinTouchSide = 80.0f;

// Uses the engine's FileUtils as configured. Scene files that do not load are
// left to the pack check, which reports them.
std::vector<Finding> lintLayout(const std::vector<AssetRequirements>& requirements, const PackOrigins* origins);
