/*
 * Shows the activity selection and starts the chosen activity. init builds the menu, the picture
 * and its timelines, but the activity buttons get their listeners only one second after the
 * entering transition has finished. A press then passes the checks in onActivityButton, sets busy,
 * and after a short delay startChosenActivity saves the index as "cLevel" and launches. That same
 * setting picks the marker animation on the next visit. Nodes missing from the scene file are left
 * null and tested before use.
 */
#include "scenes/flow/GamePlaySceneSelection.h"

#include <string>

#include "base/AssetRequirements.h"
#include "scenes/activities/ActivityLauncher.h"
#include "scenes/flow/MainMenu.h"
#include "stage/action/actions.h"
#include "stage/director/director.h"
#include "stage/platform/log.h"
#include "stage/render/texture_cache.h"
#include "stage/storage/settings.h"
#include "stage/timeline/scene_file.h"

namespace {

constexpr const char* kRootFile = "selection.csb";
constexpr const char* kMarkerFile = "selectionIn.csb";
constexpr const char* kHomePicture = "home.png";
constexpr stage::Vec2 kHomeButton(70, 160);
constexpr stage::Vec2 kSoundButton(70, 70);  // 90 below home: 80-unit buttons stay apart

std::string buttonName(int k) { return "Button_" + std::to_string(k); }

// The timeline is run as an action on its node. Null comes back when the node or the timeline is
// missing, so callers test the result before playing it.
stage::Timeline* attachTimeline(stage::Node* node, const char* file) {
    if (!node) return nullptr;
    stage::Timeline* timeline = stage::SceneFile::createTimeline(file);
    if (timeline) node->runAction(timeline);
    return timeline;
}

}  // namespace

AssetRequirements selectionRequirements() {
    std::vector<std::string> rootPaths = {"background", "background/cat", "background/umbrella", "background/disco",
                                          "selectionIn"};
    // The scene file counts its buttons from 1, while activityButtons and the activity indices
    // count from 0: "Button_1" is index 0 and "Button_10" is index 9.
    for (int k = 1; k <= GamePlaySceneSelection::kButtonCount; ++k) rootPaths.push_back("background/" + buttonName(k));
    AssetRequirements r = {"GamePlaySceneSelection",
                           {
                               {kRootFile, rootPaths, {"number"}},
                               {kMarkerFile, {}, AssetRequirements::numbered("play_", 0, 9)},
                               {"cat.csb", {}, {}},
                               {"umbrella.csb", {}, {}},
                               {"ball.csb", {}, {}},
                           },
                           {kHomePicture, "sounds/ex_0.mp3", "sounds/selection.mp3", "soundOn.png", "soundOff.png"}};
    std::vector<std::string> buttons;
    for (int k = 1; k <= GamePlaySceneSelection::kButtonCount; ++k) buttons.push_back("background/" + buttonName(k));
    r.touchTargets = {{kRootFile, {}, buttons}};
    // The positions are the constants init places the items with, so the declared buttons and
    // those on screen cannot drift apart.
    r.buttons = {{"home", kHomePicture, kHomeButton.x, kHomeButton.y},
                 {"sound", "soundOn.png", kSoundButton.x, kSoundButton.y}};
    return r;
}

bool GamePlaySceneSelection::init() {
    if (!loadAd::init()) return false;
    // The cache is emptied before this scene loads its own pictures, so it has to stay ahead of
    // the creation calls below.
    stage::Director::getInstance()->getTextureCache()->removeAllTextures();
    busy = false;
    chosenIndex = 0;

    // The callbacks hold a weak reference, so they neither keep the scene alive nor touch it once
    // it is gone.
    stage::WeakPtr<GamePlaySceneSelection> self(this);
    homeItem = stage::MenuItemImage::create(kHomePicture, kHomePicture, [self](stage::Ref* sender) {
        if (self) self->eventHandler(sender);
    });
    // Without its picture there is no home item, but an empty menu is still made and added.
    homeMenu = homeItem ? stage::Menu::createWithItems({homeItem.get()}) : stage::Menu::create();
    if (homeItem) homeItem->setPosition(kHomeButton);
    if (homeMenu) {
        homeMenu->setPosition(stage::Vec2::ZERO);
        addChild(homeMenu.get(), 4);
    }
    addSoundButton(kSoundButton, this);

    rootNode = stage::SceneFile::createNode(kRootFile);
    if (rootNode) {
        rootTimeline = attachTimeline(rootNode.get(), kRootFile);
        addChild(rootNode.get());
        stage::Node* background = rootNode->getChildByName("background");
        if (background) {
            catNode = background->getChildByName("cat");
            umbrellaNode = background->getChildByName("umbrella");
            discoNode = background->getChildByName("disco");
        }
        stage::log("crashed");
        markerNode = rootNode->getChildByName("selectionIn");
        stage::log("crashed");
        // The test of background is part of the loop condition, so a file without that node leaves
        // every button null instead of being dereferenced.
        for (int k = 1; background && k <= kButtonCount; ++k)
            activityButtons[k - 1] = background->getChildByName<stage::Button*>(buttonName(k));
        catTimeline = attachTimeline(catNode.get(), "cat.csb");
        umbrellaTimeline = attachTimeline(umbrellaNode.get(), "umbrella.csb");
        discoTimeline = attachTimeline(discoNode.get(), "ball.csb");
        markerTimeline = attachTimeline(markerNode.get(), kMarkerFile);
    }

    exitDialog = exitMenu::createExitMenu(nullptr, this);
    if (exitDialog) addChild(exitDialog.get(), 100);
    return true;
}

void GamePlaySceneSelection::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    if (!rootNode) return;
    stage::WeakPtr<GamePlaySceneSelection> self(this);
    // This sequence runs on rootNode, not on the layer, so the layer's stopAllActions in
    // eventHandler does not cancel it.
    rootNode->runAction(stage::Sequence::create({
        stage::DelayTime::create(1.0f),
        stage::CallFunc::create([self] {
            if (!self) return;
            // Read when the delay ends; with nothing saved the marker plays "play_0". A saved 3
            // plays "play_3", the animation for the activity behind "Button_4".
            const int n = stage::Settings::getInstance()->getIntegerForKey("cLevel", 0);
            if (self->markerTimeline) self->markerTimeline->play("play_" + std::to_string(n), true);
            for (int i = 0; i < kButtonCount; ++i) {
                stage::Button* button = self->activityButtons[i].get();
                if (!button) continue;
                // The event type is not looked at, so any touch event the button reports counts as
                // a press; busy then stops the later events of the same touch from starting the
                // activity twice.
                button->addTouchEventListener([self, i](stage::Ref*, stage::Button::TouchEventType) {
                    if (self) self->onActivityButton(i);
                });
            }
            if (self->rootTimeline) self->rootTimeline->play("number", true);
        }),
    }));
}

void GamePlaySceneSelection::onActivityButton(int index) {
    chosenIndex = index;
    if (busy || !isSceneTouchEnable()) return;
    // Not built: stay, rather than leave for a scene that cannot come.
    if (reportMissingActivity(index)) return;
    stage::log("touch is working");
    // Set only after the checks above, so a refused press leaves the scene answering. It stays set
    // when the launch succeeds and is cleared only when the launch fails.
    busy = true;
    if (homeMenu) homeMenu->setEnabled(false);
    const stage::Vec2 position = activityButtons[index] ? activityButtons[index]->getPosition() : stage::Vec2::ZERO;
    stage::log("position x = %f, y = %f", double(position.x), double(position.y));
    removeListenersToLeave();
    playEffect("sounds/ex_0.mp3", false);

    stage::WeakPtr<GamePlaySceneSelection> self(this);
    // The wait runs on this layer, so stopAllActions on the layer drops a start that is still
    // pending.
    runAction(stage::Sequence::create({
        stage::DelayTime::create(0.2f),
        stage::CallFunc::create([self] {
            if (self) self->startChosenActivity();
        }),
    }));
}

void GamePlaySceneSelection::startChosenActivity() {
    stage::Settings* settings = stage::Settings::getInstance();
    // The old value is kept because "cLevel" is written before the launch; putting it back on
    // failure keeps the saved setting in step with the marker on screen.
    const int before = settings->getIntegerForKey("cLevel", 0);
    settings->setIntegerForKey("cLevel", chosenIndex);
    if (runActivity(*this, chosenIndex)) return;
    // The activity could not be made: the selection answers again, as it was.
    stage::logWarning("activity %d could not be started; the selection stays", chosenIndex);
    settings->setIntegerForKey("cLevel", before);
    busy = false;
    if (homeMenu) homeMenu->setEnabled(true);
}

void GamePlaySceneSelection::eventHandler(stage::Ref* sender) {
    // Both stops come before the sender check, so they happen even for a null or unknown sender.
    stopAllActions();
    stopAllEffect();
    if (!sender || sender != homeItem.get()) return;
    homeItem->setEnabled(false);
    playEffect("sounds/selection.mp3", false);
    removeListenersToLeave();
    // If the main menu cannot be run, the scene stays and the home item is enabled again, having
    // been disabled above against a second tap.
    if (!runScene(MainMenu::createScene())) homeItem->setEnabled(true);
}

stage::Button* GamePlaySceneSelection::getActivityButton(int k) const {
    return k >= 1 && k <= kButtonCount ? activityButtons[k - 1].get() : nullptr;
}
