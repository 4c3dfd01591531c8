/*
 * Takes the hair through a chain of stages in which each finished stage makes the next target
 * ready. Touches pick up a brush, comb or dryer, the move handler feeds the contact to that tool's
 * RubbingCounter, and a full counter ends the stage. The rollers are tapped in and out by timeline
 * animations with the scene's touch closed meanwhile, and the flag set after drying lets the
 * second tap through. The grid then serves both pins and styles: its mode picks the pictures, the
 * stored setting and the sprite that the chosen picture flies to. The first arrival brings up the
 * done button, which leads to the end panel.
 */
#include "scenes/activities/GamePlaySceneBackHairStyle.h"

#include <array>
#include <string>
#include <vector>

#include "base/NumberedName.h"
#include "base/Random.h"
#include "stage/action/actions.h"
#include "stage/particles/particle_system.h"
#include "stage/storage/settings.h"

using stage::Vec2;
using BackHair = GamePlaySceneBackHairStyle;

namespace {

// Ready targets beyond the tray buttons (ids 0 … 5).
constexpr int kWorkAreaTarget = BackHair::kToolCount;
// Buttons hold ids 0 to 5, so the work area is 6 and the done button 7. A further tool raises
// kToolCount and moves both along.
constexpr int kDoneTarget = BackHair::kToolCount + 1;
const ReadyTargets::Shake kToolShake{0, 10, 0.4f};

struct RubbingTool {
    const char* picture;  // the drag picture
    const char* loop;     // played while the tool is held
};
const RubbingTool kBrushTool{"backHair/btn_0.png", "strip-remove.mp3"};
const RubbingTool kCombTool{"backHair/btn_1.png", "comb-sound.mp3"};
const RubbingTool kDryerTool{"backHair/btn_3.png", "dryer.mp3"};

// Everything that is not the brush or the comb gets the dryer's row, so callers check
// isRubbingTool first, as sceneTouchBegan does.
const RubbingTool& rubbingTool(int tool) {
    return tool == BackHair::kBrush ? kBrushTool : tool == BackHair::kComb ? kCombTool : kDryerTool;
}

// The rollers go in: three clicks, then a pause before the dryer is shown.
constexpr float kRollerClicks[] = {0.5f, 0.33f, 0.33f};
// Each delay counts from the step before. The clicks fall at 0.5, 0.83 and 1.16 s, so the dryer
// becomes ready 3.49 s after the tap.
constexpr float kAfterRollersIn = 0.33f + 2.0f;
// They come off: three clicks a second apart, the turn, and the gate opens.
constexpr float kFirstRollerOff = 0.5f + 1.0f, kNextRollerOff = 1.0f, kAfterTurn = 1.33f;
// The dryer leaves to the right when the hair is dry.
const Vec2 kDryerLeaves{200, 0};
constexpr float kDryerLeaveTime = 0.3f;
constexpr float kAfterArrival = 0.5f;
constexpr float kDoneGrowTime = 0.3f;

}  // namespace

// Index 5 lies within the table's 0 to 9, so the pointer is not null and can be dereferenced here
// and in requirements().
BackHair::GamePlaySceneBackHairStyle() : ActivityScene(*activity::activityInfo(5), &nodes()) {}

std::string BackHair::stylePicture(int n) { return numberedName("backHair/hair/big/", n, ".png"); }
std::string BackHair::pinPicture(int n) { return numberedName("backHair/pins/big/", n, ".png"); }

// ---- creation ----

const SceneNodes& BackHair::nodes() {
    using S = BackHair;
    // Built on the first call and shared by the constructor and requirements(), so the scene and
    // its asset list work from the same node paths.
    static const SceneNodes declared =
        SceneNodes::Of<S>()
            .node(&S::hair, "mainGirl/center/body/head/hairB/hair")
            .node(&S::pin, "mainGirl/center/body/head/hairB/pin")
            .each(&S::arrivingHair,
                  std::array<const char*, kLayers>{"bodyBack/hair_0_0", "bodyBack/hair_1_0", "bodyBack/hair_2_0"})
            .numbered(&S::smoothHair, "bodyBack/hair_")
            .node(&S::combedHair, "bodyBack/style")
            .numbered(&S::curledHair, "bodyBack/cHair_")
            .numbered(&S::rollers, "bodyBack/curl_")
            .node(&S::white, "white")
            .node(&S::workArea, "touchLoc_0")
            .numbered(&S::toolButtons, "hairStyleBtn/btn_")
            .node(&S::dragSprite, "dumy")
            .node(&S::grid, "grid")
            .numbered(&S::gridItems, "grid/item_")
            .node(&S::doneButton, "doneBtn");
    return declared;
}

bool BackHair::initSceneState() {
    // Every visit starts from the first style; the pin is kept.
    stage::Settings::getInstance()->setIntegerForKey("hairStyle", 0);
    return true;
}

bool BackHair::initSceneNodes() {
    white->setOpacity(0);
    // Scale 0 rather than hiding keeps the button from being hit; onItemArrived grows it to 1.
    doneButton->setScale(0);
    // The counters are handed the layers themselves, so they are set up here, where the nodes are
    // already bound. The comb's counter also gets the brush's three layers as its second list.
    brushRub = RubbingCounter(RubbingCounter::kRubIn, {smoothHair[0], smoothHair[1], smoothHair[2]});
    combRub = RubbingCounter(RubbingCounter::kRubIn, {combedHair}, {smoothHair[0], smoothHair[1], smoothHair[2]});
    dryerRub = RubbingCounter(RubbingCounter::kRubIn, {white});

    // The order the shaking buttons lead through; only the rollers-off tap waits for its turn.
    for (int tool = 0; tool < kToolCount; ++tool) {
        // Relies on the order of the Tool enum: 0 to 3 shake, while pins and styles neither shake
        // nor carry a hint.
        const bool shakes = tool <= kDryer;
        targets.add(tool, {.node = toolButtons[tool].get(),
                           .shake = shakes ? kToolShake : ReadyTargets::Shake{},
                           .hinted = tool != kPins && tool != kStyles});
    }
    targets.add(kWorkAreaTarget, {.node = workArea.get()});
    targets.add(kDoneTarget, {.node = doneButton.get()});
    return true;
}

void BackHair::startEntrySequence() {
    runStage({{2.0f, [this] {
                   playEffect("whooshOut.mp3", false);
                   play(toolPanelTimeline, "inComing");
                   targets.makeReady(kBrush);
               }}});
}

// Compares node pointers, so only the three rubbing tools' own buttons lead to the work area. A
// null target, a tap button or any other node gives null.
stage::Node* BackHair::rubAreaFor(const stage::Node* target) const {
    for (int tool = 0; tool < kToolCount; ++tool)
        if (target && target == toolButtons[tool].get() && isRubbingTool(tool)) return workArea.get();
    return nullptr;
}

// ---- touches ----

bool BackHair::sceneTouchBegan(stage::Touch* touch, stage::Event*, const Vec2& layerPoint) {
    // The tray: a rubbing tool taken in hand ends the handling, a tap button does not.
    for (int tool = 0; tool < kToolCount; ++tool) {
        if (!hitInLayer(toolButtons[tool].get(), layerPoint)) continue;
        if (isRubbingTool(tool)) {
            // A second finger cannot take another tool while one is in hand; the loop goes on to
            // the other buttons instead.
            if (held.isHeld()) continue;
            pickTool(touch, tool);
            return true;
        }
        if (tool == kRollers)
            tapRollers();
        else
            openGrid(tool == kPins ? kPinMode : kStyleMode);
    }
    for (int n = 0; n < kGridItems; ++n)
        if (hitInLayer(gridItems[n].get(), layerPoint)) chooseGridItem(n);
    // Without the flag a tap on the work area would play the roller removal before the hair is
    // dry.
    if (rollersReady && hitInLayer(workArea.get(), layerPoint)) takeRollersOff();
    if (hitInLayer(doneButton.get(), layerPoint)) finish();
    return false;
}

void BackHair::pickTool(stage::Touch* touch, int tool) {
    const RubbingTool& look = rubbingTool(tool);
    // The dryer may still be leaving from its last use.
    dragSprite->stopAllActions();
    // The picture is set before placeSteam measures the sprite, because the steam's place is
    // worked out from its content size.
    dragSprite->setOpacity(255);
    dragSprite->setTexture(look.picture);
    play(hintTimeline, "indi_0", true);
    // This sound loops until stopAllEffect, which runs both when the stage ends and when the
    // finger lets go.
    playEffect(look.loop, true);
    held.pickUp(touch, tool, {.follower = dragSprite.get(), .source = toolButtons[tool].get()});
    if (tool == kDryer) {
        placeSteam();
        burst(steamBlowerParticle);
    }
}

// Takes the sprite's position as its middle and puts the steam 3 in from the left edge and 50
// below the top. A 200 by 160 picture at (400, 300) gives (303, 330). The offsets belong to the
// dryer's picture and change with it.
void BackHair::placeSteam() {
    if (!steamBlowerParticle) return;
    const Vec2 at = dragSprite->getPosition();
    const stage::Size size = dragSprite->getContentSize();
    steamBlowerParticle->setPosition({at.x - size.width / 2 + 3, at.y + size.height / 2 - 50});
}

void BackHair::onTouchMoved(stage::Touch* touch, stage::Event*) {
    // Read before anything else and passed on by value, since endStage lets go of the tool while
    // it still needs the number.
    const int tool = held.item();
    if (!held.follow(touch)) return;
    if (tool == kDryer) placeSteam();

    const RubbingCounter::Move move = counterOf(tool).rub(inContact(tool, touchInLayer(touch)));
    if (move == RubbingCounter::Move::Ignored) return;
    // Once a rub counts, the hint is out of the way; endStage and onTouchEnded show it again.
    if (hintNode) hintNode->setVisible(false);
    if (move == RubbingCounter::Move::Done) endStage(tool);
}

RubbingCounter& BackHair::counterOf(int tool) { return tool == kBrush ? brushRub : tool == kComb ? combRub : dryerRub; }

// The dryer is judged by the held picture meeting the work area, so its finger point is not used.
// Brush and comb are judged by the finger alone.
bool BackHair::inContact(int tool, const Vec2& layerPoint) const {
    if (tool == kDryer) return held.meets(workArea.get());
    return hitInLayer(workArea.get(), layerPoint);
}

void BackHair::endStage(int tool) {
    // Comes before the tune, which it would otherwise cut off along with the tool's loop.
    stopAllEffect();
    if (hintNode) hintNode->setVisible(true);
    play(hintTimeline, "base", true);
    playTuneSounds();
    toolButtons[tool]->setVisible(true);
    targets.use(tool);
    held.drop();

    switch (tool) {
        case kBrush:
            // The smooth layers are full by now and take the place of the ones she arrived with.
            for (const stage::RefPtr<stage::Node>& layer : arrivingHair) layer->setOpacity(0);
            dragSprite->setVisible(false);
            burst(endSceneParticle);
            targets.makeReady(kComb);
            break;
        case kComb:
            dragSprite->setVisible(false);
            burst(endSceneParticle);
            targets.makeReady(kRollers);
            break;
        default:
            if (steamBlowerParticle) steamBlowerParticle->stopSystem();
            // Runs on the sprite itself so that pickTool can cancel it. Otherwise the slide and
            // the final hide would act on a tool that is in hand again.
            dragSprite->runAction(stage::Sequence::create({
                stage::MoveBy::create(kDryerLeaveTime, kDryerLeaves),
                stage::Hide::create(),
            }));
            // On the layer, so that the rollers become ready even when the dryer is taken up again on its way out.
            runStage({{kDryerLeaveTime, [this] {
                           burst(endSceneParticle);
                           play(hintTimeline, "indi_4", true);
                           rollersReady = true;
                           targets.makeReady(kWorkAreaTarget);
                       }}});
            break;
    }
}

// Touches that hold no tool are ignored, so a second finger lifting does not end the rubbing.
void BackHair::onTouchEnded(stage::Touch* touch, stage::Event*) {
    if (!held.holds(touch)) return;
    // Let go before the layer is full: the progress stays.
    stopAllEffect();
    if (hintNode) hintNode->setVisible(true);
    play(hintTimeline, "base", true);
    if (steamBlowerParticle) steamBlowerParticle->stopSystem();
    held.returnHome();
}

// ---- rollers ----

void BackHair::tapRollers() {
    stage::Node* button = toolButtons[kRollers].get();
    targets.use(kRollers);
    button->stopAllActions();
    button->setVisible(false);
    play(rootTimeline, "rollerIn");
    // Touch stays closed until the last step opens it again, so that step has to stay in the list.
    disableSceneTouch();
    std::vector<Step> steps;
    for (float delay : kRollerClicks) steps.push_back({delay, [this] { playEffect("rollers.mp3", false); }});
    steps.push_back({kAfterRollersIn, [this] {
                         enableSceneTouch();
                         toolButtons[kRollers]->setVisible(true);
                         burst(endSceneParticle);
                         playRewardSounds();
                         targets.makeReady(kDryer);
                     }});
    runStage(steps);
}

void BackHair::takeRollersOff() {
    // Cleared at once, so one drying allows one removal.
    rollersReady = false;
    targets.use(kWorkAreaTarget);
    play(hintTimeline, "base", true);
    play(rootTimeline, "rollerOut");
    disableSceneTouch();
    const auto click = [this] {
        burst(scenEndMiniParticle);
        playEffect("rollers.mp3", false);
    };
    // The clicks come at 1.5, 2.5 and 3.5 s, the turn starts with the third, and touch opens at
    // 4.83 s. The third step holds its own copy of the click, because the local one is gone by
    // then.
    runStage({
        {kFirstRollerOff, click},
        {kNextRollerOff, click},
        {kNextRollerOff,
         [this, click] {
             click();
             turnToTheFront();
         }},
        {kAfterTurn, [this] { enableSceneTouch(); }},
    });
}

void BackHair::turnToTheFront() {
    burst(endSceneParticle);
    play(rootTimeline, "sideFront");
    playRewardSounds();
    playEffect("whooshOut.mp3", false);
    play(toolPanelTimeline, "inComing2");
    targets.makeReady(kStyles);
}

// ---- the grid ----

void BackHair::openGrid(GridMode mode) {
    const char* folder = mode == kStyleMode ? "backHair/hair/item_" : "backHair/pins/item_";
    for (int n = 0; n < kGridItems; ++n) gridItems[n]->setTexture(numberedName(folder, n, ".png"));
    // Kept for chooseGridItem, which has only the cell number and needs the mode to know what was
    // chosen.
    gridMode = mode;
    play(rootTimeline, "gridIn");
}

// The choice is stored at the tap, before the picture has landed. In style mode cell 3 stores
// "hairStyle" = 3 and sends "backHair/hair/big/3.png" from that cell to the hair sprite. The mode
// goes along as the category that onItemArrived receives.
void BackHair::chooseGridItem(int n) {
    const bool style = gridMode == kStyleMode;
    stage::Settings::getInstance()->setIntegerForKey(style ? "hairStyle" : "hairPin", n);
    playEffect(numberedName("dress-up/mu_", gameRandom() % 8, ".mp3"), false);
    updateTexture(gridMode, style ? stylePicture(n) : pinPicture(n), gridItems[n].get(), style ? hair.get() : pin.get(),
                  n);
}

void BackHair::onItemArrived(int category, const std::string&, stage::Sprite* target, int) {
    // A style is put at its fixed place on the head; a pin stays where its sprite is.
    if (category == kStyleMode) target->setPosition(styledHairPosition());
    play(rootTimeline, "gridOut");
    runStage({{kAfterArrival, [this] { enableSceneTouch(); }}});
    // Runs after every choice; from the second one on the button is already at 1 and does not
    // change.
    doneButton->runAction(stage::ScaleTo::create(kDoneGrowTime, 1.0f));
    targets.makeReady(kDoneTarget);
}

// ---- the end ----

void BackHair::finish() {
    doneButton->setScale(0);
    targets.use(kDoneTarget);
    play(rootTimeline, "gridOut");
    handOffToEndPanel();
}

// Uses visibility and leaves the scale alone, so a done button that has not grown yet is still at
// 0 when the controls come back.
void BackHair::setSceneControlsVisible(bool visible) {
    doneButton->setVisible(visible);
    if (toolPanel) toolPanel->setVisible(visible);
}

// ---- assets ----

AssetRequirements BackHair::requirements() {
    const activity::ActivityInfo& row = *activity::activityInfo(5);
    AssetRequirements r = requirementsOf(row, &nodes());
    // These lists repeat the animation names played above, so a new play() call needs its name
    // here as well.
    r.sceneFile(row.sceneFile).animations = {"rollerIn", "rollerOut", "sideFront", "gridIn", "gridOut"};
    r.sceneFile(row.princessFile).animations = {"blinking"};
    r.sceneFile(row.toolPanelFile).animations = {"inComing", "inComing2"};
    r.sceneFile("indication.csb").animations = {"indi_0", "indi_4", "base"};
    // The tray's first four tools, the work area, and once she has turned, the pin and style buttons and the grid.
    r.touchTargets = {
        {row.sceneFile, {{row.toolPanel, "inComing"}}, AssetRequirements::numbered("hairStyleBtn/btn_", 0, kDryer)},
        {row.sceneFile, {}, {"touchLoc_0"}},
        {row.sceneFile, {{row.toolPanel, "inComing2"}}, {"hairStyleBtn/btn_4", "hairStyleBtn/btn_5"}},
        {row.sceneFile, {{"", "gridIn"}}, AssetRequirements::numbered("grid/item_", 0, kGridItems - 1)},
    };
    for (const RubbingTool* tool : {&kBrushTool, &kCombTool, &kDryerTool}) {
        r.files.emplace_back(tool->picture);
        r.files.emplace_back(tool->loop);
    }
    // Each number has four pictures, a big one and a grid one for both style and pin, which makes
    // 24 files.
    for (int n = 0; n < kGridItems; ++n) {
        r.files.push_back(stylePicture(n));
        r.files.push_back(pinPicture(n));
        r.files.push_back(numberedName("backHair/hair/item_", n, ".png"));
        r.files.push_back(numberedName("backHair/pins/item_", n, ".png"));
    }
    // The numbers 0 to 7 match the remainder by 8 in chooseGridItem.
    for (const std::string& tune : AssetRequirements::numbered("dress-up/mu_", 0, 7, ".mp3")) r.files.push_back(tune);
    for (const char* sound : {"whooshOut.mp3", "move_sound.mp3", "wrong_tap1.mp3", "rollers.mp3"})
        r.files.emplace_back(sound);
    return r;
}
