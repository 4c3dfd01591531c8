/*
 * Drives a shopping trip as a chain of timed stages and drags. announceItem makes one shelf item
 * ready, the touch handlers carry it to the basket, placeItem plays the fall, and afterItemPlaced
 * picks the next item, a walk or the checkout; coins then go through pickCoin, payCoin and
 * afterCoinInserted in the same way. Items and coins share one numbering in `targets` and `held`,
 * with coins starting at kFirstCoin. placeItem closes the touch gate, so each way on from
 * afterItemPlaced has to open it again.
 */
#include "scenes/activities/GamePlaySceneShoping.h"

#include <string>
#include <utility>
#include <vector>

#include "base/NumberedName.h"
#include "stage/action/actions.h"
#include "stage/timeline/scene_file.h"

using stage::Vec2;

namespace {

constexpr const char* kCoinPanelFile = "coins.csb";
constexpr const char* kPlantFile = "plant.csb";

// Walk-in: wait, walk, stand, then the first wish.
constexpr float kWalkInDelay = 2.0f;
// The stages wait for this time and do not ask the timeline whether the walk has ended. The first
// wish therefore comes 2.0 + 5.0 + 0.5 = 7.5 s after the entry.
constexpr float kWalkInDuration = 5.0f;
// The later walks (the shop's "inComing2" and "inComing3").
constexpr float kWalkDuration = 3.333f;
constexpr float kStandBeforeNext = 0.5f;
// The plants start swaying one after another.
constexpr float kPlantDelays[GamePlaySceneShoping::kPlantCount] = {0.0f, 0.55f, 0.88f};  // each after the one before
// The fall of a dropped item into the basket: 0.2 + 0.5 + 0.2 + 0.83 = 1.73 s.
constexpr float kFallFadeIn = 0.2f, kFallMove = 0.5f, kFallFadeOut = 0.2f, kAfterFall = 0.83f;
// As long as kFallFadeOut, so the carried item is fully in when the falling picture is gone.
constexpr float kCarriedFadeIn = 0.2f;
// Checkout and payment.
constexpr float kCounterDelay = 0.4f;
constexpr float kBlinkDuration = 1.0f;
constexpr int kBlinks = 4;
constexpr float kCoinHintDelay = 1.0f;
constexpr float kAfterCoin = 1.0f;
constexpr float kPriceDelay = 0.3f;
constexpr float kCoinBackDuration = 0.1f;
constexpr ReadyTargets::Shake kCoinBob{0, 14, 0.3f};
// A fixed point in the space of the particle's parent, not taken from the slot node.
const Vec2 kCoinBurstPoint{420, 527};

}  // namespace

GamePlaySceneShoping::GamePlaySceneShoping() : ActivityScene(*activity::activityInfo(1), &nodes()) {}

// ---- creation ----

const SceneNodes& GamePlaySceneShoping::nodes() {
    // The shop goes on without any of them: a step whose node is missing does nothing.
    using S = GamePlaySceneShoping;
    // The array index is appended to the path, so shelfItems[3] is "bg/item_3". The same table
    // serves the constructor and requirements().
    static const SceneNodes declared = SceneNodes::Of<S>(NodeNeed::Optional)
                                           .node(&S::indiParticle, "bg/indi")
                                           .numbered(&S::shelfItems, "bg/item_")
                                           .numbered(&S::carriedItems, "mainGirl/Bone_1/item_")
                                           .numbered(&S::plants, "bg/plant_")
                                           .node(&S::priceNode, "bg/machine/price")
                                           .node(&S::itemsOnCounter, "bg/machine/itemsC")
                                           .node(&S::dropZone, "touchLoc")
                                           .node(&S::fallItem, "mainGirl/Bone_1/fallItem")
                                           .node(&S::ideaItem, "mainGirl/center/ideaB/ideaItem")
                                           .node(&S::coinPanel, "coins")
                                           .node(&S::coinSlot, "coins/bg/touchLoc")
                                           .numbered(&S::coins, "coins/bg/coin_");
    return declared;
}

bool GamePlaySceneShoping::initSceneNodes() {
    // Homes are recorded before any drag, bob or fall moves the nodes; later code returns to these
    // and not to a current position.
    for (int i = 0; i < kCoinCount; ++i)
        if (coins[i]) coinHome[i] = coins[i]->getPosition();
    if (fallItem) fallItemHome = fallItem->getPosition();
    // Only created here; attachSceneTimelines runs it on the panel node.
    coinPanelTimeline = stage::SceneFile::createTimeline(kCoinPanelFile);

    // Silent until announceItem places it on the wanted item and resets it.
    if (indiParticle) indiParticle->stopSystem();

    // The plants sway from the start, one after another.
    std::vector<Step> sway;
    // Each plant gets a timeline of its own. Plant 0 starts at once and the delays of the others
    // add up: plant 1 at 0.55 s, plant 2 at 0.55 + 0.88 = 1.43 s.
    for (int i = 0; i < kPlantCount; ++i) {
        plantTimelines[i] = stage::SceneFile::createTimeline(kPlantFile);
        if (plants[i] && plantTimelines[i]) plants[i]->runAction(plantTimelines[i].get());
        if (i == 0)
            play(plantTimelines[0], "action1", true);
        else
            sway.push_back({kPlantDelays[i], [this, i] { play(plantTimelines[i], "action1", true); }});
    }
    runStage(sway);

    // One sprite serves all items: pickItem changes its texture before each drag. It is hidden
    // until then.
    dragSprite = stage::Sprite::create(itemPicture(0));
    if (dragSprite) {
        dragSprite->setPosition(320, 480);
        dragSprite->setVisible(false);
        addChild(dragSprite.get(), 10);
    }

    // Target numbers 0 to 11 are shelf items and 12 to 14 are coins. Nothing is made ready here;
    // that is left to announceItem and the checkout.
    for (int i = 0; i < kItemCount; ++i) targets.add(i, {.node = shelfItems[i].get(), .drop = dropZone.get()});
    for (int i = 0; i < kCoinCount; ++i)
        targets.add(kFirstCoin + i, {.node = coins[i].get(), .shake = kCoinBob, .drop = coinSlot.get()});
    return true;
}

void GamePlaySceneShoping::attachSceneTimelines() {
    if (coinPanel && coinPanelTimeline) coinPanel->runAction(coinPanelTimeline.get());
}

// ---- staged sequences ----

void GamePlaySceneShoping::startEntrySequence() {
    runStage({
        {kWalkInDelay,
         [this] {
             play(rootTimeline, "inComing");
             play(princessTimeline, "walking", true);
         }},
        {kWalkInDuration, [this] { play(princessTimeline, "base"); }},
        {kStandBeforeNext, [this] { announceItem(0); }},
    });
}

// The number of an invalid item is ignored, so no target becomes ready and the story would wait;
// callers must pass an item from 0 to 11.
void GamePlaySceneShoping::announceItem(int i) {
    if (!validItem(i)) return;
    if (ideaItem) ideaItem->setTexture(itemPicture(i));
    playEffect("thought_bubble.mp3", false);
    play(princessTimeline, "getIdea");
    targets.makeReady(i);
    // The highlight and the shelf items are both children of "bg", which is why the position can
    // be copied without conversion.
    if (indiParticle && shelfItems[i]) {
        indiParticle->setPosition(shelfItems[i]->getPosition());
        indiParticle->resetSystem();
    }
}

// Runs `arrived` 3.333 + 0.5 = 3.833 s after the start. The touch gate is still closed from
// placeItem and is not opened here, so `arrived` must do it. The animation name is kept as a bare
// pointer until its step runs; pass a string literal.
void GamePlaySceneShoping::startWalk(const char* shopAnimation, bool whoosh, std::function<void()> arrived) {
    runStage({
        {0.0f,
         [this, shopAnimation, whoosh] {
             play(rootTimeline, shopAnimation);
             if (whoosh) playEffect("whooshOut.mp3", false);
             play(princessTimeline, "walking", true);
         }},
        {kWalkDuration, [this] { play(princessTimeline, "base"); }},
        {kStandBeforeNext, std::move(arrived)},
    });
}

// Examples: item 3 leads straight to 4; item 4 starts a walk, then 5; item 9 leads to 11, because
// 10 is skipped; item 11 starts the walk to the checkout.
void GamePlaySceneShoping::afterItemPlaced(int i) {
    if (littleExpParticle && dropZone) {
        littleExpParticle->setPosition(dropZone->getPosition());
        littleExpParticle->resetSystem();
    }
    if (i == kLastOfFirstStretch) {
        startWalk("inComing2", false, [this] {
            enableSceneTouch();
            announceItem(kLastOfFirstStretch + 1);
        });
    } else if (i == kLastItem) {
        startWalk("inComing3", true, [this] { arriveAtCheckout(); });
    } else {
        enableSceneTouch();
        announceItem(i + 1 == kNeverWanted ? kNeverWanted + 1 : i + 1);
    }
}

// The panel comes in after 0.4 + 1.0 = 1.4 s and coin 0 becomes ready at 2.4 s. The gate opens at
// once, but until then no target is ready.
void GamePlaySceneShoping::arriveAtCheckout() {
    enableSceneTouch();
    std::vector<stage::FiniteTimeAction*> steps = {stage::DelayTime::create(kCounterDelay)};
    if (itemsOnCounter) {
        // Show comes first so that the blinking begins with a visible node.
        steps.push_back(stage::Show::create());
        steps.push_back(stage::Blink::create(kBlinkDuration, kBlinks));
    } else {
        // No bag to show: the checkout still opens, on the same clock.
        steps.push_back(stage::DelayTime::create(kBlinkDuration));
    }
    steps.push_back(stage::CallFunc::create([this] {
        play(coinPanelTimeline, "inComing");
        playEffect("whooshOut.mp3", false);
    }));
    steps.push_back(stage::DelayTime::create(kCoinHintDelay));
    steps.push_back(stage::CallFunc::create([this] {
        play(coinPanelTimeline, "indication_0", true);
        targets.makeReady(kFirstCoin);
    }));
    // The layer stands in when the counter node is absent, since the sequence also carries the
    // steps that open the coin panel.
    stage::Node* counter = itemsOnCounter ? itemsOnCounter.get() : static_cast<stage::Node*>(this);
    counter->runAction(stage::Sequence::create(steps));
}

// After coin 0 target 13 becomes ready, after coin 1 target 14; after coin 2 the test 3 < 3 fails
// and the price follows.
void GamePlaySceneShoping::afterCoinInserted(int i) {
    if (littleExpParticle) {
        littleExpParticle->setPosition(kCoinBurstPoint);
        littleExpParticle->resetSystem();
    }
    if (i + 1 < kCoinCount) {
        targets.makeReady(kFirstCoin + i + 1);
        return;
    }
    // With no node to run the sequence on, the end panel is called for at once; otherwise the
    // price would hold up the ending.
    if (!priceNode) {
        finishShopping();
        return;
    }
    // The end panel follows after 0.3 + 1.0 = 1.3 s, once the price has stopped blinking.
    priceNode->runAction(stage::Sequence::create({
        stage::DelayTime::create(kPriceDelay),
        stage::CallFunc::create([this] {
            play(coinPanelTimeline, "outGoing");
            playEffect("jump_0.mp3", false);
        }),
        stage::Show::create(),
        stage::Blink::create(kBlinkDuration, kBlinks),
        stage::CallFunc::create([this] { finishShopping(); }),
    }));
}

void GamePlaySceneShoping::finishShopping() { handOffToEndPanel(); }

// ---- touches ----

bool GamePlaySceneShoping::sceneTouchBegan(stage::Touch* touch, stage::Event*, const Vec2&) {
    // One number covers both kinds: 5 is shelf item 5, 13 is coin 1. A touch that hits no target
    // is turned down.
    const int target = touchedTarget(touch);
    if (target < 0) return false;
    if (target < kFirstCoin)
        pickItem(target, touch);
    else
        pickCoin(target - kFirstCoin, touch);
    return true;
}

void GamePlaySceneShoping::pickItem(int i, stage::Touch* touch) {
    stage::Node* item = shelfItems[i].get();
    // This loop is ended by "base", played both when the item is placed and when it is released
    // short.
    if (i == 0) play(coinPanelTimeline, "indication", true);  // the drag hint, for the first item only
    // A picture of the item follows the finger; the item itself waits on the shelf, hidden.
    if (dragSprite) dragSprite->setTexture(itemPicture(i));
    // Without the drag sprite the shelf node itself travels, so its present position is noted as
    // the way back.
    HeldItem::Carry carry{.follower = item, .home = item->getPosition()};
    if (dragSprite) carry = {.follower = dragSprite.get(), .source = item};
    // onTouchEnded starts the highlight again if the item goes home.
    if (indiParticle) indiParticle->stopSystem();
    held.pickUp(touch, i, std::move(carry));
}

void GamePlaySceneShoping::pickCoin(int i, stage::Touch* touch) {
    // The bob has to stop first, or it and the finger would both move the coin. It resumes through
    // atHome, when the 0.1 s way back is over. The home is the position saved at creation, because
    // the current one may be in mid-bob.
    targets.stopShaking(kFirstCoin + i);
    play(coinPanelTimeline, "base_0", true);
    held.pickUp(touch, kFirstCoin + i,
                {.follower = coins[i].get(),
                 .home = coinHome[i],
                 .homeTime = kCoinBackDuration,
                 .atHome = [this, i] { targets.shake(kFirstCoin + i); },
                 .toFinger = false});
}

void GamePlaySceneShoping::onTouchMoved(stage::Touch* touch, stage::Event*) {
    if (!held.follow(touch)) return;
    // Dropped as soon as the finger is over the basket or the slot.
    const int target = held.item();
    // The finger's position decides, not the outline of the picture being carried.
    if (!hitInLayer(targets.dropFor(targets.node(target)), touchInLayer(touch))) return;
    if (target < kFirstCoin)
        placeItem(target);
    else
        payCoin(target - kFirstCoin);
}

void GamePlaySceneShoping::placeItem(int i) {
    play(coinPanelTimeline, "base", true);
    // Ends the hold, so that further moves and the release of the same finger, which is still
    // down, find nothing held.
    held.drop();
    if (dragSprite) dragSprite->setVisible(false);
    targets.use(i);
    playTuneSounds();
    // Stays closed during the fall; afterItemPlaced opens it, directly or at the end of a walk.
    disableSceneTouch();
    playEffect("jump_0.mp3", false);

    stage::Node* carried = carriedItems[i].get();
    if (!fallItem || !carried) {
        // Without the falling picture the wish still ends, after the same time.
        runStage({{kFallFadeIn + kFallMove + kFallFadeOut + kAfterFall, [this, i] { afterItemPlaced(i); }}});
        return;
    }
    fallItem->setTexture(itemPicture(i));
    // The captured reference keeps the carried node alive until the step has run.
    stage::RefPtr<stage::Node> carriedRef(carried);
    // The falling picture and the carried items share the parent "mainGirl/Bone_1", so the carried
    // position is a valid goal. The thought bubble closes after 0.2 + 0.5 = 0.7 s. Place moves the
    // picture back only after it has faded out, so the jump is not seen and the next fall starts
    // from the same spot.
    fallItem->runAction(stage::Sequence::create({
        stage::FadeIn::create(kFallFadeIn),
        stage::MoveTo::create(kFallMove, carried->getPosition()),
        stage::CallFunc::create([this, carriedRef] {
            play(princessTimeline, "outIdea");
            playEffect("thought_bubble.mp3", false);
            // It fades in while the falling picture fades out, and stays.
            carriedRef->runAction(stage::FadeIn::create(kCarriedFadeIn));
        }),
        stage::FadeOut::create(kFallFadeOut),
        stage::Place::create(fallItemHome),
        stage::DelayTime::create(kAfterFall),
        stage::CallFunc::create([this, i] { afterItemPlaced(i); }),
    }));
}

// The gate can stay open: this coin is used up, and the next becomes ready only when
// afterCoinInserted runs a second later.
void GamePlaySceneShoping::payCoin(int i) {
    held.drop();
    if (coins[i]) coins[i]->setVisible(false);
    targets.use(kFirstCoin + i);
    play(coinPanelTimeline, "getCoin");
    playEffect("itemS.mp3", false);
    runStage({{kAfterCoin, [this, i] { afterCoinInserted(i); }}});
}

void GamePlaySceneShoping::onTouchEnded(stage::Touch* touch, stage::Event*) {
    if (!held.holds(touch)) return;
    // Short of the basket or the slot: back home, still wanted.
    const int target = held.item();
    // The target number is read before this call, as the hold ends here.
    held.returnHome();
    if (target >= kFirstCoin) {
        // Only the first coin gets its looping hint back; for the others "base_0" from pickCoin
        // goes on.
        if (target == kFirstCoin) play(coinPanelTimeline, "indication_0", true);
        return;
    }
    play(coinPanelTimeline, "base", true);
    // The item is still ready, so its highlight, stopped at pick-up, is shown again.
    if (indiParticle && shelfItems[target]) {
        indiParticle->setPosition(shelfItems[target]->getPosition());
        indiParticle->resetSystem();
    }
}

// ---- what a player would touch now ----

int GamePlaySceneShoping::wantedItem() const {
    // The held target is passed in to be left out of the search. If coin 0 is ready, firstReady
    // gives 12: this returns -1 and enabledCoin returns 0.
    const int target = targets.firstReady(held.item());
    return target >= 0 && target < kFirstCoin ? target : -1;
}

int GamePlaySceneShoping::enabledCoin() const {
    const int target = targets.firstReady(held.item());
    return target >= kFirstCoin ? target - kFirstCoin : -1;
}

// ---- assets ----

AssetRequirements GamePlaySceneShoping::requirements() {
    const activity::ActivityInfo& row = *activity::activityInfo(1);
    AssetRequirements r = requirementsOf(row, &nodes());
    r.sceneFile(row.sceneFile).animations = {"inComing", "inComing2", "inComing3"};
    r.sceneFile(row.princessFile).animations = {"walking", "base", "getIdea", "outIdea", "blinking"};
    // These paths start at the root of the coin file; within the shop scene the same nodes lie
    // under "coins/".
    r.sceneFiles.push_back({kCoinPanelFile,
                            {"bg", "bg/touchLoc", "bg/coin_0", "bg/coin_1", "bg/coin_2"},
                            {"indication", "base", "indication_0", "base_0", "getCoin", "inComing", "outGoing"}});
    r.sceneFiles.push_back({kPlantFile, {}, {"action1"}});
    // Each rack once the shop has scrolled to it, the basket, and the coin panel once it has come up.
    constexpr int kFirstRackItems = 5;  // items 0 … 4 stand on the first rack of the file
    // Each entry names a file, the animations that bring it into place and the nodes to be touched
    // there. Items 0 to 4 belong to the first walk and 5 to 11 to the second.
    r.touchTargets = {
        {row.sceneFile, {{"", "inComing"}}, AssetRequirements::numbered("bg/item_", 0, kFirstRackItems - 1)},
        {row.sceneFile, {{"", "inComing2"}}, AssetRequirements::numbered("bg/item_", kFirstRackItems, kItemCount - 1)},
        {row.sceneFile, {{"", "inComing3"}}, {"touchLoc"}},
        {row.sceneFile,
         {{"", "inComing3"}, {"coins", "inComing"}},
         {"coins/bg/touchLoc", "coins/bg/coin_0", "coins/bg/coin_1", "coins/bg/coin_2"}},
    };
    // All twelve pictures, number 10 among them although it is never asked for.
    r.files = AssetRequirements::numbered("shopItem/", 0, GamePlaySceneShoping::kItemCount - 1, ".png");
    for (const char* sound :
         {"thought_bubble.mp3", "move_sound.mp3", "wrong_tap1.mp3", "jump_0.mp3", "whooshOut.mp3", "itemS.mp3"})
        r.files.emplace_back(sound);
    return r;
}
