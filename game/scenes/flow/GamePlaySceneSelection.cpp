#include "scenes/flow/GamePlaySceneSelection.h"

bool GamePlaySceneSelection::init() {
    if (!loadAd::init()) return false;
    return true;
}

void GamePlaySceneSelection::onEnterTransitionDidFinish() { loadAd::onEnterTransitionDidFinish(); }
void GamePlaySceneSelection::eventHandler(stage::Ref*) {}
void GamePlaySceneSelection::onActivityButton(int) {}
void GamePlaySceneSelection::startChosenActivity() {}

stage::Button* GamePlaySceneSelection::getActivityButton(int k) const {
    return k >= 1 && k <= kButtonCount ? activityButtons[k - 1].get() : nullptr;
}
