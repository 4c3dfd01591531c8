/*
 * Plays the second spa visit in two halves: four bar steps on the princess's hair, then tidying
 * the room by binning rubbish, sweeping and mopping. Bar buttons, rubbish, broom and mop are all
 * ids in the one targets list, and sceneTouchBegan dispatches on that id. Each bar step but the
 * last readies the next through endStep; shineHair instead leads to startTidying, and from there
 * afterBinned, sweep and finishMopping pass the work along to the end panel. Things carried go
 * through held, and timed stretches shut scene touch until their closing callback.
 */
#include "scenes/activities/GamePlaySceneSpa2.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/NumberedName.h"
#include "base/Random.h"
#include "stage/action/actions.h"

using stage::Vec2;

namespace {

// The bar's buttons wobble like the first spa's; the rubbish, the broom and the mop a little more.
constexpr ReadyTargets::Shake kButtonShake{0, 10, 0.4f};
constexpr ReadyTargets::Shake kThingShake{0, 15, 0.3f};
// A piece of rubbish drops into the bin from above its mouth.
constexpr float kBinTop = 435, kBinInside = 313;
// The fade outlasts the fall by 0.1 s, and a spawn lasts as long as its longest part, so the piece
// is hidden 0.3 s after it was let go.
constexpr float kDropTime = 0.2f, kDropTurn = 30, kDropFade = 0.3f;
// Lets the "brushIn" animation bring the broom into the room before it starts to shake.
constexpr float kBroomAfterBin = 0.83f;
constexpr float kBackTime = 0.1f;
const Vec2 kMopAway{200, 0};
// Both are counted from the end of mopping: the mop is gone after 0.2 s and the panel comes at 1
// s.
constexpr float kMopAwayTime = 0.2f, kPanelAfterMop = 1.0f;
// The hand hint moves with the work: under the bin while the rubbish goes in
// ("indi_2" points up at it), beside the mop while the puddles are wiped ("indi_3").
const Vec2 kHintAtBin{570, 140}, kHintAtMop{220, 190};
// The puddles dry while the mop counts down the first one's opacity, above 10, to below 15.
constexpr RubbingCounter::Rule kMopping{-1, 10, 15, 0};

}  // namespace

GamePlaySceneSpa2::GamePlaySceneSpa2() : ActivityScene(*activity::activityInfo(3), &nodes()) {}

// ---- creation ----

const SceneNodes& GamePlaySceneSpa2::nodes() {
    using S = GamePlaySceneSpa2;
    // Only dPop may be null, and only dPop is tested; the rest are used without a check.
    static const SceneNodes declared = SceneNodes::Of<S>(NodeNeed::Needed)
                                           .node(&S::touchLoc, "touchLoc")
                                           .node(&S::dumy, "dumy")
                                           .numbered(&S::buttons, "spaBtnD/btn_")
                                           .numbered(&S::rubbish, "gar_")
                                           .node(&S::binCover, "binCover")
                                           .node(&S::brush, "brush")
                                           .node(&S::swap, "swap")
                                           .numbered(&S::water, "water_")
                                           .node(&S::steam, "steam")
                                           .node(&S::dPop, "dPop", NodeNeed::Optional);
    return declared;
}

bool GamePlaySceneSpa2::initSceneNodes() {
    // Only the comb is carried anywhere, so it alone gets a drop node; the other bar buttons are
    // tapped.
    for (int i = 0; i < kButtons; ++i) {
        buttonHome[i] = buttons[i]->getPosition();
        targets.add(i,
                    {.node = buttons[i].get(), .shake = kButtonShake, .drop = i == kComb ? touchLoc.get() : nullptr});
    }
    // The pieces are ready all at once, each in a sequence of its own.
    for (int i = 0; i < kRubbish; ++i) {
        // Where a dropped piece glides back to. It has to be read now, before any drag or shake
        // moves the piece.
        rubbishHome[i] = rubbish[i]->getPosition();
        targets.add(kFirstRubbish + i,
                    {.node = rubbish[i].get(), .shake = kThingShake, .drop = binCover.get(), .sequence = 1 + i});
    }
    // With three pieces in sequences 1 to 3, the broom and the mop share sequence 4; sweep uses up
    // the broom before the mop is made ready.
    targets.add(kBroom, {.node = brush.get(), .shake = kThingShake, .sequence = 1 + kRubbish});
    targets.add(kMop, {.node = swap.get(), .shake = kThingShake, .sequence = 1 + kRubbish});

    steam->stopSystem();
    if (dPop) dPop->setScale(0.0f);
    dumy->setVisible(false);
    puddles = RubbingCounter(kMopping, {water[0], water[1]});
    return true;
}

// ---- arrival ----

void GamePlaySceneSpa2::startEntrySequence() { greetThenBringBar(dPop.get(), kComb); }

// ---- the bar's steps ----

void GamePlaySceneSpa2::useButton(int i) {
    // The shake is stopped before the position is restored, so that it cannot move the button
    // afterwards.
    targets.use(i);
    // Back where it rests, so a wobble stopped halfway leaves no button out of line.
    buttons[i]->setPosition(buttonHome[i]);
}

void GamePlaySceneSpa2::cheer() { playRewardSounds(); }

// Closes the comb, haircut and steaming steps. It does not show the button again, so finished
// tools stay off the bar. Using i once more comes before readying the next step, although the step
// already did so when it began.
void GamePlaySceneSpa2::endStep(int i, int next) {
    enableSceneTouch();
    burst(endSceneParticle);
    cheer();
    targets.use(i);
    if (next >= 0) targets.makeReady(next);
}

void GamePlaySceneSpa2::pickUpComb(stage::Touch* touch) {
    dumy->setTexture("spa/item2_0.png");
    // The picture may be left in any state from earlier use, so its opacity is set along with its
    // texture.
    dumy->setOpacity(255);
    // The button hides while the comb is in the hand, and shows again if it is put down.
    if (!held.pickUp(touch, kComb, {.follower = dumy.get(), .source = buttons[kComb].get()})) return;
    play(hintTimeline, "indi_0", true);
}

// Reaching her hair is enough, there is no rubbing. onTouchMoved calls this, and emptying the hand
// here keeps the next move from starting the combing again. Sound begins at 0.33 s and the step
// ends at 4.66 s.
void GamePlaySceneSpa2::combHair() {
    dumy->setVisible(false);
    held.drop();
    useButton(kComb);  // it stays hidden
    playTuneSounds();
    play(hintTimeline, "base", true);
    play(princessTimeline, "combing");
    disableSceneTouch();
    runStage({
        {0.33f, [this] { playEffect("comb-sound.mp3", true); }},
        {4.33f,
         [this] {
             stopAllEffect();
             endStep(kComb, kHaircut);
         }},
    });
}

// Delays add up: snips at 1.66, 2.32, 2.98 and 3.64 s, the cheer at 5.3 s, the zoom at 6.3 s and
// the end of the step at 7.8 s. A change to one delay moves everything after it.
void GamePlaySceneSpa2::cutHair() {
    useButton(kHaircut);
    buttons[kHaircut]->setVisible(false);
    play(princessTimeline, "cutting");
    disableSceneTouch();
    playEffect("move_sound.mp3", false);
    // Played once per call and not looped, so the four stage entries space the snips to suit the
    // animation and no stop is needed.
    auto snip = [this] { playEffect("scissor-loop.mp3", false); };
    runStage({
        {1.66f, snip},
        {0.66f, snip},
        {0.66f, snip},
        {0.66f, snip},
        {1.66f, [this] { cheer(); }},
        {1.0f,
         [this] {
             play(rootTimeline, "zoom");
             playEffect("whoosh.mp3", false);
         }},
        {1.5f, [this] { endStep(kHaircut, kSteaming); }},
    });
}

void GamePlaySceneSpa2::steamHair() {
    useButton(kSteaming);
    buttons[kSteaming]->setVisible(false);
    play(princessTimeline, "steaming");
    disableSceneTouch();
    playEffect("move_sound.mp3", false);
    // Steam runs from 2 s to 4.83 s, then "showOff" has six seconds to play before the shine
    // button becomes ready.
    runStage({
        {2.0f,
         [this] {
             steam->resetSystem();
             burst(hairGrowParticle);
             playEffect("iron-sound.mp3", false);
         }},
        {2.83f,
         [this] {
             play(princessTimeline, "showOff");
             steam->stopSystem();
         }},
        {6.0f, [this] { endStep(kSteaming, kShine); }},
    });
}

// The last bar step, and the bridge to the tidying. It does not call endStep: touch stays shut for
// the whole 22.63 s, through the bar leaving and the princess walking out, until startTidying
// opens it.
void GamePlaySceneSpa2::shineHair() {
    useButton(kShine);
    buttons[kShine]->setVisible(false);
    play(princessTimeline, "shining");
    disableSceneTouch();
    playEffect("move_sound.mp3", false);
    runStage({
        {1.0f, [this] { playEffect("applyPer.mp3", true); }},
        {11.83f, [this] { stopAllEffect(); }},
        {1.5f, [this] { buttons[kShine]->setVisible(true); }},
        {0.3f,
         [this] {
             burst(endSceneParticle);
             playEffect("jump_0.mp3", false);
             play(toolPanelTimeline, "outGoing");
         }},
        {1.0f,
         [this] {
             play(princessTimeline, "action2");
             playExpressionSound();
             // Picks one of "mu_0" to "mu_7"; the range in requirements() has to cover the same
             // eight.
             playEffect(numberedName("dress-up/mu_", gameRandom() % 8, ".mp3"), false);
             playSuccessSound();
         }},
        {6.0f,
         [this] {
             play(rootTimeline, "charOut");
             playEffect("whooshOut.mp3", false);
         }},
        {1.0f, [this] { startTidying(); }},
    });
}

void GamePlaySceneSpa2::startTidying() {
    // Answers the disableSceneTouch made at the start of shineHair.
    enableSceneTouch();
    if (hintNode) hintNode->setPosition(kHintAtBin);
    play(hintTimeline, "indi_2", true);
    // Lets the default branch of sceneTouchBegan accept pieces; afterBinned clears it once the
    // last one is in the bin.
    rubbishStage = true;
    for (int i = 0; i < kRubbish; ++i) targets.makeReady(kFirstRubbish + i);
}

// ---- touches ----

bool GamePlaySceneSpa2::sceneTouchBegan(stage::Touch* touch, stage::Event*, const Vec2&) {
    // A touch that hits nothing ready is claimed and changes nothing.
    const int id = touchedTarget(touch);
    // A touch is also swallowed while something is in the hand, so a second finger cannot lift
    // another piece or start the broom.
    if (id < 0 || held.isHeld()) return true;
    switch (id) {
        case kComb:
            pickUpComb(touch);
            break;
        case kHaircut:
            cutHair();
            break;
        case kSteaming:
            steamHair();
            break;
        case kShine:
            shineHair();
            break;
        case kBroom:
            sweep();
            break;
        case kMop:
            pickUpMop(touch);
            break;
        default:
            // Every id without a case of its own is taken as a piece, numbered from kFirstRubbish;
            // pickUpRubbish checks that number before it indexes anything.
            if (rubbishStage) pickUpRubbish(touch, id - kFirstRubbish);
            break;
    }
    return true;
}

void GamePlaySceneSpa2::onTouchMoved(stage::Touch* touch, stage::Event*) {
    // Moves the carried thing along with its finger; any other finger is ignored.
    if (!held.follow(touch)) return;
    const int id = held.item();
    const Vec2 point = touchInLayer(touch);
    if (id == kComb) {
        // Only a move brings the comb to her hair: a touch that starts there does nothing.
        if (hitInLayer(touchLoc.get(), point)) combHair();
    } else if (id == kMop) {
        mop(touch);
    } else if (hitInLayer(binCover.get(), point)) {
        // The finger's point decides, not the outline of the piece, so a piece merely overlapping
        // the bin is not taken.
        binRubbish(id - kFirstRubbish);
    }
}

void GamePlaySceneSpa2::onTouchEnded(stage::Touch* touch, stage::Event*) {
    if (!held.holds(touch)) return;
    // Read before any of the branches sends the thing home, since they are chosen by it.
    const int id = held.item();
    stopAllEffect();
    if (id == kComb) {
        held.returnHome();  // "wrong_tap1.mp3"; the comb goes, the button shows again
        play(hintTimeline, "base", true);
    } else if (id == kMop) {
        putMopBack();
    } else {
        putRubbishBack(id - kFirstRubbish);
    }
}

// ---- the rubbish ----

void GamePlaySceneSpa2::pickUpRubbish(stage::Touch* touch, int i) {
    // A piece already binned cannot be lifted again, and the range test comes first because it
    // guards the array index.
    if (!validPiece(i) || rubbishDone[i]) return;
    const int id = kFirstRubbish + i;
    if (!held.pickUp(
            touch, id,
            {.follower = rubbish[i].get(), .home = rubbishHome[i], .homeTime = kBackTime, .atHome = [this, id] {
                 targets.shake(id);
             }}))
        return;
    // All the pieces stand still while one is carried; shakeRubbishLeft sets the remaining ones
    // going again, whether this one was binned or put back.
    for (int k = 0; k < kRubbish; ++k) targets.stopShaking(kFirstRubbish + k);
    play(hintTimeline, "base", true);
}

void GamePlaySceneSpa2::binRubbish(int i) {
    stopAllEffect();
    // Emptying the hand first means that a further move of the same finger cannot bin the piece
    // twice.
    held.drop();
    disableSceneTouch();
    playEffect("itemS.mp3", false);
    // Has to be set before the fall ends, because afterBinned counts these flags.
    rubbishDone[i] = true;
    targets.use(kFirstRubbish + i);
    playTuneSounds();
    const float binX = binCover->getPosition().x;
    stage::Node* piece = rubbish[i].get();
    // The piece jumps to the bin's x at height 435 and falls 122 to 313, turning 30 degrees,
    // wherever over the bin it was let go.
    piece->setPosition(binX, kBinTop);
    piece->runAction(stage::Sequence::create({
        stage::Spawn::create({stage::MoveTo::create(kDropTime, Vec2(binX, kBinInside)),
                              stage::RotateBy::create(kDropTime, kDropTurn), stage::FadeIn::create(kDropFade)}),
        stage::CallFunc::create([this, piece] {
            play(rootTimeline, "getBin");
            piece->setVisible(false);
            afterBinned();
        }),
    }));
}

void GamePlaySceneSpa2::afterBinned() {
    // Opens the touch that binRubbish shut for the fall.
    enableSceneTouch();
    if (clickParticle) {
        const stage::Node* parent = binCover->getParent();
        // Taken through world space, because the bin and the particle need not share a parent.
        clickParticle->setPosition(convertToNodeSpace(parent ? parent->convertToWorldSpace(binCover->getPosition())
                                                             : binCover->getPosition()));
        clickParticle->resetSystem();
    }
    bool allDone = true;
    for (bool done : rubbishDone) allDone = allDone && done;
    // With one piece still out, such as true, false, true, the remaining ones shake again and the
    // stage goes on. The broom comes in only after the last.
    if (!allDone) {
        shakeRubbishLeft();
        return;
    }
    cheer();
    rubbishStage = false;
    // The broom may be tapped at once; it shakes once it has come in, unless
    // it is sweeping already (ready again, it would sweep a second time).
    targets.makeReady(kBroom);
    targets.stopShaking(kBroom);
    burst(endSceneParticle);
    play(rootTimeline, "brushIn");
    // Readying the broom a second time is what starts its shake. The swept flag is read when the
    // 0.83 s are over, not when the stage is set up, so an early tap is noticed.
    runStage({{kBroomAfterBin, [this] {
                   if (!swept) targets.makeReady(kBroom);
               }}});
}

void GamePlaySceneSpa2::shakeRubbishLeft() {
    for (int k = 0; k < kRubbish; ++k)
        if (!rubbishDone[k]) targets.shake(kFirstRubbish + k);
}

void GamePlaySceneSpa2::putRubbishBack(int i) {
    held.returnHome();  // "wrong_tap1.mp3"; back home in 0.1 s, then shaking again
    // The hand comes back only while nothing has been binned; after one success the player is
    // taken to know the way.
    bool anyDone = false;
    for (bool done : rubbishDone) anyDone = anyDone || done;
    if (!anyDone) play(hintTimeline, "indi_2", true);
    shakeRubbishLeft();
}

// ---- the broom and the mop ----

void GamePlaySceneSpa2::sweep() {
    // Must be set as soon as the broom is tapped, since the delayed callback in afterBinned may
    // still be pending.
    swept = true;
    targets.use(kBroom);
    playEffect("move_sound.mp3", false);
    play(rootTimeline, "sweaping");
    disableSceneTouch();
    // The broom's own sequence times the step: sound from 0.66 s to 7.83 s, cheer and "swapIn" at
    // 8.66 s, the mop ready at 9.66 s. Touch opens a second before the mop is ready, and taps in
    // that second find no target.
    brush->runAction(stage::Sequence::create({
        stage::DelayTime::create(0.66f),
        stage::CallFunc::create([this] { playEffect("soap.mp3", true); }),
        stage::DelayTime::create(7.17f),
        stage::CallFunc::create([this] { stopAllEffect(); }),
        stage::DelayTime::create(0.83f),
        stage::CallFunc::create([this] {
            cheer();
            enableSceneTouch();
            burst(endSceneParticle);
            play(rootTimeline, "swapIn");
        }),
        stage::DelayTime::create(1.0f),
        stage::CallFunc::create([this] {
            if (hintNode) hintNode->setPosition(kHintAtMop);
            targets.makeReady(kMop);
        }),
    }));
}

void GamePlaySceneSpa2::pickUpMop(stage::Touch* touch) {
    // The mop keeps wobbling in the hand.
    if (!held.pickUp(touch, kMop,
                     {.follower = swap.get(),
                      .home = Vec2(kMopRestX, kMopRestY),
                      .homeTime = kBackTime,
                      .atHome = [this] { targets.shake(kMop); },
                      .sound = nullptr}))
        return;
    play(hintTimeline, "indi_3", true);
    // This one loops until stopAllEffect ends it, in onTouchEnded when the mop is let go or in
    // finishMopping.
    playEffect("pick_up_0.mp3", true);
    playEffect("move_sound.mp3", false);
}

void GamePlaySceneSpa2::mop(stage::Touch*) {
    // Tests the held mop against the puddles, not the finger's point as for the comb and the
    // rubbish. Either puddle counts, and both dry together in the one counter.
    const bool onPuddle = held.meets(water[0].get()) || held.meets(water[1].get());
    const RubbingCounter::Move move = puddles.rub(onPuddle);
    // Moves that do not count leave the "indi_3" gesture running, so the hint rests only once the
    // player is really wiping.
    if (move == RubbingCounter::Move::Ignored) return;
    play(hintTimeline, "base");
    if (move == RubbingCounter::Move::Done) finishMopping();
}

// Ends the scene's play: the hand is emptied, the home, next and sound buttons go, and touch is
// shut and not opened again here, so nothing can interrupt the second before the end panel.
void GamePlaySceneSpa2::finishMopping() {
    stopAllEffect();
    held.drop();
    targets.use(kMop);
    burst(endSceneParticle);
    homeButton->setVisible(false);
    nextButton->setVisible(false);
    hideSoundBtn();
    disableSceneTouch();
    playTuneSounds();
    swap->runAction(stage::Sequence::create({stage::MoveBy::create(kMopAwayTime, kMopAway), stage::Hide::create()}));
    runStage({{kPanelAfterMop, [this] { handOffToEndPanel(); }}});
}

void GamePlaySceneSpa2::putMopBack() {
    held.returnHome();  // "wrong_tap1.mp3"; back to its rest in 0.1 s, then wobbling again
    play(hintTimeline, "base", true);
}

// ---- what a player would touch now ----

stage::Node* GamePlaySceneSpa2::rubAreaFor(const stage::Node* target) const {
    // The mop alone has a rub area, and the first puddle is enough for it, since mop() accepts
    // either one.
    return target && target == swap.get() ? water[0].get() : nullptr;
}

int GamePlaySceneSpa2::readyCount() const {
    int n = 0;
    // Adds one for each ready id and relies on kMop being the highest; an id added above it would
    // not be counted. Right after startTidying the result is 3.
    for (int id = 0; id <= kMop; ++id) n += targets.isReady(id);
    return n;
}

// ---- assets ----

AssetRequirements GamePlaySceneSpa2::requirements() {
    const activity::ActivityInfo& row = *activity::activityInfo(3);
    // Begins with the row's files and declared nodes; the lists below add the animations and
    // sounds that the methods name in strings, and must be kept in step with them.
    AssetRequirements r = requirementsOf(row, &nodes());
    r.sceneFile(row.sceneFile).animations = {"zoom", "charOut", "getBin", "brushIn", "sweaping", "swapIn"};
    r.sceneFile(row.princessFile).animations = {"combing", "cutting", "steaming", "showOff",
                                                "shining", "action2", "blinking"};
    r.sceneFile(row.toolPanelFile).animations = {"inComing", "outGoing"};
    r.sceneFiles.push_back({"indication.csb", {}, {"indi_0", "indi_2", "indi_3", "base"}});
    // The bar once it has come in, her hair, then the room once she has gone and each tool has come in.
    const std::string scene = row.sceneFile;
    // Ordered as the player meets them: the bar, the hair, the rubbish and bin after "charOut",
    // the broom after "brushIn", the mop and puddles after "swapIn".
    r.touchTargets = {
        {scene, {{"spaBtnD", "inComing"}}, AssetRequirements::numbered("spaBtnD/btn_", 0, kButtons - 1)},
        {scene, {}, {"touchLoc"}},
        {scene, {{"", "charOut"}}, {"gar_0", "gar_1", "gar_2", "binCover"}},
        {scene, {{"", "brushIn"}}, {"brush"}},
        {scene, {{"", "swapIn"}}, {"swap", "water_0", "water_1"}},
    };
    for (const char* name : {"spa/item2_0.png", "move_sound.mp3", "wrong_tap1.mp3", "comb-sound.mp3",
                             "scissor-loop.mp3", "whoosh.mp3", "iron-sound.mp3", "applyPer.mp3", "jump_0.mp3",
                             "jump_1.mp3", "whooshOut.mp3", "itemS.mp3", "soap.mp3", "pick_up_0.mp3"})
        r.files.emplace_back(name);
    for (const std::string& tune : AssetRequirements::numbered("dress-up/mu_", 0, 7, ".mp3")) r.files.push_back(tune);
    return r;
}
