#pragma once
// Which autoplayer plays each activity scene: one row per scene class in
// ActivityAutoplayers.cpp, keyed by the class itself (its createScene), so a
// row names a scene that exists. The product's activity table knows nothing
// of autoplayers; the registry finds an activity's through its catalog row.

#include <memory>
#include <span>

#include "autoplay/SceneAutoplayer.h"

namespace activity {
struct ActivityInfo;
}
namespace stage {
class Scene;
}

using MakeAutoplayer = std::unique_ptr<SceneAutoplayer> (*)();

struct ActivityAutoplayerRow {
    stage::Scene* (*createScene)() = nullptr;  // the scene class's X::createScene
    MakeAutoplayer make = nullptr;
};

// The row for scene class `Scene` played by `Player`.
template <class Scene, class Player> constexpr ActivityAutoplayerRow playedBy() {
    return {&Scene::createScene, &autoplayerFor<Player>};
}

std::span<const ActivityAutoplayerRow> activityAutoplayers();
// The factory of the autoplayer for the scene of `row`; null when its scene has none.
MakeAutoplayer autoplayerOf(const activity::ActivityInfo& row);
