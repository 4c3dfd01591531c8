/*
 * Builds a crown in a fixed run of tool stages, then lets the player choose a stone and
 * decorations. A friend's message opens and closes the scene. Hammer and drill act on first
 * contact with the work area and play a timed animation, while the duster has to be rubbed until
 * its counter is full; each stage closes touch, reopens it and makes the next button ready. The
 * stone frame and the decorations share one set of cells, and gridMode says what a tapped cell
 * means. The closing message, not the done button directly, calls the end panel, and after the
 * photo the scene moves on to the final photo scene.
 */
#include "scenes/activities/GamePlaySceneCrownMaking.h"

#include <array>
#include <memory>
#include <vector>

#include "app/SceneCatalog.h"
#include "base/NumberedName.h"
#include "base/Random.h"
#include "scenes/flow/LevelUp.h"
#include "stage/action/actions.h"
#include "stage/particles/particle_system.h"
#include "stage/platform/log.h"
#include "stage/storage/settings.h"
#include "stage/timeline/scene_file.h"

using stage::Vec2;
using Crown = GamePlaySceneCrownMaking;

namespace {

constexpr int kIndex = 9;
constexpr const char* kPopUpFile = "popUp.csb";
constexpr const char* kFinalPhotoScene = "GamePlaySceneSnapShot";
// Valid choices are therefore 0 to 5. storedChoice enforces this range and requirements() lists
// files for it.
constexpr int kChoices = 6;  // colours, patterns and the pictures of each decoration

// The bar buttons bob while ready; the decorations do not.
constexpr ReadyTargets::Shake kHammerBob{0, 8, 0.4f};
constexpr ReadyTargets::Shake kBob{0, 10, 0.4f};

// The tool stages on the crown: when the loop starts, how long it runs, the rest.
struct ToolStage {
    // The animation plays on the root timeline. The three times follow one another, each counted
    // from the end of the one before.
    const char* animation;
    const char* loop;
    float loopStart, loopTime, rest;
};
// The loop sounds from 0.33 to 1.88 s, and the stage ends at 2.71 s.
const ToolStage kHammerStage{"hammer1", "hammer.mp3", 0.33f, 1.55f, 0.83f};
// The loop sounds from 0.66 to 6.21 s, and the stage ends at 7.41 s.
const ToolStage kDrillStage{"drill", "welding.mp3", 0.66f, 5.55f, 1.2f};
constexpr float kToolScale = 0.7f;
// The duster is put away by position, not by scale as the hammer and drill are.
const Vec2 kDusterHome{-100, -300};
const Vec2 kDusterPut{576, 412};
constexpr float kDusterPutTime = 0.2f;
constexpr float kAfterPolish = 1.0f;

constexpr float kFrameDelay = 0.5f;     // from the stone button to "popIn"
constexpr float kStoneSetTime = 0.86f;  // from the frame's done to the decorations
constexpr float kAfterArrival = 0.5f;
constexpr float kGrowTime = 0.3f;
constexpr float kEndDelay = 2.0f;  // from the closing message to the game end

// The friend's messages: how long the pop-up holds, the pop-up's loop and the
// text lines the trail traces, in scene coordinates.
struct Line {
    Vec2 from, to;
};
// The hold has to match the lines: each takes kLineTime and each after the first adds kLineJump.
// Three lines give 3 x 2.0 + 2 x 0.2 = 6.4 s, four give 8.6 s. With other numbers the trail would
// stop before the pop-up closes or run on after it.
struct FriendMessage {
    float hold;
    const char* loop;
    std::vector<Line> lines;
};
const FriendMessage kOpening{
    6.4f, "pop1", {{{194, 490}, {439, 490}}, {{208, 457}, {433, 457}}, {{194, 421}, {377, 421}}}};
const FriendMessage kClosing{
    8.6f,
    "pop2",
    {{{194, 490}, {439, 490}}, {{208, 457}, {433, 457}}, {{265, 421}, {377, 421}}, {{265, 390}, {433, 390}}}};
// These numbers also name the voice files, "popups/4.mp3" and "popups/5.mp3".
constexpr int kOpeningMessage = 4, kClosingMessage = 5;
constexpr float kPopScale = 0.75f;
constexpr float kPopTime = 0.3f;
constexpr float kLineTime = 2.0f;
constexpr float kLineJump = 0.2f;

}  // namespace

Crown::GamePlaySceneCrownMaking() : ActivityScene(*activity::activityInfo(kIndex), &nodes()) {}

// The stone's two modes and the decorations keep their cell pictures in different folders. The
// inner call builds the folder from the mode and the outer one adds the cell number, so mode and
// cell both have to match the files on disk.
std::string Crown::cellPicture(int mode, int k) {
    if (mode == kColours || mode == kPatterns)
        return numberedName(numberedName("crownMake/item_", mode, "/"), k, ".png");
    return numberedName(numberedName("crownMake/grid2/item_", mode, "/"), k, ".png");
}

// Every colour has its own folder of patterns: colour 2 with pattern 4 gives
// "crownMake/texture/c_2/4.png".
std::string Crown::stonePreviewPicture(int colour, int pattern) {
    return numberedName(numberedName("crownMake/texture/c_", colour, "/"), pattern, ".png");
}

std::string Crown::decorationPicture(int button, int k) {
    return numberedName(numberedName("crownMake/cr_", button, "/"), k, ".png");
}

std::string Crown::crownStonePicture(int colour) { return numberedName("crownMake/stone/", colour, ".png"); }

// Settings outlive the scene, so the value is checked before it becomes part of a file name. A
// missing key reads as 0, and a value such as 6 or -1 is logged and replaced by 0.
int Crown::storedChoice(const char* key) {
    const int value = stage::Settings::getInstance()->getIntegerForKey(key, 0);
    if (value >= 0 && value < kChoices) return value;
    stage::log("crown making: stored \"%s\" = %d is not a choice; using 0", key, value);
    return 0;
}

// ---- creation ----

const SceneNodes& Crown::nodes() {
    // Every node is needed: without one the crown cannot be made.
    using S = Crown;
    static const SceneNodes declared =
        SceneNodes::Of<S>(NodeNeed::Needed)
            .numbered(&S::barButtons, "crownMakeBtn/gridL/btn_")
            .node(&S::workArea, "touchLoc")
            .each(&S::tools, std::array<const char*, kTools>{"hammer", "drill", "duster"})
            .numbered(&S::crownLayers, "crown/item_")
            .node(&S::necklaceStone, "stone_0")
            .node(&S::frame, "frame")
            .each(&S::frameTabs, std::array<const char*, 2>{"frame/btn_0", "frame/btn_1"})
            .node(&S::previewStone, "frame/stone")
            .node(&S::frameDone, "frame/done")
            .numbered(&S::cells, "gridH/d_")
            .node(&S::doneButton, "doneBtn")
            .node(&S::popUp, "popUp")
            .node(&S::pop, "popUp/pop")
            .node(&S::friendNode, "friend");
    return declared;
}

bool Crown::initSceneNodes() {
    // Later steps use the tool panel and the hint node without a check, so the scene refuses to
    // start without them.
    if (!princessNode || !toolPanel || !hintNode) return false;
    // The duster is left out because it waits at its own place and keeps its scale.
    for (int tool : {kHammer, kDrill}) {
        tools[tool]->setVisible(false);
        tools[tool]->setScale(0);
    }
    crownLayers[0]->setOpacity(0);
    doneButton->setScale(0);
    pop->setScale(0);
    // The opening picture; showFriendMessage changes it to 5 for the closing.
    pop->setTexture("scenes/popUp/4.png");
    popUpTimeline = stage::SceneFile::createTimeline(kPopUpFile);

    shine = RubbingCounter({+1, kShine, kShineDone - 1, kShine}, {crownLayers[0]});

    // The tools and the stone one after another; then the stone and each decoration on its own.
    for (int b = 0; b < kBarButtons; ++b) {
        const ReadyTargets::Shake shake = b == kHammer ? kHammerBob : b <= kStone ? kBob : ReadyTargets::Shake{};
        // The tools and the stone share sequence 0. Each decoration gets a number of its own,
        // counted from 1 after the stone, so one does not wait for another. Only the tools have a
        // drop place.
        targets.add(b, {.node = barButtons[b].get(),
                        .shake = shake,
                        .drop = b < kTools ? workArea.get() : nullptr,
                        .sequence = b <= kStone ? 0 : b - kStone});
    }

    // Both targets are worked out from the scale read here, so the slow swelling does not drift
    // however often it repeats. A scale of 1 swings between 1.001 and 0.999 over four seconds.
    const float scale = friendNode->getScale();
    friendNode->runAction(stage::RepeatForever::create(stage::Sequence::create({
        stage::ScaleTo::create(2.0f, scale + 0.001f),
        stage::ScaleTo::create(2.0f, scale - 0.001f),
    })));
    return true;
}

// The timeline made in initSceneNodes is attached to the pop-up here; showFriendMessage then only
// has to start its loop.
void Crown::attachSceneTimelines() {
    if (popUpTimeline) popUp->runAction(popUpTimeline.get());
}

void Crown::startPrincessAnimations() { play(princessTimeline, "action6", true); }

// The steps fall at 2.0, 4.0, 11.5, 12.7 and 13.9 s. The opening message takes 0.3 + 6.4 + 0.3 =
// 7.0 s, so it has closed half a second before the tool panel comes in.
void Crown::startEntrySequence() {
    runStage({
        {2.0f,
         [this] {
             playEffect("whooshOut.mp3", false);
             play(rootTimeline, "inComing");
         }},
        {2.0f, [this] { showFriendMessage(kOpeningMessage); }},
        {7.5f,
         [this] {
             playEffect("whooshOut.mp3", false);
             play(rootTimeline, "inComing2");
             play(toolPanelTimeline, "inComing");
         }},
        {1.2f,
         [this] {
             targets.makeReady(kHammer);
             play(princessTimeline, "action7");
             // A tool can be picked up only once its button is ready, and the hammer becomes ready
             // in this same step. The places that the put-back step needs are therefore stored in
             // time.
             for (int b = 0; b < kBarButtons; ++b) barButtonHome[b] = barButtons[b]->getPosition();
         }},
        {1.2f, [this] { play(princessTimeline, "action8", true); }},
    });
}

// ---- the friend's messages ----

void Crown::showFriendMessage(int n) {
    if (n != kOpeningMessage && n != kClosingMessage) return;
    const FriendMessage& message = n == kOpeningMessage ? kOpening : kClosing;
    if (n == kClosingMessage) pop->setTexture("scenes/popUp/5.png");
    playEffect("jump_0.mp3", false);

    // The closing message reaches gameEnd 11.2 s after this call: 0.3 s to grow, 8.6 s of hold,
    // 0.3 s to shrink and kEndDelay.
    pop->runAction(stage::Sequence::create({
        stage::EaseCubicActionInOut(stage::ScaleTo::create(kPopTime, kPopScale)),
        stage::DelayTime::create(message.hold),
        stage::EaseCubicActionInOut(stage::ScaleTo::create(kPopTime, 0.0f)),
        stage::CallFunc::create([this, n] {
            // Ends the voice before the two closing sounds start; after them it would silence
            // those too.
            stopAllEffect();
            if (n != kClosingMessage) return;
            playEffect("finalized.mp3", false);
            playEffect("jump_1.mp3", false);
            runStage({{kEndDelay, [this] { gameEnd(); }}});
        }),
    }));

    // The trail's sequence also starts the pop-up's loop and the voice. Without the particle, the
    // sequence above still opens and closes the pop-up and leads to the game end.
    if (!moveParticle) return;
    stage::ParticleSystem* trail = moveParticle.get();
    // Copied into strings for the callback, which runs after this method has returned.
    const std::string loop = message.loop;
    const std::string sound = numberedName("popups/", n, ".mp3");
    std::vector<stage::FiniteTimeAction*> trace = {
        stage::DelayTime::create(kPopTime),
        stage::CallFunc::create([this, trail, loop, sound] {
            trail->resetSystem();
            if (popUpTimeline) popUpTimeline->play(loop, true);
            playEffect(sound, false);
        }),
    };
    for (std::size_t i = 0; i < message.lines.size(); ++i) {
        // The first move takes no time and puts the trail at the start of the text. Later ones are
        // the short hop from the end of one line to the start of the next.
        trace.push_back(stage::MoveTo::create(i == 0 ? 0.0f : kLineJump, message.lines[i].from));
        trace.push_back(stage::MoveTo::create(kLineTime, message.lines[i].to));
    }
    // The trail drifts off to the right during the 0.3 s in which the pop-up shrinks.
    trace.push_back(stage::MoveBy::create(kPopTime, Vec2(100, 0)));
    trace.push_back(stage::CallFunc::create([trail] { trail->stopSystem(); }));
    trail->runAction(stage::Sequence::create(trace));
}

// ---- touches ----

bool Crown::barButtonTouched(int b, const Vec2& layerPoint) const {
    stage::Node* button = barButtons[b].get();
    // A button that is not visible takes no touch. Readiness is not tested here but by the caller.
    return button->isVisible() && hitInLayer(button, layerPoint);
}

// Returns true only when a tool was picked up; tabs, cells and buttons are plain taps and return
// false.
bool Crown::sceneTouchBegan(stage::Touch* touch, stage::Event*, const Vec2& layerPoint) {
    // Button by button: the bar button, the frame tab and the cell of that
    // number; the first that acts ends the handling, but the stone button does not.
    for (int b = 0; b < kBarButtons; ++b) {
        if (targets.isReady(b) && barButtonTouched(b, layerPoint)) {
            if (b < kTools) {
                // With a tool already in hand the touch is not used up here and goes on to the tab
                // and cell of the same number.
                if (!held.isHeld()) {
                    pickUpTool(touch, b);
                    return true;
                }
            } else if (b == kStone) {
                openStoneFrame();
            } else {
                openDecorations(b);
                return false;
            }
        }
        // The tab's number is handed over as the grid mode, so the order of the tabs has to agree
        // with the mode values.
        if (b < 2 && hitInLayer(frameTabs[b].get(), layerPoint)) {
            openStoneGrid(b);
            return false;
        }
        if (b < kCells && hitInLayer(cells[b].get(), layerPoint)) {
            chooseCell(b);
            return false;
        }
    }
    if (hitInLayer(frameDone.get(), layerPoint)) confirmStone();
    if (hitInLayer(doneButton.get(), layerPoint)) finish();
    return false;
}

// ---- the tools ----

void Crown::pickUpTool(stage::Touch* touch, int tool) {
    stage::Node* item = tools[tool].get();
    const bool picked = held.pickUp(touch, tool,
                                    {.follower = item,
                                     .source = barButtons[tool].get(),
                                     .atHome =
                                         [this, tool] {
                                             // The duster moves back out to its waiting place
                                             // while the other two shrink to nothing. The button
                                             // then returns to the place stored on entry.
                                             if (tool == kDuster)
                                                 tools[tool]->setPosition(kDusterHome);
                                             else
                                                 tools[tool]->setScale(0);
                                             barButtons[tool]->setPosition(barButtonHome[tool]);
                                         },
                                     .sound = nullptr});
    // A refused pick-up leaves scale, hint and sounds untouched.
    if (!picked) return;
    // Hammer and drill rest at scale 0 and would stay unseen in the hand without this.
    if (tool != kDuster) item->setScale(kToolScale);
    play(hintTimeline, "indi_7", true);
    if (tool == kDuster) playEffect("towel.mp3", true);
    playEffect("move_sound.mp3", false);
}

void Crown::onTouchMoved(stage::Touch* touch, stage::Event*) {
    // Taken before the stages below let go of the tool, since the choice between them depends on
    // it.
    const int tool = held.item();
    if (!held.follow(touch)) return;
    const bool onCrown = hitInLayer(workArea.get(), touchInLayer(touch));
    if (tool == kHammer || tool == kDrill) {
        // For hammer and drill, reaching the crown once is enough; no rubbing is counted.
        if (!onCrown) return;
        if (tool == kHammer)
            hammerDone();
        else
            drillDone();
        return;
    }
    const RubbingCounter::Move move = shine.rub(onCrown);
    if (move == RubbingCounter::Move::Ignored) return;
    // The hint gives way as soon as a rub counts. Letting go or finishing the polish brings it
    // back.
    hintNode->setVisible(false);
    if (move == RubbingCounter::Move::Done) dusterDone();
}

void Crown::onTouchEnded(stage::Touch* touch, stage::Event*) {
    if (!held.holds(touch)) return;
    // Let go off the crown: the tool goes back to its button, still ready; the shine stays.
    stopAllEffect();
    hintNode->setVisible(true);
    play(hintTimeline, "base", true);
    held.returnHome();
}

// Lets go of the tool before the animation starts, so a finger lifted later finds nothing in hand
// and does not send the tool home. Touch stays closed until endToolStage, which every caller has
// to reach through its last step.
void Crown::startToolStage(int tool, const char* animation) {
    held.drop();
    targets.use(tool);
    disableSceneTouch();
    play(hintTimeline, "base", true);
    play(rootTimeline, animation);
    if (scenEndMiniParticle) {
        const stage::Node* parent = workArea->getParent();
        // The work area's position is in its parent's space, while the particle is placed in the
        // scene's. It goes through world coordinates; with no parent it is taken as world
        // coordinates already.
        scenEndMiniParticle->setPosition(convertToNodeSpace(
            parent ? parent->convertToWorldSpace(workArea->getPosition()) : workArea->getPosition()));
        scenEndMiniParticle->resetSystem();
    }
}

// The counterpart of startToolStage: opens touch, shows the button again and passes the turn to
// the next one.
void Crown::endToolStage(int tool, int next) {
    enableSceneTouch();
    barButtons[tool]->setVisible(true);
    burst(endSceneParticle);
    playRewardSounds();
    targets.makeReady(next);
}

// The sound is started as a loop, so the second step is what ends it. The third hands over to the
// drill.
void Crown::hammerDone() {
    const ToolStage& s = kHammerStage;
    startToolStage(kHammer, s.animation);
    runStage({
        {s.loopStart, [this, loop = s.loop] { playEffect(loop, true); }},
        {s.loopTime, [this] { stopAllEffect(); }},
        {s.rest, [this] { endToolStage(kHammer, kDrill); }},
    });
}

// Runs like the hammer's stage with its own times, and hands over to the duster.
void Crown::drillDone() {
    const ToolStage& s = kDrillStage;
    startToolStage(kDrill, s.animation);
    runStage({
        {s.loopStart, [this, loop = s.loop] { playEffect(loop, true); }},
        {s.loopTime, [this] { stopAllEffect(); }},
        {s.rest, [this] { endToolStage(kDrill, kDuster); }},
    });
}

void Crown::dusterDone() {
    // The counter has set the shine to 190.
    stopAllEffect();
    burst(endSceneParticle);
    held.drop();
    targets.use(kDuster);
    disableSceneTouch();
    playEffect(numberedName("sounds/mu_", gameRandom() % 8, ".mp3"), false);
    playEffect("treatment_board.mp3", false);
    tools[kDuster]->runAction(stage::MoveTo::create(kDusterPutTime, kDusterPut));
    // The first step falls when the duster has arrived, so it disappears at its resting place and
    // not on the way. Touch opens 1.2 s after the polish is done, together with the stone button
    // becoming ready.
    runStage({
        {kDusterPutTime,
         [this] {
             tools[kDuster]->setVisible(false);
             barButtons[kDuster]->setVisible(true);
             // Undoes the hiding done by the last counted rub in onTouchMoved.
             hintNode->setVisible(true);
             play(hintTimeline, "base", true);
             burst(endSceneParticle);
             play(toolPanelTimeline, "change");
         }},
        {kAfterPolish,
         [this] {
             enableSceneTouch();
             playRewardSounds();
             targets.makeReady(kStone);
         }},
    });
}

// ---- the stone ----

void Crown::openStoneFrame() {
    playEffect("jump_0.mp3", false);
    play(toolPanelTimeline, "inComing0");
    runStage({{kFrameDelay, [this] { play(rootTimeline, "popIn"); }}});
}

// Cell k shows choice k, which is why chooseCell can store the cell's number as it is.
void Crown::fillCells(int mode) {
    for (int k = 0; k < kCells; ++k) cells[k]->setTexture(cellPicture(mode, k));
}

void Crown::openStoneGrid(int mode) {
    playEffect("move_sound.mp3", false);
    // The cells are the same nodes in every mode, so this has to be set before one of them can be
    // tapped.
    gridMode = mode;
    fillCells(mode);
    play(rootTimeline, "gridIn");
}

void Crown::confirmStone() {
    disableSceneTouch();
    // The stone takes the colour alone; the pattern stays in the preview.
    const int colour = storedChoice("cColor");
    necklaceStone->setTexture(cellPicture(kColours, colour));
    // Layer 3 is the crown's stone; decorations go to the layers counted from the first decoration
    // button.
    crownLayers[3]->setTexture(crownStonePicture(colour));
    play(rootTimeline, "popOut");
    playEffect("move_sound.mp3", false);
    playEffect("jump_1.mp3", false);
    runStage({{kStoneSetTime, [this] {
                   enableSceneTouch();
                   burst(endSceneParticle);
                   playRewardSounds();
                   // All decorations become ready together, so the player can take them in
                   // whatever order.
                   for (int b = kBodyStyle; b <= kTips; ++b) targets.makeReady(b);
               }}});
}

// ---- the decorations ----

void Crown::openDecorations(int button) {
    // For decorations the button's number serves as the mode, for the cell folder, the picture
    // folder and the crown layer alike.
    gridMode = button;
    playEffect("move_sound.mp3", false);
    fillCells(button);
    play(rootTimeline, "gridIn0");
}

void Crown::chooseCell(int k) {
    if (gridMode == kColours || gridMode == kPatterns) {
        stage::Settings::getInstance()->setIntegerForKey(gridMode == kColours ? "cColor" : "cPattren", k);
        // Both values are read back after the store, so the preview joins the new choice with the
        // other one as it stands. With pattern 2 stored, tapping colour 4 shows "c_4/2.png". The
        // key "cPattren" has to be spelled the same way for writing and reading.
        const int colour = storedChoice("cColor"), pattern = storedChoice("cPattren");
        playEffect(numberedName("dress-up/mu_", gameRandom() % 8, ".mp3"), false);
        updateTexture(gridMode, stonePreviewPicture(colour, pattern), cells[k].get(), previewStone.get(), k);
    } else if (gridMode >= kBodyStyle && gridMode <= kTips) {
        // The first decoration lands on layer 0, the same layer the duster brought to a shine.
        // Decorations are not written to the settings. A mode outside both ranges does nothing.
        updateTexture(gridMode, decorationPicture(gridMode, k), cells[k].get(),
                      crownLayers[gridMode - kBodyStyle].get(), k);
    }
}

void Crown::onItemArrived(int category, const std::string&, stage::Sprite*, int) {
    const bool stone = category == kColours || category == kPatterns;
    // Each grid place has its own way out: "gridIn" pairs with "gridOut" and "gridIn0" with
    // "gridOut0". A stone choice then brings up the frame's done button, a decoration the scene's.
    play(rootTimeline, stone ? "gridOut" : "gridOut0");
    (stone ? frameDone : doneButton)->runAction(stage::ScaleTo::create(kGrowTime, 1.0f));
    runStage({{kAfterArrival, [this] { enableSceneTouch(); }}});
}

// ---- the end ----

void Crown::finish() {
    doneButton->setScale(0);
    doneButton->setVisible(false);
    // Ends the turn of every button from the stone on, including decorations the player never
    // used.
    for (int b = kStone; b <= kTips; ++b) targets.use(b);
    play(rootTimeline, "gridOut0");
    enableSceneTouch();
    // Scale 0 keeps the bar from being hit while the closing message runs.
    toolPanel->setScale(0);
    playSuccessSound();
    burst(endSceneParticle);
    showFriendMessage(kClosingMessage);
}

void Crown::gameEnd() { handOffToEndPanel(); }

void Crown::hideSceneControls() {
    // From the game end the capture button is the panel's: the panel goes out of the photo.
    if (captureButton && captureButton->getParent()) captureButton->getParent()->setVisible(false);
}

void Crown::showSceneControls() {
    if (captureButton && captureButton->getParent()) captureButton->getParent()->setVisible(true);
}

// The photo ends this scene rather than returning to it. Listeners, actions and sounds are stopped
// before the change, and the selection sound starts after stopAllEffect so that it is heard. When
// the change succeeds the method returns at once and the base class restores nothing.
void Crown::restoreAfterPhoto() {
    enableSceneTouch();
    burst(endSceneParticle);
    removeListenersToLeave();
    stopAllActions();
    stopAllEffect();
    playEffect("sounds/selection.mp3", false);
    if (runScene(createSceneByName(kFinalPhotoScene))) return;
    // The photo scene could not be made: the game end shows and answers again.
    ActivityScene::restoreAfterPhoto();
}

// ---- assets ----

AssetRequirements Crown::requirements() {
    const activity::ActivityInfo& row = *activity::activityInfo(kIndex);
    AssetRequirements r = requirementsOf(row, &nodes());
    // Names the animations played in this file for each scene file; a renamed or added one has to
    // be changed here too.
    r.sceneFile(row.sceneFile).animations = {"inComing", "inComing2", "hammer1", "drill",   "popIn",
                                             "popOut",   "gridIn",    "gridIn0", "gridOut", "gridOut0"};
    r.sceneFile(row.princessFile).animations = {"action6", "action7", "action8"};
    r.sceneFile(row.toolPanelFile).animations = {"inComing", "inComing0", "change"};
    r.sceneFile("indication.csb").animations = {"indi_7", "base"};
    r.sceneFile(kPopUpFile).animations = {"pop1", "pop2"};
    const std::string file = row.sceneFile;
    const std::string bar = "crownMakeBtn/gridL/btn_";
    const std::vector<std::string> cellNodes = AssetRequirements::numbered("gridH/d_", 0, kCells - 1);
    // The tools, then the stone and the decorations (the bar has changed); the
    // crown; the frame's tabs; the grid in both of its places.
    r.touchTargets = {
        {file, {{row.toolPanel, "inComing"}}, AssetRequirements::numbered(bar, kHammer, kDuster)},
        {file, {{row.toolPanel, "change"}}, AssetRequirements::numbered(bar, kStone, kTips)},
        {file, {{"", "inComing2"}}, {"touchLoc"}},
        {file, {{"", "popIn"}}, {"frame/btn_0", "frame/btn_1"}},
        {file, {{"", "gridIn"}}, cellNodes},
        {file, {{"", "gridIn0"}}, cellNodes},
    };
    // Every colour is listed with every pattern, which makes 36 previews, because the player can
    // combine them freely.
    for (int k = 0; k < kChoices; ++k) {
        for (int mode : {int(kColours), int(kPatterns), int(kBodyStyle), int(kBandJewels), int(kTips)})
            r.files.push_back(cellPicture(mode, k));
        for (int b = kBodyStyle; b <= kTips; ++b) r.files.push_back(decorationPicture(b, k));
        for (int p = 0; p < kChoices; ++p) r.files.push_back(stonePreviewPicture(k, p));
        r.files.push_back(crownStonePicture(k));
    }
    for (const char* picture : {"scenes/popUp/4.png", "scenes/popUp/5.png"}) r.files.emplace_back(picture);
    // The two loops and two voices repeat names from the stage table and the message numbers, so a
    // change there needs the same change here.
    for (const char* sound : {"whooshOut.mp3", "jump_0.mp3", "jump_1.mp3", "move_sound.mp3", "towel.mp3", "hammer.mp3",
                              "welding.mp3", "wrong_tap1.mp3", "finalized.mp3", "popups/4.mp3", "popups/5.mp3"})
        r.files.emplace_back(sound);
    for (const std::string& tune : AssetRequirements::numbered("dress-up/mu_", 0, 7, ".mp3")) r.files.push_back(tune);
    return r;
}
