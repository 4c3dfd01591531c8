#include "scenes/flow/LevelUp.h"

#include <string>

#include "app/SceneCatalog.h"
#include "base/AssetRequirements.h"
#include "base/SceneListeners.h"
#include "scenes/activities/ActivityLauncher.h"
#include "stage/action/actions.h"
#include "stage/director/director.h"
#include "stage/input/touch.h"
#include "stage/platform/log.h"
#include "stage/scene/layer.h"
#include "stage/storage/settings.h"
#include "stage/timeline/scene_file.h"

namespace {

constexpr const char* kPanelFile = "sceneEnd.csb";
constexpr const char* kStarFile = "starPath.csb";
constexpr const char* kHeartFile = "heartFall.csb";
constexpr const char* kSelectionScene = "GamePlaySceneSelection";
// What follows the last activity (number 11): the final photo.
constexpr const char* kFinalPhotoScene = "GamePlaySceneSnapShot";
constexpr int kLastActivityIndex = 9;

// Where the panel file's root sits in the layer.
constexpr stage::Vec2 kPanelPosition(-140, 150);

}  // namespace

LevelUp::~LevelUp() = default;

LevelUp* LevelUp::createLevelUp(stage::Menu* menu, stage::Layer* layer, int activityNumber) {
    return create(menu, layer, activityNumber);
}

LevelUp* LevelUp::create(stage::Menu* menu, stage::Layer* layer, int activityNumber) {
    return SceneFactory::createLayer<LevelUp>(menu, layer, activityNumber);
}

bool LevelUp::init(stage::Menu*, stage::Layer*, int number) {
    if (!Animations::init()) return false;
    activityNumber = number;

    touchListener = listenToTouches(this);

    ready = false;

    panelNode = stage::SceneFile::createNode(kPanelFile);
    panelTimeline = stage::SceneFile::createTimeline(kPanelFile);
    if (!panelNode) return true;  // logged by the engine; the panel shows nothing and never gets ready
    if (panelTimeline) panelNode->runAction(panelTimeline.get());
    panelNode->setPosition(kPanelPosition);
    addChild(panelNode.get());

    for (int i = 0; i < kStarCount; ++i) {
        stars[i] = panelNode->getChildByName("star_" + std::to_string(i));
        starTimelines[i] = stage::SceneFile::createTimeline(kStarFile);
        if (stars[i] && starTimelines[i]) stars[i]->runAction(starTimelines[i].get());
    }
    for (int i = 0; i < kHeartCount; ++i) {
        hearts[i] = panelNode->getChildByName("heart_" + std::to_string(i));
        heartTimelines[i] = stage::SceneFile::createTimeline(kHeartFile);
        if (hearts[i] && heartTimelines[i]) hearts[i]->runAction(heartTimelines[i].get());
    }

    panelHomeButton = panelNode->getChildByName("home");
    panelNextButton = panelNode->getChildByName("next_btn");
    panelReplayButton = panelNode->getChildByName("replay");
    panelCaptureButton = panelNode->getChildByName<stage::Sprite*>("capture");
    return true;
}

// ---- arrival ----

void LevelUp::showLevelEnd() { arrive("inComingSE"); }

void LevelUp::showGameEnd() { arrive("inComingGE"); }

void LevelUp::arrive(const char* panelAnimation) {
    if (panelTimeline) panelTimeline->play(panelAnimation, false);
    runAction(stage::Sequence::create({
        stage::DelayTime::create(0.3f),
        stage::CallFunc::create([this] { playEffect("congratulation.mp3", false); }),
        stage::DelayTime::create(2.0f),
        stage::CallFunc::create([this] { ready = true; }),
    }));
    for (int i = 0; i < kStarCount; ++i) {
        if (!stars[i] || !starTimelines[i]) continue;
        stage::Timeline* star = starTimelines[i].get();
        stars[i]->runAction(stage::Sequence::create(
            {stage::DelayTime::create(0.3f), stage::CallFunc::create([star] { star->play("play", false); })}));
    }
    for (int i = 0; i < kHeartCount; ++i) {
        if (!hearts[i] || !heartTimelines[i]) continue;
        stage::Timeline* heart = heartTimelines[i].get();
        hearts[i]->runAction(stage::Sequence::create(
            {stage::DelayTime::create(0.66f), stage::CallFunc::create([heart] { heart->play("heartFall", false); })}));
    }
}

// ---- touches ----

bool LevelUp::onTouchBegan(stage::Touch* touch, stage::Event*) {
    if (!ready || !panelNode) return false;
    const stage::Vec2 point =
        panelNode->convertToNodeSpace(stage::Director::getInstance()->convertToGL(touch->getLocationInView()));
    playEffect("sounds/selection.mp3", false);
    auto hit = [&point](const stage::RefPtr<stage::Node>& button) {
        return button && button->getBoundingBox().containsPoint(point);
    };

    if (hit(panelHomeButton)) {
        removeListenersToLeave();
        stage::Settings* settings = stage::Settings::getInstance();
        const int current = settings->getIntegerForKey("cLevel", 0);
        // The selection marks the activity after this one; after the last comes
        // the first. The last one's panel always gives the first: crown making
        // replayed from it has stored 0, not its own index.
        const bool afterLast = activityNumber > kLastActivityIndex || current < 0 || current >= kLastActivityIndex;
        settings->setIntegerForKey("cLevel", afterLast ? 0 : current + 1);
        if (activityNumber == 1) playbackGroundMusic("bg.mp3");
        if (!runScene(createSceneByName(kSelectionScene))) settings->setIntegerForKey("cLevel", current);
    } else if (hit(panelReplayButton)) {
        leaveFor(activityNumber);
    } else if (hit(panelNextButton)) {
        leaveFor(activityNumber + 1);
    }
    return false;
}

void LevelUp::leaveFor(int number) {
    // An activity this build lacks: the panel stays and keeps answering.
    const int index = number - 1;
    if (index > kLastActivityIndex || isActivityAvailable(index)) removeListenersToLeave();
    if (activityNumber == 1) playbackGroundMusic("bg.mp3");
    runSceneNumber(number);
}

// ---- the activity sequence ----

void LevelUp::runSceneNumber(int n) {
    const int index = n - 1;
    if (index < 0 || index > kLastActivityIndex + 1) {
        stage::log("activity %d is not available", index);
        return;
    }
    // The panel stays, and "cLevel" still names the activity it ends.
    if (index <= kLastActivityIndex && reportMissingActivity(index)) return;
    // Crown making stores 0; so does the final photo that follows it.
    stage::Settings* settings = stage::Settings::getInstance();
    const int before = settings->getIntegerForKey("cLevel", 0);
    settings->setIntegerForKey("cLevel", index >= kLastActivityIndex ? 0 : index);
    stage::log("next level = %d", settings->getIntegerForKey("cLevel", 0));

    // Next on crown making's game-end panel: there is no activity 10, so the
    // game ends at the final photo (whatever photo was taken last).
    const bool started =
        index <= kLastActivityIndex ? runActivity(*this, index) : runScene(createSceneByName(kFinalPhotoScene));
    if (started) return;
    // The panel answers again, and "cLevel" still names the activity it ends.
    stage::logWarning("scene for activity %d could not be made; the panel stays", index);
    settings->setIntegerForKey("cLevel", before);
}

// ---- assets ----

AssetRequirements levelUpRequirements() {
    AssetRequirements r;
    r.scene = "LevelUp";
    std::vector<std::string> panelNodes = AssetRequirements::numbered("star_", 0, LevelUp::kStarCount - 1);
    for (const std::string& heart : AssetRequirements::numbered("heart_", 0, LevelUp::kHeartCount - 1))
        panelNodes.push_back(heart);
    for (const char* button : {"home", "next_btn", "replay", "capture"}) panelNodes.emplace_back(button);
    r.sceneFiles = {
        {kPanelFile, panelNodes, {"inComingSE", "inComingGE"}},
        {kStarFile, {}, {"play"}},
        {kHeartFile, {}, {"heartFall"}},
    };
    r.files = {"congratulation.mp3", "sounds/selection.mp3", "bg.mp3"};
    // Both forms of the panel once they have come in.
    r.touchTargets = {
        {kPanelFile, {{"", "inComingSE"}}, {"home", "next_btn", "replay"}, kPanelPosition.x, kPanelPosition.y},
        {kPanelFile, {{"", "inComingGE"}}, {"home", "capture"}, kPanelPosition.x, kPanelPosition.y}};
    return r;
}
