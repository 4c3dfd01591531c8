#pragma once
// Activity 6, hair colouring, in two stages. Ingredients: three on the left
// and three on the right go, each side in its own order, onto their side's
// table; a picture above each table shows the one wanted next. Colour: the
// bowl opens a grid of three colours, the bottle pours and the bowl mixes,
// and the applicator rubs the colour into her hair; shine and glitter add an
// overlay. Once the colour is in, done opens the end panel.
//
// The hair pictures follow the style chosen in back hair styling ("hairStyle";
// style 5 when none is stored).

#include <array>
#include <string>

#include "base/AssetRequirements.h"
#include "base/SceneFactory.h"
#include "scenes/activities/ActivityScene.h"
#include "scenes/activities/kit/RubbingCounter.h"
#include "stage/core/ref.h"
#include "stage/math/geometry.h"
#include "stage/scene/node.h"
#include "stage/scene/sprite.h"
#include "stage/timeline/timeline.h"

class GamePlaySceneHairColor : public ActivityScene {
public:
    static constexpr int kIngredients = 6;  // 0 … 2 on the left, 3 … 5 on the right
    static constexpr int kColours = 3;
    static constexpr int kStyles = 6;
    static constexpr int kDefaultStyle = 5;
    // Tray buttons "btn_" 0 … 2.
    enum Tool { kApplicator = 0, kShine = 1, kGlitter = 2 };
    static constexpr int kToolCount = 3;

    static GamePlaySceneHairColor* create() { return SceneFactory::createLayer<GamePlaySceneHairColor>(); }
    static stage::Scene* createScene() { return SceneFactory::createScene<GamePlaySceneHairColor>(); }
    static AssetRequirements requirements();

    // Picture folders: "hairColor/hair_" s "/"; the base colour is 2.
    static std::string hairPicture(int style, int colour, const char* file);
    // Where the shine and glitter overlay of style s sits, in the space of "hairB".
    static stage::Vec2 coverPosition(int style);
    static stage::Vec2 styledHairPosition() { return {158.0f, -279.76f}; }

    // The applicator is rubbed over the hair.
    stage::Node* rubAreaFor(const stage::Node* target) const override;

    // --- for tests ---
    int getHairStyle() const { return hairStyleIndex; }
    int getChosenColour() const { return chosenColour; }
    bool isPlaced(int k) const { return k >= 0 && k < kIngredients && ingredientPlaced[k]; }
    bool isInHand(int k) const { return held.isHeld(k); }
    bool isApplicatorInHand() const;
    stage::Node* getIngredient(int k) const { return k >= 0 && k < kIngredients ? ingredients[k].get() : nullptr; }
    stage::Vec2 getIngredientHome(int k) const {
        return k >= 0 && k < kIngredients ? ingredientHome[k] : stage::Vec2();
    }
    stage::Node* getTable(bool left) const { return (left ? tableLeft : tableRight).get(); }
    stage::Sprite* getCover(bool left) const { return (left ? leftCoverItem : rightCoverItem).get(); }
    stage::Node* getToolButton(int tool) const {
        return tool >= 0 && tool < kToolCount ? toolButtons[tool].get() : nullptr;
    }
    stage::Node* getBowl() const { return bowl.get(); }
    stage::Node* getGridItem(int n) const { return n >= 0 && n < kColours ? gridItems[n].get() : nullptr; }
    stage::Node* getColouringArea() const { return colouringArea.get(); }
    stage::Node* getDoneButton() const { return doneButton.get(); }
    stage::Sprite* getColourFront() const { return colourFront.get(); }
    stage::Sprite* getColourBack() const { return colourBack.get(); }
    stage::Sprite* getBaseFront() const { return baseFront.get(); }
    stage::Sprite* getOverlay() const { return overlay.get(); }

protected:
    friend class SceneFactory;
    GamePlaySceneHairColor();

    bool initSceneState() override;
    bool initSceneNodes() override;
    void startPrincessAnimations() override {}  // "action6" comes with the ingredients, "blinking" after them
    void startEntrySequence() override;
    bool sceneTouchBegan(stage::Touch* touch, stage::Event* event, const stage::Vec2& layerPoint) override;
    void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
    void onTouchEnded(stage::Touch* touch, stage::Event* event) override;
    void hideSceneControls() override;
    void showSceneControls() override;

private:
    static const SceneNodes& nodes();
    static bool isLeft(int k) { return k < kIngredients / 2; }

    void popIngredientIn(int k);
    void offerFirstIngredients();
    void pickIngredient(stage::Touch* touch, int k);
    void placeIngredient(int k);
    void afterPlacing(int k);
    void returnIngredient();
    void openGrid();
    void chooseColour(int n, const stage::Vec2& layerPoint);
    void pickApplicator(stage::Touch* touch);
    void colourIsIn();
    void applyOverlay(int tool);
    void finish();
    const char* hintFor(int k) const { return isLeft(k) ? "indi_5" : "indi_6"; }
    void showHint(const char* animation);

    // --- nodes (declared in nodes()) ---
    stage::RefPtr<stage::Sprite> colourFront, colourBack, overlay, baseFront;
    stage::RefPtr<stage::Sprite> bodyPictures[3];                // "Sprite_16", "Sprite_17", "Sprite_18"
    stage::RefPtr<stage::Node> placedIngredients[kIngredients];  // "inItem_" k
    stage::RefPtr<stage::Node> ingredients[kIngredients];        // "inItem_" k "_0", the ones dragged
    stage::RefPtr<stage::Sprite> leftCoverItem, rightCoverItem;
    stage::RefPtr<stage::Node> tableLeft, tableRight;
    stage::RefPtr<stage::Sprite> fallItemLeft, fallItemRight;
    stage::RefPtr<stage::Node> colouringArea;
    stage::RefPtr<stage::Node> bowl, dropsP;
    stage::RefPtr<stage::Sprite> mix;
    stage::RefPtr<stage::Node> toolButtons[kToolCount];
    stage::RefPtr<stage::Node> grid;
    stage::RefPtr<stage::Node> gridItems[kColours];
    stage::RefPtr<stage::Node> doneButton;
    stage::RefPtr<stage::Sprite> bottle;

    // --- state ---
    int hairStyleIndex = kDefaultStyle;
    int chosenColour = 0;
    bool ingredientPlaced[kIngredients] = {};
    stage::Vec2 ingredientHome[kIngredients];
    stage::Vec2 applicatorHome;
    RubbingCounter colourRub;
};
