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
constexpr float kWalkInDuration = 5.0f;
// The later walks (the shop's "inComing2" and "inComing3").
constexpr float kWalkDuration = 3.333f;
constexpr float kStandBeforeNext = 0.5f;
// The plants start swaying one after another.
constexpr float kPlantDelays[GamePlaySceneShoping::kPlantCount] = {0.0f, 0.55f, 0.88f};  // each after the one before
// The fall of a dropped item into the basket: 0.2 + 0.5 + 0.2 + 0.83 = 1.73 s.
constexpr float kFallFadeIn = 0.2f, kFallMove = 0.5f, kFallFadeOut = 0.2f, kAfterFall = 0.83f;
constexpr float kCarriedFadeIn = 0.2f;
// Checkout and payment.
constexpr float kCounterDelay = 0.4f;
constexpr float kBlinkDuration = 1.0f;
constexpr int kBlinks = 4;
constexpr float kCoinHintDelay = 1.0f;
constexpr float kAfterCoin = 1.0f;
constexpr float kPriceDelay = 0.3f;
constexpr float kCoinBackDuration = 0.1f;
const Vec2 kCoinBob{0, 14};
constexpr float kCoinBobDuration = 0.3f;
const Vec2 kCoinBurstPoint{420, 527};

}  // namespace

GamePlaySceneShoping::GamePlaySceneShoping() : ActivityScene(*activity::activityInfo(1), &nodes()) {}

// ---- creation ----

const SceneNodes& GamePlaySceneShoping::nodes() {
    // The shop goes on without any of them: a step whose node is missing does nothing.
    using S = GamePlaySceneShoping;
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
    for (int i = 0; i < kCoinCount; ++i)
        if (coins[i]) coinHome[i] = coins[i]->getPosition();
    if (fallItem) fallItemHome = fallItem->getPosition();
    coinPanelTimeline = stage::SceneFile::createTimeline(kCoinPanelFile);

    if (indiParticle) indiParticle->stopSystem();

    // The plants sway from the start, one after another.
    std::vector<Step> sway;
    for (int i = 0; i < kPlantCount; ++i) {
        plantTimelines[i] = stage::SceneFile::createTimeline(kPlantFile);
        if (plants[i] && plantTimelines[i]) plants[i]->runAction(plantTimelines[i].get());
        if (i == 0)
            play(plantTimelines[0], "action1", true);
        else
            sway.push_back({kPlantDelays[i], [this, i] { play(plantTimelines[i], "action1", true); }});
    }
    runStage(sway);

    dragSprite = stage::Sprite::create(itemPicture(0));
    if (dragSprite) {
        dragSprite->setPosition(320, 480);
        dragSprite->setVisible(false);
        addChild(dragSprite.get(), 10);
    }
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

void GamePlaySceneShoping::announceItem(int i) {
    if (!validItem(i)) return;
    if (ideaItem) ideaItem->setTexture(itemPicture(i));
    playEffect("thought_bubble.mp3", false);
    play(princessTimeline, "getIdea");
    itemWanted[i] = true;
    if (indiParticle && shelfItems[i]) {
        indiParticle->setPosition(shelfItems[i]->getPosition());
        indiParticle->resetSystem();
    }
}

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

void GamePlaySceneShoping::arriveAtCheckout() {
    enableSceneTouch();
    std::vector<stage::FiniteTimeAction*> steps = {stage::DelayTime::create(kCounterDelay)};
    if (itemsOnCounter) {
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
        coinEnabled[0] = true;
        bobCoin(0);
    }));
    stage::Node* counter = itemsOnCounter ? itemsOnCounter.get() : static_cast<stage::Node*>(this);
    counter->runAction(stage::Sequence::create(steps));
}

void GamePlaySceneShoping::bobCoin(int i) {
    if (validCoin(i)) shakeNodeEase(coins[i].get(), kCoinBob.x, kCoinBob.y, kCoinBobDuration);
}

void GamePlaySceneShoping::afterCoinInserted(int i) {
    if (littleExpParticle) {
        littleExpParticle->setPosition(kCoinBurstPoint);
        littleExpParticle->resetSystem();
    }
    if (i + 1 < kCoinCount) {
        coinEnabled[i + 1] = true;
        bobCoin(i + 1);
        return;
    }
    if (!priceNode) {
        finishShopping();
        return;
    }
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

bool GamePlaySceneShoping::sceneTouchBegan(stage::Touch*, stage::Event*, const Vec2& layerPoint) {
    // Items and coins interleave: item 0, coin 0, item 1, coin 1, item 2, coin 2, item 3 … item 11.
    for (int i = 0; i < kItemCount; ++i) {
        if (pickItem(i, layerPoint)) return true;
        if (i < kCoinCount && pickCoin(i, layerPoint)) return true;
    }
    return false;
}

bool GamePlaySceneShoping::pickItem(int i, const Vec2& layerPoint) {
    stage::Node* item = shelfItems[i].get();
    if (!item || itemDragging[i] || !itemWanted[i] || !hitInLayer(item, layerPoint)) return false;
    if (i == 0) play(coinPanelTimeline, "indication", true);  // the drag hint, for the first item only
    item->setVisible(false);
    if (dragSprite) {
        dragSprite->setTexture(itemPicture(i));
        dragSprite->setVisible(true);
        dragSprite->setPosition(layerPoint);
    }
    if (indiParticle) indiParticle->stopSystem();
    itemDragging[i] = true;
    currentItem = i;
    if (moveParticle) {
        moveParticle->setPosition(layerPoint);
        moveParticle->resetSystem();
    }
    playEffect("move_sound.mp3", false);
    return true;
}

bool GamePlaySceneShoping::pickCoin(int i, const Vec2& layerPoint) {
    stage::Node* coin = coins[i].get();
    if (!coin || coinDragging[i] || !coinEnabled[i] || !hitInLayer(coin, layerPoint)) return false;
    currentCoin = i;
    coinDragging[i] = true;
    coin->stopAllActions();
    play(coinPanelTimeline, "base_0", true);
    if (moveParticle) {
        moveParticle->setPosition(layerPoint);
        moveParticle->resetSystem();
    }
    playEffect("move_sound.mp3", false);
    return true;
}

void GamePlaySceneShoping::onTouchMoved(stage::Touch* touch, stage::Event*) {
    const Vec2 point = touchInLayer(touch);
    if (itemDragging[currentItem])
        dragItem(point);
    else if (coinDragging[currentCoin])
        dragCoin(point);
}

void GamePlaySceneShoping::dragItem(const Vec2& layerPoint) {
    if (dragSprite) dragSprite->setPosition(layerPoint);
    if (moveParticle) moveParticle->setPosition(layerPoint);
    if (hitInLayer(dropZone.get(), layerPoint)) placeItem(currentItem);
}

void GamePlaySceneShoping::placeItem(int i) {
    play(coinPanelTimeline, "base", true);
    if (dragSprite) dragSprite->setVisible(false);
    if (moveParticle) moveParticle->stopSystem();
    itemDragging[i] = false;
    itemWanted[i] = false;
    playTuneSounds();
    disableSceneTouch();
    playEffect("jump_0.mp3", false);

    stage::Node* carried = carriedItems[i].get();
    if (!fallItem || !carried) {
        // Without the falling picture the wish still ends, after the same time.
        runStage({{kFallFadeIn + kFallMove + kFallFadeOut + kAfterFall, [this, i] { afterItemPlaced(i); }}});
        return;
    }
    fallItem->setTexture(itemPicture(i));
    stage::RefPtr<stage::Node> carriedRef(carried);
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

void GamePlaySceneShoping::dragCoin(const Vec2& layerPoint) {
    stage::Node* coin = coins[currentCoin].get();
    if (coin) coin->setPosition(inParentSpace(coin, layerPoint));
    if (moveParticle) moveParticle->setPosition(layerPoint);
    if (hitInLayer(coinSlot.get(), layerPoint)) payCoin(currentCoin);
}

void GamePlaySceneShoping::payCoin(int i) {
    if (moveParticle) moveParticle->stopSystem();
    if (coins[i]) coins[i]->setVisible(false);
    coinDragging[i] = false;
    coinEnabled[i] = false;
    play(coinPanelTimeline, "getCoin");
    playEffect("itemS.mp3", false);
    runStage({{kAfterCoin, [this, i] { afterCoinInserted(i); }}});
}

void GamePlaySceneShoping::onTouchEnded(stage::Touch*, stage::Event*) {
    if (itemDragging[currentItem])
        returnItem(currentItem);
    else if (coinDragging[currentCoin])
        returnCoin(currentCoin);
}

void GamePlaySceneShoping::returnItem(int i) {
    playEffect("wrong_tap1.mp3", false);
    itemDragging[i] = false;
    play(coinPanelTimeline, "base", true);
    if (indiParticle && shelfItems[i]) {
        indiParticle->setPosition(shelfItems[i]->getPosition());
        indiParticle->resetSystem();
    }
    if (dragSprite) dragSprite->setVisible(false);
    if (moveParticle) moveParticle->stopSystem();
    if (shelfItems[i]) shelfItems[i]->setVisible(true);
}

void GamePlaySceneShoping::returnCoin(int i) {
    playEffect("wrong_tap1.mp3", false);
    coinDragging[i] = false;
    if (i == 0) play(coinPanelTimeline, "indication_0", true);
    if (moveParticle) moveParticle->stopSystem();
    stage::Node* coin = coins[i].get();
    if (!coin) return;
    coin->runAction(stage::Sequence::create({
        stage::MoveTo::create(kCoinBackDuration, coinHome[i]),
        stage::CallFunc::create([this, i] { bobCoin(i); }),
    }));
}

// ---- what a player would touch now ----

stage::Node* GamePlaySceneShoping::nextTarget() const {
    if (const int item = wantedItem(); item >= 0) return shelfItems[item].get();
    if (const int coin = enabledCoin(); coin >= 0) return coins[coin].get();
    return nullptr;
}

stage::Node* GamePlaySceneShoping::dropTargetFor(const stage::Node* target) const {
    if (!target) return nullptr;
    for (const stage::RefPtr<stage::Node>& item : shelfItems)
        if (target == item.get()) return dropZone.get();
    for (const stage::RefPtr<stage::Node>& coin : coins)
        if (target == coin.get()) return coinSlot.get();
    return nullptr;
}

int GamePlaySceneShoping::wantedItem() const {
    for (int i = 0; i < kItemCount; ++i)
        if (itemWanted[i] && !itemDragging[i]) return i;
    return -1;
}

int GamePlaySceneShoping::enabledCoin() const {
    for (int i = 0; i < kCoinCount; ++i)
        if (coinEnabled[i] && !coinDragging[i]) return i;
    return -1;
}

// ---- assets ----

AssetRequirements GamePlaySceneShoping::requirements() {
    const activity::ActivityInfo& row = *activity::activityInfo(1);
    AssetRequirements r = requirementsOf(row, &nodes());
    r.sceneFile(row.sceneFile).animations = {"inComing", "inComing2", "inComing3"};
    r.sceneFile(row.princessFile).animations = {"walking", "base", "getIdea", "outIdea", "blinking"};
    r.sceneFiles.push_back({kCoinPanelFile,
                            {"bg", "bg/touchLoc", "bg/coin_0", "bg/coin_1", "bg/coin_2"},
                            {"indication", "base", "indication_0", "base_0", "getCoin", "inComing", "outGoing"}});
    r.sceneFiles.push_back({kPlantFile, {}, {"action1"}});
    r.files = AssetRequirements::numbered("shopItem/", 0, GamePlaySceneShoping::kItemCount - 1, ".png");
    for (const char* sound :
         {"thought_bubble.mp3", "move_sound.mp3", "wrong_tap1.mp3", "jump_0.mp3", "whooshOut.mp3", "itemS.mp3"})
        r.files.emplace_back(sound);
    return r;
}
