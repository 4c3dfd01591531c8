#include "scenes/flow/LevelUp.h"

#include "stage/scene/layer.h"

LevelUp::~LevelUp() = default;

LevelUp* LevelUp::createLevelUp(stage::Menu* menu, stage::Layer* layer, int activityNumber) {
    return create(menu, layer, activityNumber);
}

LevelUp* LevelUp::create(stage::Menu* menu, stage::Layer* layer, int activityNumber) {
    return SceneFactory::createLayer<LevelUp>(menu, layer, activityNumber);
}

bool LevelUp::init(stage::Menu*, stage::Layer*, int number) {
    if (!stage::Layer::init()) return false;
    activityNumber = number;
    return true;
}

void LevelUp::showLevelEnd() {}
void LevelUp::showGameEnd() {}
void LevelUp::runSceneNumber(int) {}
bool LevelUp::onTouchBegan(stage::Touch*, stage::Event*) { return false; }
void LevelUp::arrive(const char*) {}
bool LevelUp::leaveFor(int) { return false; }
