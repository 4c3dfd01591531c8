/*
 * Chains eleven treatments together: finishing one step is what makes the next button ready. A
 * touch forks in sceneTouchBegan: a hand-held tool goes through pickUp and onTouchMoved until
 * takeLeaf or finishRubbing ends its work, while a tapped button goes to startTapStep, whose timed
 * sequence closes in endStep. Both routes share the ready list in targets, the carried tool in
 * held, and the opacity of the overlays, which one step leaves behind for the next to work on.
 * Timed steps shut scene touch and their last callbacks open it again, so the two calls must stay
 * paired. initSceneNodes has to run before any of this, because it registers the buttons and
 * builds the rubbing counters.
 */
#include "scenes/activities/GamePlaySceneSpa.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/NumberedName.h"
#include "base/Random.h"
#include "stage/action/actions.h"
#include "stage/timeline/scene_file.h"

using stage::Vec2;

namespace {

// These two files supply only timelines here; the nodes they move, "tweezer" and "smell_0" to
// "smell_2", belong to the main scene file.
constexpr const char* kTweezerFile = "tweezer.csb";
constexpr const char* kSmellFile = "smell.csb";

// Where the tweezers pull each leaf (the scene file's root space).
const Vec2 kTweezerPositions[GamePlaySceneSpa::kLeaves] = {{416, 584}, {212, 548}, {296, 625}};

// The hand-held tools: picture, looped sound, the hint's gesture.
struct HandTool {
    // The Step number, and the key handTool searches by, so the order of the rows does not matter.
    int button;
    const char* picture;
    const char* sound;  // null: none
    const char* hint;   // null: none
};
// A step counts as hand-held because it has a row here; without one, sceneTouchBegan treats its
// button as a tap step. requirements() walks the same table, so a new row's picture and sound
// reach the asset list by themselves.
constexpr HandTool kHandTools[] = {
    {GamePlaySceneSpa::kTweezers, "spa/item_0.png", nullptr, nullptr},
    {GamePlaySceneSpa::kHairMask, "spa/item_4.png", "waxApply.mp3", "indi_0"},
    {GamePlaySceneSpa::kTowel, "spa/towel.png", "towel.mp3", "indi_0"},
    {GamePlaySceneSpa::kFaceMask, "spa/item_7.png", "waxApply.mp3", "indi_1"},
    {GamePlaySceneSpa::kSecondTowel, "spa/towel.png", "towel.mp3", "indi_1"},
};

// Returns a pointer into the constant table, or null for a tap step. pickUp dereferences the
// result without a test, so its caller has to ask isHandTool first.
const HandTool* handTool(int button) {
    for (const HandTool& tool : kHandTools)
        if (tool.button == button) return &tool;
    return nullptr;
}

// The button's wobble while it is ready.
constexpr ReadyTargets::Shake kButtonShake{0, 10, 0.4f};
// The tweezers: the pull, then the button again.
constexpr float kTweezerSound = 1.0f, kTweezerBack = 1.0f;
// The curtain sways one degree each way, three seconds a swing.
constexpr float kSwayDuration = 3.0f, kSwayDegrees = 1.0f;
constexpr float kMistRestart = 0.5f;
// A towel leaves to the right.
const Vec2 kTowelAway{200, 0};
constexpr float kTowelAwayDuration = 0.3f;
// Counted on top of the towel's 0.3 s, so the spray button starts to shake 1.3 s after the second
// towel is done.
constexpr float kSprayBarDelay = 1.0f;
// The move trail's riders run this often.
constexpr float kMoverInterval = 0.01f;
// One schedule key per animated tool, in the order of animatedTools. follow and unfollow must be
// given the same key, or the mover goes on running after its step.
constexpr const char* kMoverKeys[4] = {"particleMover0Key", "particleMover1Key", "particleMover2Key",
                                       "particleMover3Key"};

// Below the princess's head ("mainGirl/center/body/head").
#define SPA_HEAD "mainGirl/center/body/head/"

}  // namespace

// Row 2 and the node list are the same two sources requirements() starts from, which keeps the
// scene and its asset list in agreement.
GamePlaySceneSpa::GamePlaySceneSpa() : ActivityScene(*activity::activityInfo(2), &nodes()) {}

// Any leaf number outside 0 to 2 gives a default Vec2 instead of reading past the table.
Vec2 GamePlaySceneSpa::tweezerPosition(int leaf) {
    return leaf >= 0 && leaf < kLeaves ? kTweezerPositions[leaf] : Vec2();
}

bool GamePlaySceneSpa::isHandTool(int i) { return handTool(i) != nullptr; }

// The tweezers are left out because they aim at single leaves, while the other hand tools all work
// inside touchLoc.
bool GamePlaySceneSpa::isRubbingTool(int i) { return isHandTool(i) && i != kTweezers; }

// ---- creation ----

const SceneNodes& GamePlaySceneSpa::nodes() {
    using S = GamePlaySceneSpa;
    // Built once, on the first call, and shared by every later scene and by requirements(). Nodes
    // marked Optional may be null, which is why curtain and dPop are tested before use and the
    // others are not. A numbered entry fills its array by suffix, so "spaBtn/btn_7" becomes
    // buttons[7], and those suffixes have to match the Step values.
    static const SceneNodes declared = SceneNodes::Of<S>(NodeNeed::Needed)
                                           .node(&S::touchLoc, "touchLoc")
                                           .node(&S::dumy, "dumy")
                                           .numbered(&S::buttons, "spaBtn/btn_")
                                           .node(&S::tweezer, "tweezer")
                                           .node(&S::curtain, "curtain", NodeNeed::Optional)
                                           .numbered(&S::leaves, SPA_HEAD "hairB/leave_")
                                           .numbered(&S::leafTargets, "leavePos_")
                                           .numbered(&S::leafSparkles, "Particle_")
                                           .numbered(&S::smells, "smell_")
                                           .node(&S::untidyHair, SPA_HEAD "hairB/Sprite_22")
                                           .each(&S::oilHair, {SPA_HEAD "hairB/oilHair", SPA_HEAD "Bone_24/oilHair"})
                                           .node(&S::shine, SPA_HEAD "Bone_24/hair")
                                           .node(&S::drops, SPA_HEAD "drops")
                                           .node(&S::faceMask, SPA_HEAD "mask")
                                           .node(&S::mist, "spray/Particle")
                                           .node(&S::dPop, "dPop", NodeNeed::Optional)
                                           .each(&S::animatedTools, {"comb", "dBtn", "shower", "spray"});
    return declared;
}

// Puts the scene in its resting state: buttons registered but none made ready, particles off,
// ambient loops running, counters tied to their overlays. The tweezer timeline is created here and
// attached later by attachSceneTimelines.
bool GamePlaySceneSpa::initSceneNodes() {
    for (int i = 0; i < kSteps; ++i) {
        // Recorded before any wobble can move the button; useButton puts it back here.
        buttonHome[i] = buttons[i]->getPosition();
        // The target's id is the button number, which is what lets sceneTouchBegan use
        // touchedTarget's result directly as a step. A tap button gets no drop node. The tweezers'
        // entry names leaf 0, but dropTargetFor answers for them with the first leaf still in the
        // hair.
        targets.add(i, {.node = buttons[i].get(),
                        .shake = kButtonShake,
                        .drop = i == kTweezers     ? leafTargets[0].get()
                                : isRubbingTool(i) ? touchLoc.get()
                                                   : nullptr});
    }
    // The sparkles mark leaves to pull, so they stay off until pickUp starts them for the
    // tweezers.
    for (const auto& sparkle : leafSparkles) sparkle->stopSystem();

    tweezerTimeline = stage::SceneFile::createTimeline(kTweezerFile);
    for (int k = 0; k < kSmells; ++k) {
        smellTimelines[k] = stage::SceneFile::createTimeline(kSmellFile);
        // A cloud without a timeline just stands still; combHair fades its node all the same.
        if (!smellTimelines[k]) continue;
        smells[k]->runAction(smellTimelines[k].get());
        play(smellTimelines[k], "smell", true);
    }

    if (curtain) {
        // The four turns add up to zero, so the loop does not drift: from rest the angle goes to
        // 1, 0, -1 and back to 0 degrees in 12 s. Changing one turn alone would tilt the curtain
        // further with every round.
        curtain->runAction(stage::RepeatForever::create(stage::Sequence::create({
            stage::RotateBy::create(kSwayDuration, kSwayDegrees),
            stage::RotateBy::create(kSwayDuration, -kSwayDegrees),
            stage::RotateBy::create(kSwayDuration, -kSwayDegrees),
            stage::RotateBy::create(kSwayDuration, kSwayDegrees),
        })));
    }

    mist->setVisible(false);
    stage::ParticleSystem* mistSystem = mist.get();
    // The system is restarted every half second from the start, even while hidden, so sprayShine
    // only has to switch its visibility. The plain pointer in the callback is the same node the
    // action runs on, and the scene holds a reference to it.
    mist->runAction(stage::RepeatForever::create(stage::Sequence::create({
        stage::DelayTime::create(kMistRestart),
        stage::CallFunc::create([mistSystem] { mistSystem->resetSystem(); }),
    })));

    if (dPop) dPop->setScale(0.0f);
    dumy->setVisible(false);

    // Both hair overlays belong to one counter, so they are rubbed in together. The counter holds
    // the sprites and not their pictures, so it still fits after waitForOil swaps the oil textures
    // for the mask.
    hairMask = RubbingCounter(RubbingCounter::kRubIn, {oilHair[0], oilHair[1]});
    faceMaskCounter = RubbingCounter(RubbingCounter::kRubIn, {faceMask});
    // One counter serves both towels. It can be used twice because the second shower fades the
    // drops in again before the second towel becomes ready.
    towel = RubbingCounter(RubbingCounter::kRubOut, {drops});
    return true;
}

void GamePlaySceneSpa::attachSceneTimelines() {
    // Does nothing when the timeline could not be created in initSceneNodes.
    if (tweezerTimeline) tweezer->runAction(tweezerTimeline.get());
}

// ---- arrival ----

void GamePlaySceneSpa::startEntrySequence() { greetThenBringBar(dPop.get(), kTweezers); }

// ---- ready buttons ----

void GamePlaySceneSpa::useButton(int i) {
    // Stopping the shake comes first; a wobble still running could move the button again after it
    // was put back.
    targets.use(i);
    // Back where it rests, so a wobble stopped halfway leaves no button out of line.
    buttons[i]->setPosition(buttonHome[i]);
}

// The button is shown again because startTapStep hid it. Passing -1 leaves no button ready:
// waitForOil readies the hair mask itself once the bar has moved, and after the spray there is no
// further step.
void GamePlaySceneSpa::endStep(int i, int next) {
    enableSceneTouch();
    buttons[i]->setVisible(true);
    burst(endSceneParticle);
    // The remainder is 0, 1 or 2, matching the three "thakyou_" files named in requirements();
    // change both together.
    playEffect(numberedName("sounds/thakyou_", gameRandom() % 3, ".mp3"), false);
    play(princessTimeline, "makeHappy");
    if (next >= 0) targets.makeReady(next);
}

// ---- touches ----

bool GamePlaySceneSpa::sceneTouchBegan(stage::Touch* touch, stage::Event*, const Vec2&) {
    // A touch that hits no ready button is claimed and changes nothing.
    const int i = touchedTarget(touch);
    // A second finger is turned away while a tool is in the hand, so no tap step can start
    // underneath a held tool and the hand never carries two.
    if (i < 0 || held.isHeld()) return true;
    if (isHandTool(i))
        pickUp(touch, i);
    else
        startTapStep(i);
    return true;
}

void GamePlaySceneSpa::pickUp(stage::Touch* touch, int i) {
    // The lookup cannot be null here, since sceneTouchBegan comes this way only after isHandTool.
    const HandTool& tool = *handTool(i);
    dumy->setTexture(tool.picture);
    dumy->setOpacity(255);
    // The button hides while "dumy" is in the hand, and shows again when the tool is put down.
    if (!held.pickUp(touch, i, {.follower = dumy.get(), .source = buttons[i].get(), .sound = nullptr})) return;
    // The sounds wait until held.pickUp has accepted the tool; a refused pick-up would otherwise
    // leave a loop playing with nothing to end it.
    if (tool.sound) playEffect(tool.sound, true);
    playEffect("move_sound.mp3", false);
    if (tool.hint) play(hintTimeline, tool.hint, true);
    // Only leaves still in the hair sparkle. With leaf 1 already pulled, systems 0 and 2 restart
    // and 1 stays off.
    if (i == kTweezers)
        for (int k = 0; k < kLeaves; ++k)
            if (!leafDone[k]) leafSparkles[k]->resetSystem();
}

void GamePlaySceneSpa::onTouchMoved(stage::Touch* touch, stage::Event*) {
    // False means this finger is not the one carrying the tool, so its moves neither pull nor rub.
    if (!held.follow(touch)) return;
    if (held.item() == kTweezers)
        dragTweezers();
    else
        rub(touchInLayer(touch));
}

// Takes at most one leaf per move. If the tweezers touch two at once, the lower number wins, and
// the return matters because takeLeaf has already emptied the hand.
void GamePlaySceneSpa::dragTweezers() {
    for (int k = 0; k < kLeaves; ++k) {
        if (leafDone[k] || !held.meets(leafTargets[k].get())) continue;
        takeLeaf(k);
        return;
    }
}

// Pulls one leaf and puts the tweezers down, so three leaves take three pick-ups. Touch stays shut
// for the two seconds of the pull; the stage delays add up, with the sound at 1 s and the button
// back at 2 s.
void GamePlaySceneSpa::takeLeaf(int leaf) {
    disableSceneTouch();
    for (const auto& sparkle : leafSparkles) sparkle->stopSystem();
    held.drop();
    dumy->setVisible(false);
    leaves[leaf]->setVisible(false);
    // This flag removes the leaf from dragTweezers, from the sparkles in pickUp and from
    // dropTargetFor.
    leafDone[leaf] = true;
    tweezer->setPosition(kTweezerPositions[leaf]);
    play(tweezerTimeline, "getleave");
    playEffect("pick.mp3", false);
    runStage({
        {kTweezerSound, [this] { playEffect("tweezer-use.mp3", false); }},
        {kTweezerBack,
         [this] {
             buttons[kTweezers]->setVisible(true);
             enableSceneTouch();
             // After the first or second leaf the callback stops here, for instance with true,
             // false, true. The tweezers have not been marked as used, so their button is still
             // ready for the next pull. Touch has to be opened before this test, or the early
             // return would leave it shut.
             for (bool done : leafDone)
                 if (!done) return;
             burst(endSceneParticle);
             useButton(kTweezers);
             targets.makeReady(kComb);
         }},
    });
}

void GamePlaySceneSpa::rub(const Vec2& layerPoint) {
    const int tool = held.item();
    // Whatever is neither mask falls through to the towel counter, which covers both towel steps.
    // A new rubbing tool would need its own branch here.
    RubbingCounter& counter = tool == kHairMask ? hairMask : tool == kFaceMask ? faceMaskCounter : towel;
    // The counter is told only whether the finger is inside the rub area. A move it ignores leaves
    // the hint on screen; the first one that counts hides it.
    const RubbingCounter::Move move = counter.rub(hitInLayer(touchLoc.get(), layerPoint));
    if (move == RubbingCounter::Move::Ignored) return;
    if (hintNode) hintNode->setVisible(false);
    if (move == RubbingCounter::Move::Done) finishRubbing(tool);
}

// Undoes the hiding done in rub. Restarting the timeline alone would not bring the node back.
void GamePlaySceneSpa::showHint(bool rest) {
    if (hintNode) hintNode->setVisible(true);
    if (rest) play(hintTimeline, "base", true);
}

// Closes a rubbing step: sound off, hint back, tool out of the hand, button used, then the switch
// readies the next step. It does not go through endStep, since touch was never shut while rubbing.
void GamePlaySceneSpa::finishRubbing(int i) {
    stopAllEffect();
    showHint(true);
    // The counter has settled the masks at 255; a towel leaves the water it
    // reached and clears what the shower washed out.
    if (i == kTowel) {
        for (const auto& overlay : oilHair) overlay->setOpacity(0);
    } else if (i == kSecondTowel) {
        faceMask->setOpacity(0);
    }
    held.drop();
    buttons[i]->setVisible(true);
    useButton(i);
    burst(endSceneParticle);
    playTuneSounds();

    // From here to the end of the method, held means the dumy sprite and no longer the member.
    // Work on the held item therefore belongs above this line.
    stage::Sprite* held = dumy.get();
    // Slides the picture 200 to the right in 0.3 s, hides it, then runs the callback if there is
    // one. An empty callback adds no action to the sequence.
    auto towelAway = [held](std::function<void()> then) {
        std::vector<stage::FiniteTimeAction*> steps = {stage::MoveBy::create(kTowelAwayDuration, kTowelAway),
                                                       stage::Hide::create()};
        if (then) steps.push_back(stage::CallFunc::create(std::move(then)));
        held->runAction(stage::Sequence::create(steps));
    };
    switch (i) {
        case kHairMask:
            dumy->setVisible(false);
            targets.makeReady(kShower);
            break;
        // The second shower and towel, hidden since waitForOil, take over from the first pair. The
        // first towel's button was shown again further up, so it has to be hidden after that.
        case kTowel:
            targets.makeReady(kFaceMask);
            buttons[kShower]->setVisible(false);
            buttons[kTowel]->setVisible(false);
            buttons[kSecondShower]->setVisible(true);
            buttons[kSecondTowel]->setVisible(true);
            towelAway(nullptr);
            break;
        case kFaceMask:
            dumy->setVisible(false);
            targets.makeReady(kSecondShower);
            break;
        case kSecondTowel:
            // Ready at once, shaking once its part of the bar has come in.
            targets.makeReady(kSpray);
            // makeReady also starts the shake, so it is stopped here and started again by the
            // stage below. That stage runs from this same moment: the bar begins to move at 0.3 s
            // and the shake follows at 1.3 s.
            targets.stopShaking(kSpray);
            towelAway([this] {
                playEffect("whooshOut.mp3", false);
                play(toolPanelTimeline, "inComing3");
            });
            runStage({{kTowelAwayDuration + kSprayBarDelay, [this] { targets.shake(kSpray); }}});
            break;
        default:
            break;
    }
}

void GamePlaySceneSpa::onTouchEnded(stage::Touch* touch, stage::Event*) {
    // Lifting some other finger must not make the player lose the tool.
    if (held.holds(touch)) putDown();
}

void GamePlaySceneSpa::putDown() {
    // Read before the tool goes home, because the choice of what to tidy up below still depends on
    // it.
    const int i = held.item();
    stopAllEffect();
    // "wrong_tap1.mp3"; "dumy" goes and the button shows again, still ready.
    held.returnHome();
    // The tweezers have sparkles and no gesture; the rubbing tools have a gesture that rub may
    // have hidden.
    if (i == kTweezers)
        for (const auto& sparkle : leafSparkles) sparkle->stopSystem();
    else
        showHint(true);
}

// ---- tap-started steps ----

void GamePlaySceneSpa::startTapStep(int i) {
    // Marking the button as used before anything runs keeps a second tap from starting the same
    // treatment twice.
    useButton(i);
    // The waiting step keeps its button in view and leaves touch open. Nothing else can start
    // meanwhile, because no target is ready until waitForOil has finished.
    if (i != kWaiting) {
        buttons[i]->setVisible(false);
        disableSceneTouch();
    }
    switch (i) {
        case kComb:
            combHair();
            break;
        case kOil:
            oilTheHair();
            break;
        case kWaiting:
            waitForOil();
            break;
        case kShower:
        case kSecondShower:
            shower(i);
            break;
        case kSpray:
            sprayShine();
            break;
        default:
            break;
    }
}

// The sequence on untidyHair is the clock of the step: sound from 1 s, the hair fading from 3 s to
// 9 s, the clouds starting to go at 9 s, and endStep at 11 s.
void GamePlaySceneSpa::combHair() {
    play(rootTimeline, "comb");
    // The comb's trail starts at once. The other three tools pass false and fire it from their own
    // callbacks, 0.5 s or 1 s into the animation.
    follow(animatedTools[0].get(), &GamePlaySceneSpa::particleMover0, kMoverKeys[0], true);
    playEffect("move_sound.mp3", false);
    untidyHair->runAction(stage::Sequence::create({
        stage::DelayTime::create(1.0f),
        stage::CallFunc::create([this] { playEffect("comb-sound.mp3", true); }),
        stage::DelayTime::create(2.0f),
        stage::FadeOut::create(6.0f),
        stage::CallFunc::create([this] {
            // The clouds go one by one, each over 1, 2 or 3 s; the last one ends the combing sound.
            for (int k = 0; k < kSmells; ++k) {
                std::vector<stage::FiniteTimeAction*> fade = {stage::FadeOut::create(float(gameRandom() % 3 + 1))};
                // The stop hangs on the highest index, not on the longest fade: with 3, 2 and 1 s
                // the sound ends after 1 s.
                if (k == kSmells - 1) fade.push_back(stage::CallFunc::create([this] { stopAllEffect(); }));
                smells[k]->runAction(stage::Sequence::create(fade));
            }
        }),
        stage::DelayTime::create(2.0f),
        stage::CallFunc::create([this] {
            unfollow(kMoverKeys[0]);
            endStep(kComb, kOil);
        }),
    }));
}

void GamePlaySceneSpa::oilTheHair() {
    play(rootTimeline, "oil");
    playEffect("move_sound.mp3", false);
    follow(animatedTools[1].get(), &GamePlaySceneSpa::particleMover1, kMoverKeys[1], false);
    // This layer carries the step: trail at 1 s, fade from 2 s to 8 s, endStep at 9 s. The other
    // layer has only the sound and its own fade.
    oilHair[0]->runAction(stage::Sequence::create({
        stage::DelayTime::create(1.0f),
        stage::CallFunc::create([this] { burst(moveParticle); }),
        stage::DelayTime::create(1.0f),
        stage::FadeIn::create(6.0f),
        stage::CallFunc::create([this] { unfollow(kMoverKeys[1]); }),
        stage::DelayTime::create(1.0f),
        stage::CallFunc::create([this] { endStep(kOil, kWaiting); }),
    }));
    // The fade is split so the dropper sound can end between the halves, at 5.33 s. The halves
    // must still add up to 6 s (3.33 and 2.67) for both layers to finish together at 8 s.
    oilHair[1]->runAction(stage::Sequence::create({
        stage::DelayTime::create(2.0f),
        stage::CallFunc::create([this] { playEffect("dropper.mp3", true); }),
        stage::FadeIn::create(3.33f),
        stage::CallFunc::create([this] { stopAllEffect(); }),
        stage::FadeIn::create(2.67f),
    }));
}

// Fades the oil out while the clock ticks, then brings in the next part of the bar. The hair mask
// becomes ready 6.38 s after the tap, that is 4.5 and 1.88.
void GamePlaySceneSpa::waitForOil() {
    play(toolPanelTimeline, "waiting");
    playEffect("tick-sound.mp3", true);
    playEffect("move_sound.mp3", false);
    oilHair[1]->runAction(stage::FadeOut::create(4.5f));
    oilHair[0]->runAction(stage::Sequence::create({
        stage::FadeOut::create(4.5f),
        stage::CallFunc::create([this] {
            // Ends the looping tick; it has to come before the alarm, which it would silence too.
            stopAllEffect();
            playEffect("alarm-clock.mp3", false);
            endStep(kWaiting, -1);
            playEffect("whooshOut.mp3", false);
            play(toolPanelTimeline, "inComing2");
        }),
        stage::DelayTime::create(1.88f),
        stage::CallFunc::create([this] {
            stopAllEffect();
            playRewardSounds();
            // These two wait out of sight until finishRubbing swaps them in after the first towel.
            buttons[kSecondShower]->setVisible(false);
            buttons[kSecondTowel]->setVisible(false);
            targets.makeReady(kHairMask);
            // The same two sprites now become the hair mask. The swap is invisible because both
            // have just faded to nothing, and rubbing then starts from that zero opacity.
            oilHair[0]->setTexture("spa/hairMask_0.png");
            oilHair[1]->setTexture("spa/hairMask_1.png");
        }),
    }));
}

// Serves both showers. The drops fade in from 0.5 s to 5.5 s and are the water the following towel
// rubs away; the step ends at 6.75 s.
void GamePlaySceneSpa::shower(int i) {
    play(rootTimeline, "shower");
    playEffect("move_sound.mp3", false);
    follow(animatedTools[2].get(), &GamePlaySceneSpa::particleMover2, kMoverKeys[2], false);
    drops->runAction(stage::Sequence::create({
        stage::DelayTime::create(0.5f),
        stage::CallFunc::create([this] {
            burst(moveParticle);
            playEffect("shower.mp3", true);
        }),
        stage::FadeIn::create(5.0f),
        stage::CallFunc::create([this] { stopAllEffect(); }),
        stage::DelayTime::create(1.25f),
        stage::CallFunc::create([this, i] {
            unfollow(kMoverKeys[2]);
            // Relies on each towel coming right after its shower in Step: 5 leads to 6, and 8
            // leads to 9.
            endStep(i, i + 1);
        }),
    }));
    // The first shower washes the hair mask out, the second the face mask.
    auto washOut = [](stage::Node* overlay) {
        // Uses the same delay and length as the drops' fade, so the mask has gone at the moment
        // the water is complete.
        overlay->runAction(stage::Sequence::create({stage::DelayTime::create(0.5f), stage::FadeOut::create(5.0f)}));
    };
    if (i == kShower) {
        for (const auto& overlay : oilHair) washOut(overlay.get());
    } else {
        washOut(faceMask.get());
    }
}

void GamePlaySceneSpa::sprayShine() {
    play(rootTimeline, "spray");
    playEffect("move_sound.mp3", false);
    follow(animatedTools[3].get(), &GamePlaySceneSpa::particleMover3, kMoverKeys[3], false);
    mist->setVisible(false);
    // Each delay counts from the entry before it: mist on at 0.5 s, off at 7.5 s, step closed at
    // 8.66 s, end panel at 10.66 s. An entry added in between pushes all later ones back.
    runStage({
        {0.5f,
         [this] {
             burst(moveParticle);
             mist->setVisible(true);

             playEffect("applyPer.mp3", true);
         }},
        {7.0f,
         [this] {
             mist->setVisible(false);
             stopAllEffect();
         }},
        {1.16f,
         [this] {
             unfollow(kMoverKeys[3]);
             endStep(kSpray, -1);
         }},
        {2.0f, [this] { handOffToEndPanel(); }},
    });
    // Runs beside the stage on the node's own actions; the shine is full at 5.5 s, while the mist
    // is still showing.
    shine->runAction(stage::Sequence::create({stage::DelayTime::create(0.5f), stage::FadeIn::create(5.0f)}));
}

// ---- the trail on the animated tools ----

void GamePlaySceneSpa::moveParticleTo(const stage::Node* node) {
    if (!moveParticle || !node) return;
    const stage::Node* parent = node->getParent();
    // The tools sit under their own parents, so the position goes through world space into this
    // layer's. A node without a parent is taken to be in world space already.
    const Vec2 world = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    moveParticle->setPosition(convertToNodeSpace(world));
}

void GamePlaySceneSpa::follow(stage::Node* tool, void (GamePlaySceneSpa::*mover)(float), const char* key,
                              bool resetNow) {
    // Placed before the burst, so the trail does not flash at the spot where the last tool left
    // it.
    moveParticleTo(tool);
    if (resetNow) burst(moveParticle);
    // Repeats until unfollow is called with the same key; the timed steps do that just before
    // endStep.
    schedule([this, mover](float dt) { (this->*mover)(dt); }, kMoverInterval, key);
}

void GamePlaySceneSpa::unfollow(const char* key) {
    unschedule(key);
    if (moveParticle) moveParticle->stopSystem();
}

// The index here, the one in kMoverKeys and the one given to follow have to agree. The order comes
// from nodes(): comb, dBtn, shower, spray.
void GamePlaySceneSpa::particleMover0(float) { moveParticleTo(animatedTools[0].get()); }
void GamePlaySceneSpa::particleMover1(float) { moveParticleTo(animatedTools[1].get()); }
void GamePlaySceneSpa::particleMover2(float) { moveParticleTo(animatedTools[2].get()); }
void GamePlaySceneSpa::particleMover3(float) { moveParticleTo(animatedTools[3].get()); }

// ---- what a player would touch now ----

stage::Node* GamePlaySceneSpa::dropTargetFor(const stage::Node* target) const {
    // Asked afresh on each call, because the answer changes as leaves go: with leaf 0 pulled it is
    // leafTargets[1], and after the third there is none.
    if (target && target == buttons[kTweezers].get()) {
        for (int k = 0; k < kLeaves; ++k)
            if (!leafDone[k]) return leafTargets[k].get();
        return nullptr;
    }
    return ActivityScene::dropTargetFor(target);
}

stage::Node* GamePlaySceneSpa::rubAreaFor(const stage::Node* target) const {
    // Gives null for the tweezers, the tap buttons and any node that is not a button.
    for (int i = 0; i < kSteps; ++i)
        if (target && target == buttons[i].get() && isRubbingTool(i)) return touchLoc.get();
    return nullptr;
}

// ---- assets ----

AssetRequirements GamePlaySceneSpa::requirements() {
    // Starts from what the row and the node list already imply and adds what only the code knows:
    // animations, touchable nodes and files named in strings. A name played above but left out
    // here would go unlisted.
    const activity::ActivityInfo& row = *activity::activityInfo(2);
    AssetRequirements r = requirementsOf(row, &nodes());
    r.sceneFile(row.sceneFile).animations = {"comb", "oil", "shower", "spray"};
    r.sceneFile(row.princessFile).animations = {"makeHappy", "blinking"};
    r.sceneFile(row.toolPanelFile).animations = {"inComing", "waiting", "inComing2", "inComing3"};
    r.sceneFiles.push_back({kTweezerFile, {}, {"getleave"}});
    r.sceneFiles.push_back({kSmellFile, {}, {"smell"}});
    r.sceneFiles.push_back({"indication.csb", {}, {"indi_0", "indi_1", "base"}});
    // The bar's three parts, each once it has come in, and the places the tools are taken to.
    const std::string file = row.sceneFile;
    // The groups follow the bar's animations: buttons 0 to 3 with the first, 4 to 9 with the
    // second, 10 with the third.
    r.touchTargets = {
        {file, {{"spaBtn", "inComing"}}, AssetRequirements::numbered("spaBtn/btn_", kTweezers, kWaiting)},
        {file, {{"spaBtn", "inComing2"}}, AssetRequirements::numbered("spaBtn/btn_", kHairMask, kSecondTowel)},
        {file, {{"spaBtn", "inComing3"}}, {"spaBtn/btn_10"}},
        {file, {}, {"touchLoc", "leavePos_0", "leavePos_1", "leavePos_2"}},
    };
    for (const HandTool& tool : kHandTools) {
        // "spa/towel.png" and "towel.mp3" go in twice, once for each towel row.
        r.files.emplace_back(tool.picture);
        if (tool.sound) r.files.emplace_back(tool.sound);
    }
    // Names written as literals in the methods above, kept here by hand; a new playEffect or
    // setTexture call needs its entry.
    for (const char* name : {"spa/hairMask_0.png", "spa/hairMask_1.png", "move_sound.mp3", "wrong_tap1.mp3", "pick.mp3",
                             "tweezer-use.mp3", "comb-sound.mp3", "dropper.mp3", "tick-sound.mp3", "alarm-clock.mp3",
                             "whooshOut.mp3", "shower.mp3", "applyPer.mp3", "jump_0.mp3", "jump_1.mp3"})
        r.files.emplace_back(name);
    for (const std::string& sound : AssetRequirements::numbered("sounds/thakyou_", 0, 2, ".mp3"))
        r.files.push_back(sound);
    return r;
}
