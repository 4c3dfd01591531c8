#include "scenes/flow/GamePlaySceneSnapShot.h"

bool GamePlaySceneSnapShot::init() {
    if (!loadAd::init()) return false;
    return true;
}

void GamePlaySceneSnapShot::eventHandler(stage::Ref*) {}
