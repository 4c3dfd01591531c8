#pragma once
// Shopping (activity 1): the princess walks through a shop in three
// stretches; each time she thinks of an item the player drags it from the
// shelf into her basket (eleven items: 0 … 9, then 11; item 10 is never
// wanted). At the checkout the player drags three coins, one after the other,
// into the cash machine's slot; the price lights up and the end panel shows.
//
// Items are dropped as soon as the finger enters the drop zone, while it is
// still down; a release short of the target sends the item or coin home,
// still ready. The touch gate is closed while an item falls and while she
// walks; paying a coin leaves it open.

#include <functional>
#include <string>

#include "base/NumberedName.h"
#include "base/AssetRequirements.h"
#include "base/SceneFactory.h"
#include "scenes/activities/ActivityScene.h"
#include "stage/core/ref.h"
#include "stage/math/geometry.h"
#include "stage/particles/particle_system.h"
#include "stage/scene/node.h"
#include "stage/scene/sprite.h"
#include "stage/timeline/timeline.h"

class GamePlaySceneShoping : public ActivityScene {
public:
    static constexpr int kItemCount = 12;
    static constexpr int kCoinCount = 3;
    static constexpr int kPlantCount = 3;
    // Ends the first stretch (a walk follows), is skipped, and is the last item.
    static constexpr int kLastOfFirstStretch = 4;
    static constexpr int kNeverWanted = 10;
    static constexpr int kLastItem = 11;

    static GamePlaySceneShoping* create() { return SceneFactory::createLayer<GamePlaySceneShoping>(); }
    static stage::Scene* createScene() { return SceneFactory::createScene<GamePlaySceneShoping>(); }
    // What the scene needs of the asset pack (its row names this).
    static AssetRequirements requirements();

    // The princess thinks of item i: bubble picture, voice, "getIdea", the
    // highlight on the shelf item.
    void announceItem(int i);
    // The item has landed in the basket: the next item, a walk, or the checkout.
    void afterItemPlaced(int i);
    // The goods go on the counter, the coin panel comes in, coin 0 is ready.
    void arriveAtCheckout();
    // One second after coin i went into the slot: the next coin, or the price.
    void afterCoinInserted(int i);
    // The end panel (number 2).
    void finishShopping();

    // --- for tests ---
    // The item the princess wants now and that no finger holds; -1 when none.
    int wantedItem() const;
    // The coin that may be picked up now; -1 when none.
    int enabledCoin() const;
    bool isItemWanted(int i) const { return validItem(i) && targets.isReady(i); }
    bool isItemDragging(int i) const { return validItem(i) && held.isHeld(i); }
    bool isCoinEnabled(int i) const { return validCoin(i) && targets.isReady(kFirstCoin + i); }
    bool isCoinDragging(int i) const { return validCoin(i) && held.isHeld(kFirstCoin + i); }
    stage::Node* getShelfItem(int i) const { return validItem(i) ? shelfItems[i].get() : nullptr; }
    stage::Node* getCarriedItem(int i) const { return validItem(i) ? carriedItems[i].get() : nullptr; }
    stage::Node* getCoin(int i) const { return validCoin(i) ? coins[i].get() : nullptr; }
    stage::Vec2 getCoinHome(int i) const { return validCoin(i) ? coinHome[i] : stage::Vec2(); }
    stage::Node* getDropZone() const { return dropZone.get(); }
    stage::Node* getCoinSlot() const { return coinSlot.get(); }
    stage::Node* getPriceNode() const { return priceNode.get(); }
    stage::Node* getItemsOnCounter() const { return itemsOnCounter.get(); }
    stage::Node* getFallItem() const { return fallItem.get(); }
    stage::Sprite* getDragSprite() const { return dragSprite.get(); }
    stage::ParticleSystem* getIndiParticle() const { return indiParticle.get(); }
    stage::Timeline* getCoinPanelTimeline() const { return coinPanelTimeline.get(); }
    stage::Timeline* getPlantTimeline(int i) const {
        return i >= 0 && i < kPlantCount ? plantTimelines[i].get() : nullptr;
    }
    stage::Timeline* getShopTimeline() const { return rootTimeline.get(); }

    static std::string itemPicture(int i) { return numberedName("shopItem/", i, ".png"); }

protected:
    friend class SceneFactory;
    GamePlaySceneShoping();

    bool initSceneNodes() override;
    void attachSceneTimelines() override;
    void startEntrySequence() override;
    bool sceneTouchBegan(stage::Touch* touch, stage::Event* event, const stage::Vec2& layerPoint) override;
    void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
    void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

private:
    // Targets: shelf item i is target i, dragged into the basket; coin i is
    // target kFirstCoin + i, dragged into the slot. One is ready at a time.
    static constexpr int kFirstCoin = kItemCount;

    static const SceneNodes& nodes();
    static bool validItem(int i) { return i >= 0 && i < kItemCount; }
    static bool validCoin(int i) { return i >= 0 && i < kCoinCount; }

    void pickItem(int i, stage::Touch* touch);
    void pickCoin(int i, stage::Touch* touch);
    void placeItem(int i);
    void payCoin(int i);
    void startWalk(const char* shopAnimation, bool whoosh, std::function<void()> arrived);

    stage::Vec2 coinHome[kCoinCount];
    stage::Vec2 fallItemHome;
    stage::RefPtr<stage::Sprite> dragSprite;

    // Nodes of "shoping.csb" (declared in nodes()).
    stage::RefPtr<stage::ParticleSystem> indiParticle;  // the highlight on the wanted shelf item
    stage::RefPtr<stage::Node> shelfItems[kItemCount];
    stage::RefPtr<stage::Node> plants[kPlantCount];
    stage::RefPtr<stage::Timeline> plantTimelines[kPlantCount];
    stage::RefPtr<stage::Node> priceNode;
    stage::RefPtr<stage::Node> itemsOnCounter;            // the bag on the counter
    stage::RefPtr<stage::Node> dropZone;                  // the basket
    stage::RefPtr<stage::Sprite> fallItem;                // the item falling into the basket
    stage::RefPtr<stage::Node> carriedItems[kItemCount];  // the items in the basket
    stage::RefPtr<stage::Sprite> ideaItem;                // the item in her thought bubble
    stage::RefPtr<stage::Node> coinPanel;
    stage::RefPtr<stage::Timeline> coinPanelTimeline;
    stage::RefPtr<stage::Node> coins[kCoinCount];
    stage::RefPtr<stage::Node> coinSlot;
};
