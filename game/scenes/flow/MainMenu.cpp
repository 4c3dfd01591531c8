#include "scenes/flow/MainMenu.h"

bool MainMenu::init() {
    if (!loadAd::init()) return false;
    return true;
}

void MainMenu::onEnter() { loadAd::onEnter(); }
void MainMenu::onEnterTransitionDidFinish() { loadAd::onEnterTransitionDidFinish(); }
bool MainMenu::onTouchBegan(stage::Touch*, stage::Event*) { return false; }
void MainMenu::openStorePage() {}
void MainMenu::startPlay() {}
