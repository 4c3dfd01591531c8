#pragma once
// Make-up (activity 7): a bar of four category buttons slides in; a button
// opens the item grid (three pages of four thumbnails) on lips, eye lenses,
// the face layer or earrings, and a thumbnail flies its item onto the
// princess's face, where it replaces the one of its category. Free play: no
// order, no end panel; next leads to dress-up. Nothing chosen is stored.

#include <string>

#include "base/AssetRequirements.h"
#include "base/SceneFactory.h"
#include "scenes/activities/ActivityScene.h"
#include "scenes/activities/kit/ItemGrid.h"
#include "stage/math/geometry.h"
#include "stage/scene/sprite.h"

class GamePlaySceneMakeUp : public ActivityScene {
public:
    enum Category : int { kLips, kLenses, kFaceLayer, kEarrings, kCategoryCount };
    static constexpr int kPageCount = 3, kItemsPerPage = 4;
    static constexpr int kItemCount = kPageCount * kItemsPerPage;

    static GamePlaySceneMakeUp* create() { return SceneFactory::createLayer<GamePlaySceneMakeUp>(); }
    static stage::Scene* createScene() { return SceneFactory::createScene<GamePlaySceneMakeUp>(); }
    static AssetRequirements requirements();

    // "makeUp/item_" + category + "/" + item + ".png".
    static std::string itemPicture(int category, int item);
    // The scale a target takes when an item lands on it; earrings keep the scale the file gives them.
    static stage::Vec2 appliedScale(int category, const stage::Sprite* target);

    // --- for tests ---
    const ItemGrid& getGrid() const { return grid; }

protected:
    friend class SceneFactory;
    GamePlaySceneMakeUp();

    bool initSceneNodes() override;
    void startEntrySequence() override;
    bool sceneTouchBegan(stage::Touch* touch, stage::Event* event, const stage::Vec2& layerPoint) override;
    void hideSceneControls() override;
    void showSceneControls() override;
    void onItemArrived(int category, const std::string& picture, stage::Sprite* target, int itemNumber) override;

private:
    static const ItemGridLayout& layout();
    void chooseItem(int item);

    ItemGrid grid{*this, layout()};
};
