/*
 * Shows the saved photo with two buttons, home and replay. init creates the buttons, picks a
 * picture through createPhotoSprite and stretches it over the window. Both buttons report to
 * eventHandler, which tells them apart by comparing the sender with the stored items. Home runs
 * the main menu, while replay saves crown making as "cLevel" and launches it. When the next scene
 * cannot be made, the pressed button is enabled again so that the player can retry.
 */
#include "scenes/flow/GamePlaySceneSnapShot.h"

#include "base/AssetRequirements.h"
#include "scenes/activities/ActivityLauncher.h"
#include "scenes/flow/MainMenu.h"
#include "stage/director/director.h"
#include "stage/io/file_utils.h"
#include "stage/platform/log.h"
#include "stage/render/texture_cache.h"
#include "stage/storage/settings.h"

namespace {

constexpr const char* kPhotoFile = "GalleryImageName.png";
// Shown until a first photo has been written (a failed first capture).
constexpr const char* kNoPhotoPicture = "finalPhoto/noPhoto.png";
// An activity index counted from 0, used both for the launch and as the value of "cLevel".
constexpr int kCrownMaking = 9;
constexpr stage::Vec2 kHomeButton(84, 220);
constexpr stage::Vec2 kReplayButton(84, 80);

// The photo, or the placeholder picture, or an empty sprite of the window's size.
stage::Sprite* createPhotoSprite() {
    const std::string photo = stage::FileUtils::getInstance()->getWritablePath() + kPhotoFile;
    if (stage::FileUtils::getInstance()->isFileExist(photo)) {
        // A file that exists but cannot be made into a sprite falls through to the placeholder,
        // just as a missing one does.
        if (stage::Sprite* sprite = stage::Sprite::create(photo)) return sprite;
        stage::logWarning("GamePlaySceneSnapShot: \"%s\" is not a readable picture; showing the placeholder",
                          photo.c_str());
    } else {
        stage::log("GamePlaySceneSnapShot: no photo yet; showing the placeholder");
    }
    if (stage::Sprite* placeholder = stage::Sprite::create(kNoPhotoPicture)) return placeholder;
    stage::Sprite* empty = stage::Sprite::create();
    // The size gives init a box to scale even though there is no picture.
    if (empty) empty->setContentSize(stage::Director::getInstance()->getWinSize());
    return empty;
}

}  // namespace

AssetRequirements snapShotRequirements() {
    AssetRequirements r = {
        "GamePlaySceneSnapShot", {}, {"home.png", "replay.png", "sounds/selection.mp3", kNoPhotoPicture}};
    // The same constants place the items in init, so the declared positions match the screen.
    r.buttons = {{"home", "home.png", kHomeButton.x, kHomeButton.y},
                 {"replay", "replay.png", kReplayButton.x, kReplayButton.y}};
    return r;
}

bool GamePlaySceneSnapShot::init() {
    if (!loadAd::init()) return false;

    // A weak reference, so a late callback does nothing once the scene is gone.
    stage::WeakPtr<GamePlaySceneSnapShot> self(this);
    auto action = [self](stage::Ref* sender) {
        if (self) self->eventHandler(sender);
    };
    homeItem = stage::MenuItemImage::create("home.png", "home.png", action);
    if (homeItem) {
        homeItem->setPosition(kHomeButton);
        scaleUpDown(homeItem.get(), 0.3f, 1.1f, 1.0f);
    }
    replayItem = stage::MenuItemImage::create("replay.png", "replay.png", action);
    if (replayItem) {
        replayItem->setPosition(kReplayButton);
        scaleUpDown(replayItem.get(), 0.3f, 1.1f, 1.0f);
    }
    photoMenu = stage::Menu::create();
    // Each button is added only if its picture loaded, so the scene still opens with one or both
    // missing.
    if (photoMenu) {
        if (homeItem) photoMenu->addItem(homeItem.get());
        if (replayItem) photoMenu->addItem(replayItem.get());
        photoMenu->setPosition(stage::Vec2::ZERO);
        addChild(photoMenu.get(), 5);
    }

    photoSprite = createPhotoSprite();
    if (photoSprite) {
        photoSprite->setPosition(0, 0);
        photoSprite->setAnchorPoint(stage::Vec2(0, 0));
        addChild(photoSprite.get(), 0);
        // The capture has the screen's size in pixels: stretch it onto the window, x and y apart.
        const stage::Size box = photoSprite->getBoundingBox().size;
        const stage::Size window = stage::Director::getInstance()->getWinSizeInPixels();
        // The box is measured before any scale is set, so the ratios are the final scales: a 1000
        // x 500 picture on a 2000 x 1500 window gets 2 and 3. The test avoids dividing by zero.
        if (box.width > 0 && box.height > 0)
            photoSprite->setScale(window.width / box.width, window.height / box.height);
    }

    // Runs after the buttons and the photo exist, so that their textures are in use and are not
    // dropped with the rest.
    stage::Director::getInstance()->getTextureCache()->removeUnusedTextures();

    exitDialog = exitMenu::createExitMenu(nullptr, this);
    if (exitDialog) {
        exitDialog->setGlobalZOrder(10);
        addChild(exitDialog.get(), 30);
    }
    return true;
}

void GamePlaySceneSnapShot::eventHandler(stage::Ref* sender) {
    stopAllEffect();
    playEffect("sounds/selection.mp3", false);
    if (sender && sender == homeItem.get()) {
        homeItem->setEnabled(false);
        removeListenersToLeave();
        if (!runScene(MainMenu::createScene())) homeItem->setEnabled(true);
    } else if (sender && sender == replayItem.get()) {
        // Asked before anything is changed: on this return the button is still enabled and the
        // listeners are still in place.
        if (reportMissingActivity(kCrownMaking)) return;
        replayItem->setEnabled(false);
        removeListenersToLeave();
        stopAllActions();
        stopAllEffect();
        // stopAllEffect has just cut the sound begun at the top of the handler, so it is started
        // again.
        playEffect("sounds/selection.mp3", false);
        stage::Settings* settings = stage::Settings::getInstance();
        const int before = settings->getIntegerForKey("cLevel", 0);
        settings->setIntegerForKey("cLevel", kCrownMaking);
        // On success "cLevel" keeps the new value; on failure the lines below restore the old one,
        // so the setting does not name an activity that never started.
        if (runActivity(*this, kCrownMaking)) return;
        // Crown making could not be made: the photo answers again.
        settings->setIntegerForKey("cLevel", before);
        replayItem->setEnabled(true);
    }
}
