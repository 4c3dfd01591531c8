/*
 * Pairs activity scene classes with the autoplayers that play them and finds the pair for a
 * catalog row. The link is the address of the scene's createScene function, held by both the
 * catalog row and the table row, so class names and indices play no part. One player class may
 * serve several scenes, as SlipOnceAutoplayer does for both Spa scenes.
 */
#include "autoplay/ActivityAutoplayers.h"

#include "autoplay/activities/ActivityAutoplayer.h"
#include "autoplay/activities/BackHairStyleAutoplayer.h"
#include "autoplay/activities/CrownMakingAutoplayer.h"
#include "autoplay/activities/HairColorAutoplayer.h"
#include "autoplay/activities/HairStyleAutoplayer.h"
#include "autoplay/activities/ItemGridAutoplayer.h"
#include "scenes/activities/ActivityTable.h"
#include "scenes/activities/GamePlaySceneBackHairStyle.h"
#include "scenes/activities/GamePlaySceneCrownMaking.h"
#include "scenes/activities/GamePlaySceneDressUp.h"
#include "scenes/activities/GamePlaySceneHairColor.h"
#include "scenes/activities/GamePlaySceneHairStyle.h"
#include "scenes/activities/GamePlaySceneHairWish.h"
#include "scenes/activities/GamePlaySceneMakeUp.h"
#include "scenes/activities/GamePlaySceneShoping.h"
#include "scenes/activities/GamePlaySceneSpa.h"
#include "scenes/activities/GamePlaySceneSpa2.h"

namespace {

// One row per built activity scene.
constexpr ActivityAutoplayerRow kRows[] = {
    playedBy<GamePlaySceneHairWish, ActivityAutoplayer>(),
    playedBy<GamePlaySceneShoping, ActivityAutoplayer>(),
    playedBy<GamePlaySceneSpa, SlipOnceAutoplayer>(),
    playedBy<GamePlaySceneSpa2, SlipOnceAutoplayer>(),
    playedBy<GamePlaySceneHairStyle, HairStyleAutoplayer>(),
    playedBy<GamePlaySceneBackHairStyle, BackHairStyleAutoplayer>(),
    playedBy<GamePlaySceneHairColor, HairColorAutoplayer>(),
    playedBy<GamePlaySceneMakeUp, MakeUpAutoplayer>(),
    playedBy<GamePlaySceneDressUp, DressUpAutoplayer>(),
    playedBy<GamePlaySceneCrownMaking, CrownMakingAutoplayer>(),
};

}  // namespace

// The span views a constant array that lasts as long as the program, so callers may keep it.
std::span<const ActivityAutoplayerRow> activityAutoplayers() { return kRows; }

MakeAutoplayer autoplayerOf(const activity::ActivityInfo& row) {
    // An activity without a scene factory has nothing to match on, so it has no player.
    if (!row.createScene) return nullptr;
    // Function pointers are compared, so each scene class needs a createScene of its own: if two
    // rows shared one, the first would win for both.
    for (const ActivityAutoplayerRow& r : kRows)
        if (r.createScene == row.createScene) return r.make;
    return nullptr;
}
