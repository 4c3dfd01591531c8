/*
 * Runs a two-stage hair colouring scene by chaining timed actions, whose last callbacks open the
 * next step. Ingredients are dragged to the table on their side, and the sixth one placed brings
 * in the bowl, the tray and the colour grid. Choosing a colour swaps the pictures while they are
 * transparent, and rubbing with the applicator raises their opacity until done appears. The hand
 * (`held`) and the wanted steps (`targets`) share one numbering: 0 to 5 are ingredients, 6 to 13
 * the colour stage. Scene touch is closed while something falls, pours or fades, so the callback
 * ending that action must run to open it again.
 */
#include "scenes/activities/GamePlaySceneHairColor.h"

#include <string>
#include <vector>

#include "base/NumberedName.h"
#include "base/Random.h"
#include "stage/action/actions.h"
#include "stage/particles/particle_system.h"
#include "stage/platform/log.h"
#include "stage/storage/settings.h"

using stage::Vec2;
using HairColor = GamePlaySceneHairColor;

namespace {

// Ready targets beyond the ingredients (0 … 5; the left ones are sequence 0, the right ones 1).
constexpr int kBowlTarget = 6;
// The colours take 7, 8 and 9, one id per grid item, so the applicator's 10 is the first free
// number. A fourth colour would collide with it unless the ids after it move up.
constexpr int kFirstColourTarget = 7;
constexpr int kApplicatorTarget = 10;
constexpr int kShineTarget = 11;
constexpr int kGlitterTarget = 12;
constexpr int kDoneTarget = 13;
constexpr int kColourStage = 2;  // the sequence of the bowl, the applicator and done
const ReadyTargets::Shake kIngredientShake{0, 15, 0.3f};

// The overlay of each style, in the space of "hairB".
const Vec2 kCoverPos[HairColor::kStyles] = {{98.68f, -105.95f},  {83.2f, -104.03f},  {126.33f, -105.53f},
                                            {148.87f, -129.43f}, {89.89f, -145.17f}, {156.82f, -42.95f}};
const stage::Color3B kMixColours[HairColor::kColours] = {{156, 248, 35}, {250, 105, 73}, {249, 181, 49}};
// Folder number of the hair colour she starts with. It is also the index of the third colour in
// the grid.
constexpr int kBaseColour = 2;

// The ingredients pop up one after the other, 2 s after the entry; the first two are wanted 1.4 s after that.
constexpr float kTrayDelay = 2.0f;
// The pop lasts 0.4 + 0.2 + 0.3 = 0.9 s, so the ingredients have settled 0.5 s before the first
// two are wanted.
constexpr float kPopDelay = 0.4f, kPopUp = 0.2f, kPopSettle = 0.3f;
constexpr float kFirstWanted = 1.4f;
constexpr float kCoverScale = 0.5f, kCoverGrow = 0.2f, kCoverSwap = 0.1f;
// Together 0.76 s, which is how long touch stays closed after an ingredient is placed.
constexpr float kPlacedDelay = 0.66f, kPlacedFade = 0.1f;
constexpr float kHomeTime = 0.1f;
// Pouring and mixing a colour.
const Vec2 kPourPoint{218, 170};
// Touch is closed for the whole run: 1.0 moving, 2.0 pouring, 0.5 turning back, 0.3 waiting and
// 3.0 mixing make 6.8 s.
constexpr float kPourMove = 1.0f, kPourTurn = -72.0f, kPourTime = 2.0f, kTurnBack = 0.5f, kBeforeMixing = 0.3f,
                kMixing = 3.0f;
// Shine and glitter.
constexpr float kOverlayDelay = 0.5f, kOverlayFade = 2.0f, kOverlayHold = 1.2f;
constexpr float kDoneGrow = 0.3f;

std::string coverPicture(int k) { return numberedName("hairColor/items/", k, ".png"); }

}  // namespace

// nodes() is static, so it can be called here, before any member of this object has been
// constructed.
HairColor::GamePlaySceneHairColor() : ActivityScene(*activity::activityInfo(6), &nodes()) {}

// For example, style 5, colour 2 and "front.png" give "hairColor/hair_5/2/front.png".
std::string HairColor::hairPicture(int style, int colour, const char* file) {
    return numberedName("hairColor/hair_", style, "/") + std::to_string(colour) + "/" + file;
}

// A style outside 0 to 5 gives the zero vector instead of reading past the table.
Vec2 HairColor::coverPosition(int style) { return style >= 0 && style < kStyles ? kCoverPos[style] : Vec2(); }

// Asks by target id, not by tool number: kApplicator is 0, and isHeld(0) would ask about the first
// ingredient.
bool HairColor::isApplicatorInHand() const { return held.isHeld(kApplicatorTarget); }

// ---- creation ----

const SceneNodes& HairColor::nodes() {
    using S = HairColor;
    // Built once, on the first call, then shared by the constructor and requirements().
    static const SceneNodes declared =
        SceneNodes::Of<S>()
            .node(&S::colourFront, "mainGirl/center/body/head/hairB/Sprite_20_0")
            .node(&S::colourBack, "mainGirl/center/body/head/backHairB2/backHair_0")
            .node(&S::overlay, "mainGirl/center/body/head/hairB/color")
            .node(&S::baseFront, "mainGirl/center/body/head/hairB/Sprite_20")
            .each(&S::bodyPictures,
                  std::array<const char*, 3>{"mainGirl/Bone_12/Sprite_16", "mainGirl/Bone_13/Sprite_17",
                                             "mainGirl/Bone_13/Bone_14/Sprite_18"})
            .numbered(&S::placedIngredients, "inItem_")
            .each(&S::ingredients, std::array<const char*, kIngredients>{"inItem_0_0", "inItem_1_0", "inItem_2_0",
                                                                         "inItem_3_0", "inItem_4_0", "inItem_5_0"})
            .node(&S::leftCoverItem, "leftcover/item")
            .node(&S::rightCoverItem, "rightcover/item")
            .node(&S::tableLeft, "tableLeft")
            .node(&S::tableRight, "tableRight")
            .node(&S::fallItemLeft, "fallItemLeft")
            .node(&S::fallItemRight, "fallItemRight")
            .node(&S::colouringArea, "touchLoc")
            .node(&S::bowl, "hairColorBtn/btn")
            .node(&S::mix, "hairColorBtn/btn/mix")
            .node(&S::dropsP, "hairColorBtn/btn/dropsP")
            .numbered(&S::toolButtons, "hairColorBtn/btn_")
            .node(&S::grid, "grid")
            .numbered(&S::gridItems, "grid/item_")
            .node(&S::doneButton, "doneBtn");
    return declared;
}

// Settles the style number. initSceneNodes() indexes kCoverPos with it unchecked, so it has to be
// within 0 to 5 before that runs.
bool HairColor::initSceneState() {
    hairStyleIndex = stage::Settings::getInstance()->getIntegerForKey("hairStyle", kDefaultStyle);
    if (hairStyleIndex < 0 || hairStyleIndex >= kStyles) {
        // A damaged settings file: the style hair colouring shows when none is stored.
        stage::log("hair colouring: stored hair style %d is not one of the %d styles; style %d is used", hairStyleIndex,
                   kStyles, kDefaultStyle);
        hairStyleIndex = kDefaultStyle;
    }
    return true;
}

// Dresses the hair in the stored style, remembers the home positions and registers the steps under
// their ids. It fails if the bottle picture cannot be loaded.
bool HairColor::initSceneNodes() {
    const int s = hairStyleIndex;
    // colourFront and baseFront start with the same picture. Later colourFront turns transparent
    // and takes the new colour, and baseFront keeps the old hair visible beneath it until the
    // rubbing is done.
    colourFront->setTexture(hairPicture(s, kBaseColour, "front.png"));
    colourBack->setTexture(hairPicture(s, kBaseColour, "back.png"));
    overlay->setTexture(numberedName("hairColor/hair_", s, "/color.png"));
    overlay->setPosition(kCoverPos[s]);
    // Style 0 keeps the front picture and the positions that the scene file gives; the other
    // styles share one position.
    if (s != 0) {
        baseFront->setTexture(hairPicture(s, kBaseColour, "front.png"));
        baseFront->setPosition(styledHairPosition());
        colourFront->setPosition(styledHairPosition());
    }

    bottle = stage::Sprite::create("hairColor/cBottle.png");
    if (!bottle) return false;
    bottle->setPosition(0, 0);
    bottle->setVisible(false);
    // The bottle is a child of the layer itself, so chooseColour() can place it directly at a
    // layer point.
    addChild(bottle.get(), 2);

    for (int k = 0; k < kIngredients; ++k) {
        placedIngredients[k]->setOpacity(0);
        ingredients[k]->setOpacity(0);
        // Taken before popIngredientIn() moves the node, so a missed drag goes back to the
        // designed place and not to where the pop ended.
        ingredientHome[k] = ingredients[k]->getPosition();
        stage::Node* table = isLeft(k) ? tableLeft.get() : tableRight.get();
        // The ingredient's index doubles as its target id. Left and right are separate sequences
        // because one ingredient of each side is wanted at the same time.
        targets.add(
            k, {.node = ingredients[k].get(), .shake = kIngredientShake, .drop = table, .sequence = isLeft(k) ? 0 : 1});
    }
    // Both wanted pictures stay at scale 0 until offerFirstIngredients() grows them.
    leftCoverItem->setScale(0);
    rightCoverItem->setScale(0);
    doneButton->setScale(0);
    // Remembered before the first drag; chooseColour() and colourIsIn() put the applicator back
    // here without an animation.
    applicatorHome = toolButtons[kApplicator]->getPosition();
    // Made here and not in the constructor's initialiser list because it takes the two colour
    // sprites, which are bound by now. Front and back hair are rubbed in together.
    colourRub = RubbingCounter(RubbingCounter::kRubIn, {colourFront, colourBack});

    targets.add(kBowlTarget, {.node = bowl.get(), .sequence = kColourStage});
    for (int n = 0; n < kColours; ++n)
        targets.add(kFirstColourTarget + n, {.node = gridItems[n].get(), .sequence = kColourStage, .hinted = true});
    targets.add(kApplicatorTarget, {.node = toolButtons[kApplicator].get(), .sequence = kColourStage});
    targets.add(kShineTarget, {.node = toolButtons[kShine].get(), .sequence = kColourStage, .hinted = true});
    targets.add(kGlitterTarget, {.node = toolButtons[kGlitter].get(), .sequence = kColourStage, .hinted = true});
    targets.add(kDoneTarget, {.node = doneButton.get(), .sequence = kColourStage});
    return true;
}

// The applicator is the one tool with a rubbing area. Null or another node gives null.
stage::Node* HairColor::rubAreaFor(const stage::Node* target) const {
    return target && target == toolButtons[kApplicator].get() ? colouringArea.get() : nullptr;
}

// ---- the ingredient stage ----

void HairColor::startEntrySequence() {
    runStage({
        {kTrayDelay,
         [this] {
             playEffect("whooshOut.mp3", false);
             play(rootTimeline, "inComing");
             for (int k = 0; k < kIngredients; ++k) popIngredientIn(k);
         }},
        {kFirstWanted, [this] { offerFirstIngredients(); }},
    });
}

// Jumps up 30, rises another 30 to 34 while fading in, then eases down 60, so the ingredient ends
// 0 to 4 above its home. With a remainder of 3 that is 30 + 33 - 60 = 3. The delay is the same for
// each k; just the height varies.
void HairColor::popIngredientIn(int k) {
    const float rise = 30.0f + float(gameRandom() % 5);
    ingredients[k]->runAction(stage::Sequence::create({
        stage::DelayTime::create(kPopDelay),
        stage::MoveBy::create(0, {0, 30}),
        stage::Spawn::create({stage::ScaleTo::create(kPopUp, 1.2f), stage::FadeIn::create(kPopUp),
                              stage::MoveBy::create(kPopUp, {0, rise})}),
        stage::EaseAction::create(
            stage::Spawn::create({stage::ScaleTo::create(kPopSettle, 1.0f), stage::FadeIn::create(kPopSettle),
                                  stage::RotateTo::create(kPopSettle, 0), stage::MoveBy::create(kPopSettle, {0, -60})}),
            stage::EaseAction::Curve::CubicInOut),
    }));
}

// Starts both sides at once, with ingredient 0 on the left and ingredient 3 on the right.
void HairColor::offerFirstIngredients() {
    for (stage::Sprite* cover : {leftCoverItem.get(), rightCoverItem.get()})
        cover->runAction(stage::ScaleTo::create(kCoverGrow, kCoverScale));
    // Loops through the ingredient stage until afterPlacing() replaces it with "blinking".
    play(princessTimelineB, "action6", true);
    targets.makeReady(0);
    targets.makeReady(kIngredients / 2);
    leftCoverItem->setTexture(coverPicture(0));
    rightCoverItem->setTexture(coverPicture(kIngredients / 2));
}

// Shaking and any action still running are stopped first, because they would move the node against
// the finger. The shaking starts again from the atHome callback, once the ingredient is back in
// its place.
void HairColor::pickIngredient(stage::Touch* touch, int k) {
    targets.stopShaking(k);
    ingredients[k]->stopAllActions();
    held.pickUp(
        touch, k,
        {.follower = ingredients[k].get(), .home = ingredientHome[k], .homeTime = kHomeTime, .atHome = [this, k] {
             targets.shake(k);
         }});
    play(hintTimeline, hintFor(k), true);
}

// Called from a move, so the ingredient is taken as soon as the finger reaches the table, without
// waiting for the release.
void HairColor::placeIngredient(int k) {
    const bool left = isLeft(k);
    // Emptied first: when the finger lifts later, onTouchEnded() finds nothing held by that touch
    // and does not send the ingredient home.
    held.drop();
    ingredients[k]->setVisible(false);
    ingredientPlaced[k] = true;
    targets.use(k);
    if (hintNode) hintNode->setVisible(false);
    // Hides the wanted picture; afterPlacing() brings it back with the next ingredient, if this
    // side has one.
    getCover(left)->setScale(0);
    // Opened again by afterPlacing(), the last step of the action below. Stopping that action
    // early would leave the scene closed to touch.
    disableSceneTouch();
    playEffect("drop_0.mp3", false);
    playTuneSounds();
    (left ? fallItemLeft : fallItemRight)->setTexture(coverPicture(k));
    play(rootTimeline, left ? "itemFallLeft" : "itemFallRight");
    placedIngredients[k]->runAction(stage::Sequence::create({
        stage::DelayTime::create(kPlacedDelay),
        stage::FadeIn::create(kPlacedFade),
        stage::CallFunc::create([this, k] { afterPlacing(k); }),
    }));
}

// Decides what follows a placed ingredient: the next one on the same side, a wait for the other
// side, or the colour stage.
void HairColor::afterPlacing(int k) {
    enableSceneTouch();
    bool allPlaced = true;
    // Both sides are checked because either may finish first.
    for (bool placed : ingredientPlaced) allPlaced = allPlaced && placed;
    if (!allPlaced) {
        // The last index is 2 on the left and 5 on the right. After k = 1, ingredient 2 becomes
        // wanted; after k = 2 the left side has nothing more to offer.
        const int last = isLeft(k) ? kIngredients / 2 - 1 : kIngredients - 1;
        if (k == last) return;  // this side is done; the other goes on
        targets.makeReady(k + 1);
        // The picture is changed while the scale is 0, so the swap itself is not seen.
        getCover(isLeft(k))->runAction(stage::Sequence::create({
            stage::ScaleTo::create(kCoverSwap, 0),
            stage::CallFunc::create([this, k] { getCover(isLeft(k))->setTexture(coverPicture(k + 1)); }),
            stage::ScaleTo::create(kCoverSwap, kCoverScale),
        }));
        return;
    }
    // All six are placed: the ingredient stage is cleared away and the colour stage starts with
    // the bowl as the wanted step.
    playEffect("whooshOut.mp3", false);
    play(rootTimeline, "inComing2");
    captureButton->setVisible(true);
    play(toolPanelTimeline, "inComing");
    play(princessTimelineB, "blinking", true);
    leftCoverItem->setVisible(false);
    rightCoverItem->setVisible(false);
    for (const stage::RefPtr<stage::Node>& placed : placedIngredients) placed->setVisible(false);
    targets.makeReady(kBowlTarget);
}

// The index is read while the ingredient is still in the hand, since the hint depends on its side.
void HairColor::returnIngredient() {
    const int k = held.item();
    stopAllEffect();
    showHint(hintFor(k));
    held.returnHome();
}

// Placing and rubbing hide the hint node, so this shows it again before playing. The plain play()
// calls in pickIngredient() and pickApplicator() leave its visibility alone.
void HairColor::showHint(const char* animation) {
    if (hintNode) hintNode->setVisible(true);
    play(hintTimeline, animation, true);
}

// ---- touches ----

bool HairColor::sceneTouchBegan(stage::Touch* touch, stage::Event*, const Vec2& layerPoint) {
    // Returning true claims the touch for a drag, which happens for the applicator and the
    // ingredients. The bowl, the colours, shine, glitter and done act at once on the tap and need
    // no further touch events.
    if (hitInLayer(bowl.get(), layerPoint)) openGrid();
    for (int k = 0; k < kIngredients; ++k) {
        // One loop serves three lists. Tools and grid items both number three, so k below
        // kToolCount is a valid index for each; changing one count alone would break this.
        if (k < kToolCount) {
            stage::Node* button = toolButtons[k].get();
            if (button->isVisible() && hitInLayer(button, layerPoint)) {
                if (k == kApplicator) {
                    // A second finger cannot take the applicator while something is already in the
                    // hand.
                    if (held.isHeld()) return false;
                    pickApplicator(touch);
                    return true;
                }
                applyOverlay(k);
            }
            if (hitInLayer(gridItems[k].get(), layerPoint)) chooseColour(k, layerPoint);
        }
        // accepts(k) keeps each side in order, and the placed flag keeps a used ingredient from
        // being picked up again.
        if (!held.isHeld() && !ingredientPlaced[k] && targets.accepts(k) &&
            hitInLayer(ingredients[k].get(), layerPoint)) {
            pickIngredient(touch, k);
            return true;
        }
    }
    if (hitInLayer(doneButton.get(), layerPoint)) finish();
    return false;
}

void HairColor::onTouchMoved(stage::Touch* touch, stage::Event*) {
    // Read before anything below can empty the hand, as placeIngredient() and colourIsIn() both
    // do.
    const int item = held.item();
    if (!held.follow(touch)) return;
    const Vec2 point = touchInLayer(touch);
    if (item == kApplicatorTarget) {
        const RubbingCounter::Move move = colourRub.rub(hitInLayer(colouringArea.get(), point));
        // A move that does not count as rubbing leaves the hint showing; the first one that counts
        // hides it.
        if (move == RubbingCounter::Move::Ignored) return;
        if (hintNode) hintNode->setVisible(false);
        if (move == RubbingCounter::Move::Done) colourIsIn();
        return;
    }
    // Only the ingredient's own side's table takes it.
    if (hitInLayer(isLeft(item) ? tableLeft.get() : tableRight.get(), point)) placeIngredient(item);
}

// A touch whose item was already placed or used up holds nothing and stops at the first line. What
// remains is a release too early: an ingredient goes home with its side's hint, the applicator
// with "base".
void HairColor::onTouchEnded(stage::Touch* touch, stage::Event*) {
    if (!held.holds(touch)) return;
    if (held.item() != kApplicatorTarget) {
        returnIngredient();
        return;
    }
    // Let go before the colour is in: the opacity reached stays.
    stopAllEffect();
    held.returnHome();
    showHint("base");
}

// ---- the colour stage ----

void HairColor::openGrid() {
    // Just the wanted mark is cleared. sceneTouchBegan() tests the bowl without asking targets, so
    // another tap opens the grid again for a different colour.
    targets.use(kBowlTarget);
    play(rootTimeline, "gridIn");
    playEffect("move_sound.mp3", false);
    playEffect("whooshOut.mp3", false);
}

// Sets up all pictures for colour n at once, then lets the bottle's action run the pouring and
// mixing. The applicator becomes the wanted step when that action ends.
void HairColor::chooseColour(int n, const Vec2& layerPoint) {
    play(rootTimeline, "gridOut");
    // The bottle appears under the finger, on the colour that was tapped, and flies to the bowl
    // from there.
    bottle->setPosition(layerPoint);
    bottle->setVisible(true);
    chosenColour = n;
    playEffect("move_sound.mp3", false);
    // The sparkle takes the same path in the same time as the bottle, then stops emitting.
    if (moveParticle) {
        moveParticle->setPosition(layerPoint);
        moveParticle->resetSystem();
        moveParticle->runAction(stage::Sequence::create({
            stage::MoveTo::create(kPourMove, kPourPoint),
            stage::CallFunc::create([this] { moveParticle->stopSystem(); }),
        }));
    }
    // Closed until the last callback of the bottle's action, so no other colour or tool can
    // interrupt the pouring.
    disableSceneTouch();

    mix->setOpacity(0);
    mix->setColor(kMixColours[n]);
    // The front picture depends on style and colour. The back hair and the body pictures depend on
    // the colour alone and come from the shared "base" folder.
    colourFront->setTexture(hairPicture(hairStyleIndex, n, "front.png"));
    colourBack->setTexture(numberedName("hairColor/base/", n, "/back.png"));
    // Both layers start fully transparent, which gives the applicator something to rub in.
    colourFront->setOpacity(0);
    colourBack->setOpacity(0);
    const char* body[3] = {"body cak 2.png", "in hand (1).png", "in hand (2).png"};
    for (int i = 0; i < 3; ++i) bodyPictures[i]->setTexture(numberedName("hairColor/base/", n, "/") + body[i]);
    bottle->setTexture(numberedName("hairColor/cBottle_", n, ".png"));
    // A colour chosen again must be rubbed in again: the applicator comes back to the tray.
    toolButtons[kApplicator]->setPosition(applicatorHome);
    // colourIsIn() hides it after a finished colour, so it has to be shown again here.
    toolButtons[kApplicator]->setVisible(true);
    // Done stops being the wanted step until colourIsIn() offers it again for the new colour.
    targets.use(kDoneTarget);

    // The bottle turns by -72 degrees to pour and by +72 afterwards. The net turn is zero, so it
    // is upright again the next time a colour is chosen.
    bottle->runAction(stage::Sequence::create({
        stage::Spawn::create(
            {stage::MoveTo::create(kPourMove, kPourPoint), stage::RotateBy::create(kPourMove, kPourTurn)}),
        stage::CallFunc::create([this] {
            dropsP->setVisible(true);
            playEffect("drop_n.mp3", true);
        }),
        stage::DelayTime::create(kPourTime),
        stage::CallFunc::create([this] {
            dropsP->setVisible(false);
            // Ends the looping pour sound, which would otherwise run on through the mixing.
            stopAllEffect();
            playTuneSounds();
        }),
        stage::RotateBy::create(kTurnBack, -kPourTurn),
        stage::Hide::create(),
        stage::DelayTime::create(kBeforeMixing),
        stage::CallFunc::create([this] { play(toolPanelTimeline, "mixing"); }),
        stage::DelayTime::create(kMixing),
        stage::CallFunc::create([this] {
            enableSceneTouch();
            targets.makeReady(kApplicatorTarget);
        }),
    }));
}

// The sound loops for as long as the applicator is held; onTouchEnded() or colourIsIn() stops it.
void HairColor::pickApplicator(stage::Touch* touch) {
    playEffect("waxApply.mp3", true);
    held.pickUp(touch, kApplicatorTarget, {.follower = toolButtons[kApplicator].get(), .home = applicatorHome});
    play(hintTimeline, "indi_0", true);
}

// Reached from onTouchMoved() when the rubbing counter reports Done, with the finger still down.
void HairColor::colourIsIn() {
    stopAllEffect();
    doneButton->runAction(stage::ScaleTo::create(kDoneGrow, 1.0f));
    // The applicator has done its work: it leaves the hand, so letting go is no mistake.
    held.drop();
    toolButtons[kApplicator]->setVisible(false);
    toolButtons[kApplicator]->setPosition(applicatorHome);
    playTuneSounds();
    showHint("base");
    burst(endSceneParticle);
    // The remainder 0 to 4 gives "action1" to "action5". "action6" is left out, as it belongs to
    // the ingredient stage.
    play(princessTimeline, numberedName("action", 1 + gameRandom() % 5).c_str());
    targets.makeReady(kDoneTarget);
}

// Shine and glitter share one overlay sprite, so the one applied last replaces the other. The
// button is hidden and touch closed for 0.5 + 2.0 + 1.2 = 3.7 s.
void HairColor::applyOverlay(int tool) {
    const bool shine = tool == kShine;
    stage::Node* button = toolButtons[tool].get();
    button->stopAllActions();
    button->setVisible(false);
    play(rootTimeline, shine ? "applyHairOne" : "applyHairTwo");
    disableSceneTouch();
    playEffect("move_sound.mp3", false);
    // "gliter" is the spelling of the picture file and appears again in requirements(); both must
    // match.
    overlay->setTexture(numberedName("hairColor/hair_", hairStyleIndex, shine ? "/color.png" : "/gliter.png"));
    overlay->setOpacity(0);
    // Points to a string literal, so the pointer is still valid when the delayed callback uses it.
    const char* loop = shine ? "drop_n.mp3" : "applyPer.mp3";
    overlay->runAction(stage::Sequence::create({
        stage::DelayTime::create(kOverlayDelay),
        stage::CallFunc::create([this, loop] { playEffect(loop, true); }),
        stage::FadeIn::create(kOverlayFade),
        stage::DelayTime::create(kOverlayHold),
        stage::CallFunc::create([this, tool] {
            stopAllEffect();
            enableSceneTouch();
            toolButtons[tool]->setVisible(true);
            playRewardSounds();
            burst(endSceneParticle);
            play(princessTimeline, numberedName("action", 1 + gameRandom() % 5).c_str());
        }),
    }));
}

// ---- the end ----

void HairColor::finish() {
    // Scale 0 takes the button off the screen before the end panel comes.
    doneButton->setScale(0);
    targets.use(kDoneTarget);
    play(rootTimeline, "gridOut");
    handOffToEndPanel();
}

// The panel is optional, hence the null check here and in showSceneControls().
void HairColor::hideSceneControls() {
    if (toolPanel) toolPanel->setVisible(false);
}

void HairColor::showSceneControls() {
    if (toolPanel) toolPanel->setVisible(true);
}

// ---- assets ----

AssetRequirements HairColor::requirements() {
    // Lists what the scene loads and plays by name. The names are repeated by hand, so a new
    // animation, picture or sound above needs an entry here too.
    const activity::ActivityInfo& row = *activity::activityInfo(6);
    AssetRequirements r = requirementsOf(row, &nodes());
    r.sceneFile(row.sceneFile).animations = {"inComing",     "inComing2",     "gridIn",       "gridOut",
                                             "itemFallLeft", "itemFallRight", "applyHairOne", "applyHairTwo"};
    r.sceneFile(row.princessFile).animations = {"action1", "action2", "action3", "action4",
                                                "action5", "action6", "blinking"};
    r.sceneFile(row.toolPanelFile).animations = {"inComing", "mixing"};
    r.sceneFile("indication.csb").animations = {"indi_0", "indi_5", "indi_6", "base"};
    // The ingredients and tables while the first stage runs; the tray and the grid once they have come in.
    std::vector<std::string> firstStage = {"tableLeft", "tableRight"};
    for (int k = 0; k < kIngredients; ++k) firstStage.push_back(numberedName("inItem_", k, "_0"));
    // Each entry pairs the animations that must have played with the nodes that are touchable
    // afterwards: first the ingredients, then the tray, then the grid.
    r.touchTargets = {
        {row.sceneFile, {{"", "inComing"}}, firstStage},
        {row.sceneFile,
         {{"", "inComing2"}, {row.toolPanel, "inComing"}},
         {"hairColorBtn/btn", "hairColorBtn/btn_0", "hairColorBtn/btn_1", "hairColorBtn/btn_2", "touchLoc"}},
        {row.sceneFile,
         {{"", "inComing2"}, {"", "gridIn"}},
         AssetRequirements::numbered("grid/item_", 0, kColours - 1)},
    };
    for (int s = 0; s < kStyles; ++s) {
        // One back picture per style is enough: the style folder supplies the back hair at the
        // start, and chooseColour() takes it from "base".
        r.files.push_back(hairPicture(s, kBaseColour, "back.png"));
        for (int n = 0; n < kColours; ++n) r.files.push_back(hairPicture(s, n, "front.png"));
        r.files.push_back(numberedName("hairColor/hair_", s, "/color.png"));
        r.files.push_back(numberedName("hairColor/hair_", s, "/gliter.png"));
    }
    for (int n = 0; n < kColours; ++n) {
        for (const char* file : {"/back.png", "/body cak 2.png", "/in hand (1).png", "/in hand (2).png"})
            r.files.push_back(numberedName("hairColor/base/", n, file));
        r.files.push_back(numberedName("hairColor/cBottle_", n, ".png"));
    }
    r.files.emplace_back("hairColor/cBottle.png");
    // The same pictures serve as the wanted picture above the table and as the falling item.
    for (int k = 0; k < kIngredients; ++k) r.files.push_back(coverPicture(k));
    for (const char* sound : {"whooshOut.mp3", "move_sound.mp3", "wrong_tap1.mp3", "waxApply.mp3", "drop_n.mp3",
                              "drop_0.mp3", "applyPer.mp3"})
        r.files.emplace_back(sound);
    return r;
}
