/*
 * Runs the skeleton of an activity from its ActivityInfo row: init loads the scene file,
 * timelines, buttons and particles, onEnter attaches them once, and the end of the transition
 * starts the voice and the entry sequence. A touch passes the scene's touch gate, then the home,
 * next and capture controls, and what is left goes to sceneTouchBegan. Photos, item flights and
 * the hand-off to the end panel are timed actions on the layer or its children, so leaving the
 * scene stops them. Several steps close the touch gate, and each of those needs a later step that
 * opens it again. The requirement functions at the end list the assets this code loads and must
 * change with it.
 */
#include "scenes/activities/ActivityScene.h"

#include "app/SceneCatalog.h"
#include "base/AssetRequirements.h"
#include "base/NumberedName.h"
#include "base/Random.h"
#include "base/SceneListeners.h"
#include "host/PhotoNotice.h"
#include "host/exitMenu.h"
#include "scenes/activities/ActivityLauncher.h"
#include "scenes/flow/LevelUp.h"
#include "stage/action/actions.h"
#include "stage/director/director.h"
#include "stage/input/touch.h"
#include "stage/io/file_utils.h"
#include "stage/platform/log.h"
#include "stage/render/screen_capture.h"
#include "stage/render/texture_cache.h"
#include "stage/storage/settings.h"
#include "stage/timeline/scene_file.h"

using stage::Vec2;

namespace {

constexpr const char* kSelectionScene = "GamePlaySceneSelection";
constexpr const char* kHomePicture = "home.png";
constexpr const char* kNextPicture = "next_btn.png";
constexpr const char* kCapturePicture = "capture.png";
// The sound button's picture, as Music makes it.
constexpr const char* kSoundOnPicture = "soundOn.png";

}  // namespace

// Ties each flag of info.particles to its file and its member. init creates only the flagged
// systems and the other members stay null, which is why code using a particle tests it first.
const ActivityScene::ParticleSlot ActivityScene::kParticleSlots[8] = {
    {activity::kClick, "particles/click.plist", &ActivityScene::clickParticle},
    {activity::kLittleExp, "particles/littleExp.plist", &ActivityScene::littleExpParticle},
    {activity::kMove, "particles/moveParticle.plist", &ActivityScene::moveParticle},
    {activity::kEndScene, "particles/endScene.plist", &ActivityScene::endSceneParticle},
    {activity::kScenEndMini, "particles/scenEndMini.plist", &ActivityScene::scenEndMiniParticle},
    {activity::kSteamBlower, "particles/steamBlower.plist", &ActivityScene::steamBlowerParticle},
    {activity::kDressSparkle, "particles/dressSparkle.plist", &ActivityScene::dressSparkleParticle},
    {activity::kHairGrow, "particles/hairGrow.plist", &ActivityScene::hairGrowParticle},
};

ActivityScene::ActivityScene(const activity::ActivityInfo& row, const SceneNodes* nodes)
    : info(row), declaredNodes(nodes) {}

ActivityScene::~ActivityScene() = default;

// ---- creation ----

bool ActivityScene::init() {
    if (!loadAd::init()) return false;
    // Emptied before this scene creates its first picture, so the textures loaded below are not
    // thrown away again.
    stage::Director::getInstance()->getTextureCache()->removeAllTextures();

    listenToAcceleration(this);
    touchListener = listenToTouches(this);

    if (info.adOverlayAtCreation) loadInterAd(this, nullptr);
    addBlackImage();

    // Runs before the scene file is loaded, so it cannot look up nodes; initSceneNodes, at the
    // very end, is the hook that can.
    if (!initSceneState()) return false;

    for (const ParticleSlot& slot : kParticleSlots)
        if (info.particles & slot.flag) this->*slot.member = stage::ParticleSystem::create(slot.file);

    // The root is the one file whose absence ends init here. A timeline that fails to load stays
    // null, and attach and play skip it.
    rootNode = stage::SceneFile::createNode(info.sceneFile);
    if (!rootNode) {
        stage::logWarning("activity %d: scene file \"%s\" did not load", info.index, info.sceneFile);
        return false;
    }
    rootTimeline = stage::SceneFile::createTimeline(info.sceneFile);
    // A second timeline over the same file. onEnter runs both on the root, so an animation can be
    // started on one without going through the other.
    rootTimelineB = stage::SceneFile::createTimeline(info.sceneFile);

    homeButton = stage::Sprite::create(kHomePicture);
    nextButton = stage::Sprite::create(kNextPicture);

    princessNode = findSceneNode(info.princessNode);
    princessTimeline = stage::SceneFile::createTimeline(info.princessFile);
    // With a single timeline this member stays null, and startPrincessAnimations plays "blinking"
    // on the first one instead.
    if (!info.singlePrincessTimeline) princessTimelineB = stage::SceneFile::createTimeline(info.princessFile);

    if (info.capture.present) {
        captureButton = stage::Sprite::create(kCapturePicture);
        photoFrame = stage::SceneFile::createNode("snapShot.csb");
        photoFrameTimeline = stage::SceneFile::createTimeline("snapShot.csb");
        if (photoFrame) {
            photoPicture = dynamic_cast<stage::Sprite*>(photoFrame->getChildByPath({"frame", "pic"}));
            // The cast gives null both when the node is missing and when it is not a sprite. The
            // photo step still works then: showPhoto returns early and the rest goes on.
            if (!photoPicture)
                stage::logWarning("activity %d: no picture \"frame/pic\" in \"snapShot.csb\"", info.index);
            addChild(photoFrame.get(), 3);
            if (photoFrameTimeline) photoFrame->runAction(photoFrameTimeline.get());
        }
        if (photoPicture) {
            // Measured now, while the frame still has its own picture, because showPhoto later
            // fits the photo to this size. A 200 × 300 picture at scale 0.5 is kept as 100 × 150.
            const stage::Size size = photoPicture->getContentSize();
            photoPictureSize =
                stage::Size(size.width * photoPicture->getScaleX(), size.height * photoPicture->getScaleY());
        }
    }

    if (info.handHint) {
        hintNode = findSceneNode("indication");
        hintTimeline = stage::SceneFile::createTimeline("indication.csb");
    }

    if (info.toolPanel) {
        toolPanel = findSceneNode(info.toolPanel);
        toolPanelTimeline = stage::SceneFile::createTimeline(info.toolPanelFile);
        // The panel's timeline is attached either here or in onEnter, chosen by the same flag, so
        // that it does not run twice on one node.
        if (info.toolPanelAttachedAtCreation && toolPanel && toolPanelTimeline)
            toolPanel->runAction(toolPanelTimeline.get());
    }

    if (!findDeclaredNodes()) return false;
    return initSceneNodes();
}

// Goes on after a failure so that the log names every node that is missing or of the wrong kind in
// one run. Only an entry marked Needed makes the result false, and with it init; other entries are
// just logged.
bool ActivityScene::findDeclaredNodes() {
    if (!declaredNodes) return true;
    bool complete = true;
    for (const SceneNodes::Entry& entry : declaredNodes->entries()) {
        stage::Node* node = findSceneNodeAt(entry.path);
        // store is called only with a node that was found, and its false result means that the
        // node does not fit the member it is meant for.
        const bool fits = node && entry.store(*this, node);
        if (node && !fits) logUnfitNode(entry.path);
        if (!fits && entry.need == NodeNeed::Needed) complete = false;
    }
    return complete;
}

// Walks down from the root one name at a time and stops at the first name without a node. For
// "a/b" the first round looks up "a" and moves start to 2; the second finds no slash, takes the
// rest, "b", and ends.
stage::Node* ActivityScene::findSceneNodeAt(const std::string& path) const {
    stage::Node* node = rootNode.get();
    for (std::size_t start = 0; node;) {
        const std::size_t slash = path.find('/', start);
        node = node->getChildByName(path.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (!node) stage::logWarning("activity %d: no node \"%s\" in \"%s\"", info.index, path.c_str(), info.sceneFile);
    return node;
}

void ActivityScene::logUnfitNode(const std::string& path) const {
    stage::logWarning("activity %d: node \"%s\" in \"%s\" is not of the kind the scene needs", info.index, path.c_str(),
                      info.sceneFile);
}

// ---- entering ----

void ActivityScene::placeButton(stage::Sprite* button, const activity::ButtonPlace& place) {
    // A button whose place is not present is not added to the layer. ScaleZero and Hidden differ
    // for later code: the first needs a scale to appear, the second setVisible.
    if (!button || !place.present) return;
    button->setPosition(place.position);
    if (place.look == activity::ButtonLook::Hidden) button->setVisible(false);
    if (place.look == activity::ButtonLook::ScaleZero) button->setScale(0.0f);
    addChild(button, 1);
}

void ActivityScene::onEnter() {
    // The flag makes this block run once, since entering again would add children that already
    // have a parent and attach the timelines a second time. The base class's onEnter is called on
    // every entry, after the children are in place.
    if (!entered) {
        entered = true;
        placeButton(homeButton.get(), info.home);
        placeButton(nextButton.get(), info.next);
        placeButton(captureButton.get(), info.capture);
        addSoundButton(info.soundButton.x, info.soundButton.y, this);

        for (const ParticleSlot& slot : kParticleSlots) {
            stage::ParticleSystem* particle = (this->*slot.member).get();
            if (!particle) continue;
            particle->setPosition(320, 480);
            addChild(particle, 6);
            // Keeps the system from emitting on entry; burst or another resetSystem starts it when
            // it is wanted.
            particle->stopSystem();
        }

        addChild(rootNode.get(), 0);
        auto attach = [](stage::Node* node, stage::Timeline* timeline) {
            if (node && timeline) node->runAction(timeline);
        };
        attach(rootNode.get(), rootTimeline.get());
        attach(rootNode.get(), rootTimelineB.get());
        attach(princessNode.get(), princessTimeline.get());
        attach(princessNode.get(), princessTimelineB.get());
        attach(hintNode.get(), hintTimeline.get());
        if (!info.toolPanelAttachedAtCreation) attach(toolPanel.get(), toolPanelTimeline.get());
        attachSceneTimelines();
        // Added at order 30, above the end panel, which handOffToEndPanel puts at 20.
        exitDialog = exitMenu::createExitMenu(nullptr, this);
        if (exitDialog) {
            exitDialog->setGlobalZOrder(10);
            addChild(exitDialog.get(), 30);
        }
    }
    loadAd::onEnter();
}

void ActivityScene::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    // Closed before the entry sequence starts. That sequence, or something it leads to, has to
    // open the gate again, as nothing in this method does.
    if (info.closeGateOnEntry) disableSceneTouch();
    playEffect(info.entryVoice, false);
    startPrincessAnimations();
    startEntrySequence();
}

void ActivityScene::startPrincessAnimations() {
    play(info.singlePrincessTimeline ? princessTimeline : princessTimelineB, "blinking", true);
}

// ---- staged sequences ----

void ActivityScene::runStage(const std::vector<Step>& steps) {
    // Each delay counts from the step before, not from the start of the stage. A step with delay 0
    // gets no DelayTime and follows the previous one directly. The sequence runs on the layer, so
    // stopAllActions in leaveScene ends it.
    std::vector<stage::FiniteTimeAction*> actions;
    for (const Step& step : steps) {
        if (step.delay > 0) actions.push_back(stage::DelayTime::create(step.delay));
        actions.push_back(stage::CallFunc::create(step.run));
    }
    runAction(stage::Sequence::create(actions));
}

// The steps fall at 2.0 s (greeting grows), 4.2 s (0.2 s of growing and 2 s shown, then it
// shrinks) and 4.4 s (the bar comes in). The first target is made ready only in the last step.
void ActivityScene::greetThenBringBar(stage::Node* greeting, int first) {
    constexpr float kPopDelay = 2.0f, kPopScale = 0.2f, kPopShown = 2.0f;
    // The callbacks copy this reference and so keep the greeting alive until the stage is over.
    // With a null greeting only the scaling is left out; the sounds and the bar still come.
    stage::RefPtr<stage::Node> pop(greeting);
    auto scaleTo = [pop](float scale) {
        if (pop) pop->runAction(stage::EaseCubicActionInOut(stage::ScaleTo::create(kPopScale, scale)));
    };
    runStage({
        {kPopDelay,
         [this, scaleTo] {
             playEffect("jump_0.mp3", false);
             scaleTo(1.0f);
         }},
        {kPopScale + kPopShown,
         [this, scaleTo] {
             playEffect("jump_1.mp3", false);
             scaleTo(0.0f);
         }},
        {kPopScale,
         [this, first] {
             playEffect("whooshOut.mp3", false);
             play(toolPanelTimeline, "inComing");
             targets.makeReady(first);
         }},
    });
}

void ActivityScene::play(const stage::RefPtr<stage::Timeline>& timeline, const char* animation, bool loop) {
    if (timeline) timeline->play(animation, loop);
}

void ActivityScene::burst(const stage::RefPtr<stage::ParticleSystem>& particle) {
    // resetSystem also restarts a system that is still emitting, so a burst can be asked for again
    // before the last one has ended.
    if (particle) particle->resetSystem();
}

// ---- touches ----

Vec2 ActivityScene::touchInDesign(stage::Touch* touch) const {
    return stage::Director::getInstance()->convertToGL(touch->getLocationInView());
}

Vec2 ActivityScene::touchInLayer(stage::Touch* touch) const { return convertToNodeSpace(touchInDesign(touch)); }

Vec2 ActivityScene::inParentSpace(const stage::Node* node, const Vec2& layerPoint) const {
    // A bounding box is in the space of the node's parent. For a child of this layer, or a node
    // without a parent, the point is used as it is; for deeper nodes it goes through world space,
    // which takes in the scales and offsets on the way.
    const stage::Node* parent = node->getParent();
    if (!parent || parent == this) return layerPoint;
    return parent->convertToNodeSpace(convertToWorldSpace(layerPoint));
}

bool ActivityScene::hitInLayer(stage::Node* node, const Vec2& layerPoint) const {
    return node && node->getBoundingBox().containsPoint(inParentSpace(node, layerPoint));
}

stage::Node* ActivityScene::nextTarget() const { return targets.node(targets.firstReady(held.item())); }

stage::Node* ActivityScene::dropTargetFor(const stage::Node* target) const { return targets.dropFor(target); }

// Tests the controls in a fixed order, and the first hit ends the touch here with false. Only a
// touch that hits no control reaches sceneTouchBegan, whose answer is returned. While the gate is
// closed or busy is set, even the home button does not respond.
bool ActivityScene::onTouchBegan(stage::Touch* touch, stage::Event* event) {
    if (!isSceneTouchEnable()) return false;
    if (busy) return false;
    const Vec2 point = touchInLayer(touch);

    if (hitInLayer(homeButton.get(), point)) {
        goHome();
        return false;
    }
    // Crown making has no next activity: its button is never hittable.
    const bool nextHit = info.nextIndex >= 0 && hitInLayer(nextButton.get(), point);
    // Worked out once because it is used at two places: where next and capture overlap,
    // captureBeforeNext decides which of them gets the touch.
    const bool captureHit = hitInLayer(captureButton.get(), point);
    if (info.captureBeforeNext && captureHit) {
        takePhoto();
        return false;
    }
    if (nextHit) {
        goNext();
        return false;
    }
    if (captureHit) {
        takePhoto();
        return false;
    }
    return sceneTouchBegan(touch, event, point);
}

void ActivityScene::onExitTransitionDidStart() {
    // The scene is leaving, whichever way (home, next, a panel button): the
    // sequences on its nodes must not go on through the fade (sounds, an end
    // panel on a scene that goes), so everything below the layer stops here.
    cleanup();
    loadAd::onExitTransitionDidStart();
}

void ActivityScene::leaveScene() {
    // The listeners go first, so that no further touch arrives while the scene is leaving.
    // runScene gives them back if the next scene could not be made.
    removeListenersToLeave();
    stopAllActions();
    stopAllEffect();
    // Must come after stopAllEffect, which would otherwise cut this sound off.
    playEffect("sounds/selection.mp3", false);
}

void ActivityScene::goHome() {
    leaveScene();
    runScene(createSceneByName(kSelectionScene));
}

void ActivityScene::goNext() {
    // Asked before leaveScene, so that with no next activity the actions, sounds and listeners of
    // this scene are left untouched.
    if (reportMissingActivity(info.nextIndex)) {
        // "cLevel" still names the activity that is showing.
        playEffect("sounds/selection.mp3", false);
        return;
    }
    leaveScene();
    stage::Settings* settings = stage::Settings::getInstance();
    // Kept for the way back. Going from activity 3 to 4, "cLevel" already reads 4 while the new
    // scene is being made, and returns to 3 if runActivity answers false.
    const int before = settings->getIntegerForKey("cLevel", 0);
    settings->setIntegerForKey("cLevel", info.nextIndex);
    // One that could not be made leaves this scene answering, still named by "cLevel".
    if (!runActivity(*this, info.nextIndex)) settings->setIntegerForKey("cLevel", before);
}

// ---- photo step ----

void ActivityScene::setControlsVisible(bool visible) {
    // Showing applies to all three controls, including one that was placed hidden: after a photo
    // it is visible.
    for (stage::Sprite* control : {homeButton.get(), captureButton.get(), nextButton.get()})
        if (control) control->setVisible(visible);
}

void ActivityScene::takePhoto() {
    // The gate stays closed from here until restoreAfterPhoto, which onScreenShot schedules for
    // success and failure alike. The controls, the sound button and the scene's own controls are
    // hidden before the capture is asked for, to keep them out of the picture.
    disableSceneTouch();
    playEffect("sounds/camera.mp3", false);
    playEffect("sounds/completion.mp3", false);
    setControlsVisible(false);
    hideSoundBtn();
    hideSceneControls();
    // The photo shows the whole scene, not the banner-squeezed one.
    setScaleX(1.0f);
    setScaleY(1.0f);
    // Every photo has the same name: the picture loaded afterwards must be the new file.
    stage::Director::getInstance()->getTextureCache()->removeAllTextures();
    // The callback may come after the scene has gone; the weak pointer then gives null and the
    // result is dropped.
    stage::WeakPtr<ActivityScene> self(this);
    stage::captureScreen(
        [self](bool succeeded, const std::string& file) {
            if (ActivityScene* scene = self.get()) scene->onScreenShot(succeeded, file);
        },
        kPhotoFile);
}

void ActivityScene::onScreenShot(bool succeeded, const std::string& file) {
    auto restore = [this] { restoreAfterPhoto(); };
    if (!succeeded) {
        // A failed capture plays no "snap" and sends no notice. The controls return after 0.2 s,
        // where a good photo keeps them away for 3.5 s while the frame is showing.
        runAction(stage::Sequence::create({stage::DelayTime::create(0.2f), stage::CallFunc::create(restore)}));
        return;
    }
    if (photoFrameTimeline) photoFrameTimeline->play("snap", false);
    runAction(stage::Sequence::create({stage::DelayTime::create(3.5f), stage::CallFunc::create(restore)}));
    showPhoto(stage::FileUtils::getInstance()->getWritablePath() + kPhotoFile);
    PhotoNotice::photoWritten(file);
}

void ActivityScene::showPhoto(const std::string& fullPath) {
    if (!photoPicture) return;
    stage::Sprite* photo = stage::Sprite::create(fullPath);
    // Without a readable photo the frame keeps the picture it had, and the timed restore goes on
    // as usual.
    if (!photo || !photo->getTexture()) return;
    photoPicture->setTexture(photo->getTexture());
    // The photo is screen-sized; it is drawn at the size the frame's picture had.
    const stage::Size size = photoPicture->getContentSize();
    // The tests prevent a division by zero and a scale of zero. With a remembered size of 100 ×
    // 150 and a photo of 400 × 600, both factors are 0.25.
    if (size.width > 0 && size.height > 0 && photoPictureSize.width > 0 && photoPictureSize.height > 0)
        photoPicture->setScale(photoPictureSize.width / size.width, photoPictureSize.height / size.height);
}

void ActivityScene::restoreAfterPhoto() {
    // Undoes takePhoto: whatever is hidden or reset there needs its counterpart here.
    // setSceneScale is called because takePhoto forced the scale to 1.
    enableSceneTouch();
    if (info.restoreRestartsBurst)
        if (stage::ParticleSystem* burst = burstParticle()) burst->resetSystem();
    setControlsVisible(true);
    showSceneControls();
    setSceneScale(this);
    showSoundBtn();
}

// ---- item flight ----

void ActivityScene::updateTexture(int category, const std::string& picture, stage::Node* source, stage::Sprite* target,
                                  int itemNumber) {
    // Returns without a flight and without calling onItemArrived, so a caller that waits for the
    // arrival must pass both nodes.
    if (!source || !target) return;
    // World points, taken into the layer's space so the flight matches what is drawn when squeezed.
    auto inLayer = [this](stage::Node* node) {
        // A node without a parent has no space to convert from, so its position is taken as a
        // world point.
        const Vec2 world =
            node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
        return convertToNodeSpace(world);
    };
    const Vec2 start = inLayer(source);
    Vec2 end = inLayer(target);
    // Shifts the landing point of the picture, the trail and the burst together, since all three
    // use end.
    if (info.flightShiftForCategory2 && category == 2) end.x += 25;

    playEffect("applyItem.mp3", false);

    stage::ParticleSystem* burst = burstParticle();
    if (burst) burst->setPosition(end);
    if (moveParticle) {
        moveParticle->setPosition(start);
        moveParticle->resetSystem();
        // The burst is a different node from the one running the sequence, so its life is not tied
        // to these callbacks and they test it each time.
        stage::WeakPtr<stage::ParticleSystem> burstRef(burst);
        // A plain pointer is enough, as the callback runs from an action on this very node. A
        // counted one would make the node hold its action and the action hold the node for as long
        // as the sequence lasts.
        stage::ParticleSystem* trail = moveParticle.get();
        moveParticle->runAction(stage::Sequence::create({
            stage::MoveTo::create(0.7f, end),
            stage::CallFunc::create([trail, burstRef] {
                // At 0.7 s the trail stops and the burst starts, the moment the flying picture
                // lands; the burst is stopped a second later, 1.7 s after the start.
                trail->stopSystem();
                if (stage::ParticleSystem* b = burstRef.get()) b->resetSystem();
            }),
            stage::DelayTime::create(1.0f),
            stage::CallFunc::create([burstRef] {
                if (stage::ParticleSystem* b = burstRef.get()) b->stopSystem();
            }),
        }));
    }

    const activity::FlightScale scale = activity::flightScaleFor(info, category);
    stage::RefPtr<stage::Sprite> targetRef(target);
    // Used by both ways an item can arrive, with and without a flight. The target is visible and
    // wears the new picture before onItemArrived is called, so an override sees the finished
    // state. The counted reference keeps the target alive through the flight.
    auto arrive = [this, category, picture, targetRef, itemNumber](stage::Sprite* flying) {
        playExpressionSound();
        playSuccessSound();
        targetRef->setVisible(true);
        targetRef->setTexture(picture);
        onItemArrived(category, picture, targetRef.get(), itemNumber);
        if (flying) flying->removeFromParent();
    };

    stage::Sprite* flying = stage::Sprite::create(picture);
    // Closed before the picture is checked, so onItemArrived finds the gate in the same state
    // whether or not there was a flight. This method does not open it again.
    if (info.flightClosesGate) disableSceneTouch();
    if (!flying) {
        // A missing picture skips the flight, not the arrival the scene waits for.
        arrive(nullptr);
        return;
    }
    flying->setPosition(start);
    flying->setScale(scale.start);
    addChild(flying, 5);
    // The picture eases while the trail moves evenly, so they part on the way, but both take 0.7 s
    // and meet at the end.
    flying->runAction(stage::Sequence::create({
        stage::EaseCubicActionInOut(
            stage::Spawn::create({stage::MoveTo::create(0.7f, end), stage::ScaleTo::create(0.7f, scale.end)})),
        stage::CallFunc::create([arrive, flying] { arrive(flying); }),
    }));
}

// ---- reward sounds ----

void ActivityScene::playExpressionSound() { playEffect(numberedName("nEx_", gameRandom() % 6, ".mp3"), false); }

// The remainder is 0, 1 or 2 and completes the file name, such as "sounds/success_2.mp3".
void ActivityScene::playSuccessSound() { playEffect(numberedName("sounds/success_", gameRandom() % 3, ".mp3"), false); }

void ActivityScene::playRewardSounds() {
    playExpressionSound();
    playSuccessSound();
}

void ActivityScene::playTuneSounds() {
    playSuccessSound();
    playEffect(numberedName("sounds/mu_", gameRandom() % 8, ".mp3"), false);
    playEffect("treatment_board.mp3", false);
}

// Null when the row does not flag the chosen particle, so callers test the result.
stage::ParticleSystem* ActivityScene::burstParticle() const {
    return info.burstIsDressSparkle ? dressSparkleParticle.get() : endSceneParticle.get();
}

// ---- hand-off to the end panel ----

stage::Node* ActivityScene::control(activity::Control which) const {
    // Looks the member up at each call, so after the hand-off has adopted the panel's capture
    // button, kCapture means that one.
    switch (which) {
        case activity::kHome:
            return homeButton.get();
        case activity::kNext:
            return nextButton.get();
        case activity::kCapture:
            return captureButton.get();
        case activity::kToolPanel:
            return toolPanel.get();
    }
    return nullptr;
}

void ActivityScene::handOffToEndPanel() {
    const activity::HandOff& handOff = info.handOff;
    // endPanel doubles as the mark that the hand-off has happened, which makes a second call
    // harmless. It is set only once a panel exists, so after a failed creation a later call tries
    // again.
    if (info.endPanel == activity::EndPanel::None || endPanel) return;
    if (handOff.openGateFirst) enableSceneTouch();
    stage::ParticleSystem* burst = burstParticle();
    if (handOff.burstBeforePanel && burst) burst->resetSystem();

    // The panel counts from 1 where the table counts from 0: activity 0 is passed as 1.
    LevelUp* panel = LevelUp::createLevelUp(nullptr, this, info.index + 1);
    if (!panel) return;
    endPanel = panel;
    addChild(panel, 20);

    for (activity::Control which : {activity::kHome, activity::kNext, activity::kCapture, activity::kToolPanel}) {
        stage::Node* node = control(which);
        if (!node) continue;
        // hidden and scaledToZero are sets of Control bits, and a control may be in both. One that
        // is in neither is left as it is.
        if (handOff.hidden & which) node->setVisible(false);
        if (handOff.scaledToZero & which) node->setScale(0.0f);
    }
    if (handOff.hideSoundButton) hideSoundBtn();
    if (handOff.adoptPanelCapture) {
        // Comes after the loop, so hiding or shrinking kCapture hits the scene's own button and
        // not the panel's. From here on the touch test and the photo step work with the panel's
        // button; if the panel has none, the member is null and no touch can hit it.
        captureButton = panel->getCaptureBtn();
        if (captureButton) captureButton->setScale(1.0f);
    }

    if (handOff.expressionFirst) playExpressionSound();
    playSuccessSound();

    const bool gameEnd = info.endPanel == activity::EndPanel::GameEnd;
    stage::WeakPtr<stage::ParticleSystem> burstRef(burst);
    // The burst is restarted first and the panel shown right after it. With burstBeforePanel set,
    // this is the second restart of the same particle.
    runAction(stage::Sequence::create({
        stage::CallFunc::create([burstRef] {
            if (stage::ParticleSystem* b = burstRef.get()) b->resetSystem();
        }),
        stage::CallFunc::create([this, gameEnd] {
            if (!endPanel) return;
            if (gameEnd)
                endPanel->showGameEnd();
            else
                endPanel->showLevelEnd();
        }),
    }));
}

// ---- assets ----

AssetRequirements ActivityScene::requirementsOf(const activity::ActivityInfo& row, const SceneNodes* nodes) {
    AssetRequirements r;
    r.scene = row.className;
    // princessNode is turned into a string without a test, so each row must name one. The tool
    // panel, its file and the hint are optional and are listed only when the row has them.
    std::vector<std::string> paths = {row.princessNode};
    if (row.toolPanel) paths.emplace_back(row.toolPanel);
    if (row.handHint) paths.emplace_back("indication");
    if (nodes)
        for (const std::string& path : nodes->paths()) paths.push_back(path);
    r.sceneFiles = {{row.sceneFile, paths, {}}, {row.princessFile, {}, {}}};
    if (row.toolPanelFile) r.sceneFile(row.toolPanelFile);
    // The controls the skeleton places; the layout lint keeps touch targets off them.
    r.buttons.push_back({"sound", kSoundOnPicture, row.soundButton.x, row.soundButton.y});
    struct Control {
        const char* name;
        const char* picture;
        const activity::ButtonPlace& place;
    };
    for (const Control& c : {Control{"home", kHomePicture, row.home}, Control{"next", kNextPicture, row.next},
                             Control{"capture", kCapturePicture, row.capture}})
        if (c.place.present) r.buttons.push_back({c.name, c.picture, c.place.position.x, c.place.position.y});
    return r;
}

AssetRequirements activitySceneRequirements() {
    // Lists what the skeleton itself may load, whatever the row: all the particle files are here,
    // although a single activity creates only those it flags.
    AssetRequirements r;
    r.scene = "ActivityScene";
    std::vector<std::string> hints = AssetRequirements::numbered("indi_", 0, 8);
    hints.emplace_back("base");
    r.sceneFiles = {
        {"snapShot.csb", {"frame/pic"}, {"snap"}},
        {"indication.csb", {}, hints},
    };
    r.files = {"black.png", kHomePicture, kNextPicture, kCapturePicture, kSoundOnPicture, "soundOff.png"};
    // The banner's black band is this picture scaled 9.8 × 10 to cover the window.
    r.pictureSizes = {{"black.png", 66, 96}};
    for (const ActivityScene::ParticleSlot& slot : ActivityScene::particleSlots()) r.files.emplace_back(slot.file);
    for (const char* sound :
         {"sounds/selection.mp3", "sounds/camera.mp3", "sounds/completion.mp3", "applyItem.mp3", "treatment_board.mp3"})
        r.files.emplace_back(sound);
    // One voice for each activity index, so a higher kActivityCount also calls for another "play_"
    // file.
    for (const std::string& voice : AssetRequirements::numbered("play_", 0, activity::kActivityCount - 1, ".mp3"))
        r.files.push_back(voice);
    // These ranges go with the remainders in the reward sounds: 0 to 5 for % 6, 0 to 2 for % 3 and
    // 0 to 7 for % 8. Change a number in both places, or a sound could be picked that is not
    // listed here.
    for (const std::string& sound : AssetRequirements::numbered("nEx_", 0, 5, ".mp3")) r.files.push_back(sound);
    for (const std::string& sound : AssetRequirements::numbered("sounds/success_", 0, 2, ".mp3"))
        r.files.push_back(sound);
    for (const std::string& sound : AssetRequirements::numbered("sounds/mu_", 0, 7, ".mp3")) r.files.push_back(sound);
    return r;
}
