#include "scenes/activities/ActivityScene.h"

#include "scenes/flow/LevelUp.h"

ActivityScene::ActivityScene(const activity::ActivityInfo& row) : info(row) {}
ActivityScene::~ActivityScene() = default;

bool ActivityScene::init() { return loadAd::init() && initSceneState() && initSceneNodes(); }
void ActivityScene::onEnter() { loadAd::onEnter(); }
void ActivityScene::onEnterTransitionDidFinish() { loadAd::onEnterTransitionDidFinish(); }
bool ActivityScene::onTouchBegan(stage::Touch*, stage::Event*) { return false; }
void ActivityScene::takePhoto() {}
void ActivityScene::onScreenShot(bool, const std::string&) {}
void ActivityScene::gridFun() {}
void ActivityScene::gridFunOut() {}
void ActivityScene::updateTexture(int, const std::string&, stage::Node*, stage::Sprite*, int) {}
void ActivityScene::playExpressionSound() {}
void ActivityScene::playSuccessSound() {}
void ActivityScene::playRewardSounds() {}
void ActivityScene::handOffToEndPanel() {}
stage::ParticleSystem* ActivityScene::burstParticle() const { return nullptr; }
stage::Vec2 ActivityScene::touchInDesign(stage::Touch*) const { return {}; }
stage::Vec2 ActivityScene::touchInLayer(stage::Touch*) const { return {}; }
void ActivityScene::startPrincessAnimations() {}
void ActivityScene::restoreAfterPhoto() {}
bool ActivityScene::hitInLayer(stage::Node*, const stage::Vec2&) const { return false; }
void ActivityScene::leaveScene() {}
void ActivityScene::goHome() {}
void ActivityScene::goNext() {}
void ActivityScene::setControlsVisible(bool) {}
void ActivityScene::placeButton(stage::Sprite*, const activity::ButtonPlace&) {}
void ActivityScene::flyItem(int, const std::string&, stage::Node*, stage::Sprite*, int) {}
