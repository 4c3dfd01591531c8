#pragma once
// Dress-up (activity 8): a bar of four category buttons slides in; a button
// opens the item grid (three pages of four thumbnails) on dresses, crowns,
// shoes or necklaces, and a thumbnail flies its item onto the princess. A
// dress changes its five pieces together; a pair of shoes goes on both feet
// at their fixed places. The view zooms in on her head for crowns and
// necklaces and back out once one is on. The category buttons bounce every
// 11 s as a hint. Free play: no end panel; next leads to crown making.

#include <string>

#include "base/AssetRequirements.h"
#include "base/SceneFactory.h"
#include "scenes/activities/ActivityScene.h"
#include "scenes/activities/kit/ItemGrid.h"
#include "stage/core/ref.h"
#include "stage/scene/sprite.h"

class GamePlaySceneDressUp : public ActivityScene {
public:
    enum Category : int { kDress, kCrown, kShoes, kNecklace, kCategoryCount };
    static constexpr int kPageCount = 3, kItemsPerPage = 4;
    static constexpr int kItemCount = kPageCount * kItemsPerPage;
    static constexpr int kDressPieces = 4;  // 0 bodice, 1 skirt, 2 sleeves, 3 forearms

    static GamePlaySceneDressUp* create() { return SceneFactory::createLayer<GamePlaySceneDressUp>(); }
    static stage::Scene* createScene() { return SceneFactory::createScene<GamePlaySceneDressUp>(); }
    static AssetRequirements requirements();

    // The picture that flies and that the category's target takes.
    static std::string itemPicture(int category, int item);
    // Piece `piece` of dress `item`: "dressUp/item_0/" + item + "/" + piece + ".png".
    static std::string dressPiece(int item, int piece);
    // The right shoe of pair `item`.
    static std::string rightShoe(int item);

    // --- for tests ---
    const ItemGrid& getGrid() const { return grid; }
    // The nodes a dress dresses: the bodice, the skirt, both sleeves, both forearms.
    stage::Sprite* getSkirt() const { return skirt.get(); }
    stage::Sprite* getSleeve(int arm) const { return arm == 0 ? sleeveLeft.get() : sleeveRight.get(); }
    stage::Sprite* getForearm(int arm) const { return arm == 0 ? forearmLeft.get() : forearmRight.get(); }
    stage::Sprite* getRightShoe() const { return shoeRight.get(); }

protected:
    friend class SceneFactory;
    GamePlaySceneDressUp();

    bool initSceneNodes() override;
    void startEntrySequence() override;
    bool sceneTouchBegan(stage::Touch* touch, stage::Event* event, const stage::Vec2& layerPoint) override;
    void hideSceneControls() override;
    void showSceneControls() override;
    void onItemArrived(int category, const std::string& picture, stage::Sprite* target, int itemNumber) override;

private:
    static const ItemGridLayout& layout();
    static const SceneNodes& nodes();
    // "touch_1" on the root, every 11 s.
    void playHint();
    void openCategory(int category);
    void chooseItem(int item);
    // Crowns and necklaces: the gate shut while she shows it off, then the zoom out.
    void showOffAndZoomOut(const char* princessAnimation);

    ItemGrid grid{*this, layout()};

    // Nodes of "dressUp.csb" that a dress or a pair of shoes changes besides the targets (declared in nodes()).
    stage::RefPtr<stage::Sprite> skirt, sleeveLeft, sleeveRight, forearmLeft, forearmRight, shoeRight;
};
