#pragma once
// Activity 5, back hair styling: the princess seen from behind. The player
// rubs the hair smooth with the brush, combs it, taps the rollers in, dries
// them, taps them off; she turns to the front, and a grid offers six hair
// styles and six pins. Each choice flies onto her and is stored ("hairStyle",
// "hairPin"; hair colouring reads the style). After the first choice the done
// button opens the end panel.
//
// The tool buttons shake in the order the play leads through (brush, comb,
// rollers, dryer) but any can be used at any time; a rubbing tool works while
// its layer is not full. Only the rollers-off tap waits for the drying.

#include "base/AssetRequirements.h"
#include "base/SceneFactory.h"
#include "scenes/activities/ActivityScene.h"
#include "scenes/activities/kit/RubbingCounter.h"
#include "stage/core/ref.h"
#include "stage/math/geometry.h"
#include "stage/scene/node.h"
#include "stage/scene/sprite.h"
#include "stage/timeline/timeline.h"

class GamePlaySceneBackHairStyle : public ActivityScene {
public:
    // Tray buttons "btn_" 0 … 5.
    enum Tool { kBrush = 0, kComb = 1, kRollers = 2, kDryer = 3, kPins = 4, kStyles = 5 };
    static constexpr int kToolCount = 6;
    static constexpr int kGridItems = 6;
    static constexpr int kLayers = 3;  // "hair_" 0 … 2 and their arriving and curled forms
    enum GridMode { kPinMode = 0, kStyleMode = 1 };

    static GamePlaySceneBackHairStyle* create() { return SceneFactory::createLayer<GamePlaySceneBackHairStyle>(); }
    static stage::Scene* createScene() { return SceneFactory::createScene<GamePlaySceneBackHairStyle>(); }
    static AssetRequirements requirements();

    // Where a chosen hair style sits, in the space of "hairB".
    static stage::Vec2 styledHairPosition() { return {158.0f, -279.76f}; }
    static std::string stylePicture(int n);  // "backHair/hair/big/" n ".png"
    static std::string pinPicture(int n);    // "backHair/pins/big/" n ".png"

    // The brush, comb and dryer are rubbed on the work area.
    stage::Node* rubAreaFor(const stage::Node* target) const override;

    // --- for tests ---
    bool isInHand(int tool) const { return held.isHeld(tool); }
    bool areRollersReady() const { return rollersReady; }
    int getGridMode() const { return gridMode; }
    stage::Node* getToolButton(int tool) const {
        return tool >= 0 && tool < kToolCount ? toolButtons[tool].get() : nullptr;
    }
    stage::Node* getGridItem(int n) const { return n >= 0 && n < kGridItems ? gridItems[n].get() : nullptr; }
    stage::Node* getWorkArea() const { return workArea.get(); }
    stage::Node* getDoneButton() const { return doneButton.get(); }
    stage::Node* getSmoothLayer(int k) const { return k >= 0 && k < kLayers ? smoothHair[k].get() : nullptr; }
    stage::Node* getArrivingLayer(int k) const { return k >= 0 && k < kLayers ? arrivingHair[k].get() : nullptr; }
    stage::Node* getStyleLayer() const { return combedHair.get(); }
    stage::Node* getDryLayer() const { return white.get(); }
    stage::Sprite* getHair() const { return hair.get(); }
    stage::Sprite* getPin() const { return pin.get(); }
    stage::Sprite* getDragSprite() const { return dragSprite.get(); }

protected:
    friend class SceneFactory;
    GamePlaySceneBackHairStyle();

    bool initSceneState() override;
    bool initSceneNodes() override;
    void startEntrySequence() override;
    bool sceneTouchBegan(stage::Touch* touch, stage::Event* event, const stage::Vec2& layerPoint) override;
    void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
    void onTouchEnded(stage::Touch* touch, stage::Event* event) override;
    void hideSceneControls() override { setSceneControlsVisible(false); }
    void showSceneControls() override { setSceneControlsVisible(true); }
    void onItemArrived(int category, const std::string& picture, stage::Sprite* target, int itemNumber) override;

private:
    static const SceneNodes& nodes();
    static bool isRubbingTool(int tool) { return tool == kBrush || tool == kComb || tool == kDryer; }

    void pickTool(stage::Touch* touch, int tool);
    void tapRollers();
    void openGrid(GridMode mode);
    void chooseGridItem(int n);
    void takeRollersOff();
    void turnToTheFront();
    void finish();
    // The stage of the tool in hand is done: its layer is full.
    void endStage(int tool);
    RubbingCounter& counterOf(int tool);
    bool inContact(int tool, const stage::Vec2& layerPoint) const;
    // The dryer's steam, at the nozzle of the drag picture.
    void placeSteam();
    void setSceneControlsVisible(bool visible);

    // --- nodes (declared in nodes()) ---
    stage::RefPtr<stage::Sprite> hair, pin;  // "mainGirl/center/body/head/hairB/…"
    stage::RefPtr<stage::Node> arrivingHair[kLayers], smoothHair[kLayers], combedHair;
    stage::RefPtr<stage::Node> curledHair[kLayers], rollers[kLayers];  // "cHair_", "curl_": the animations show them
    stage::RefPtr<stage::Node> white;
    stage::RefPtr<stage::Node> workArea;
    stage::RefPtr<stage::Node> toolButtons[kToolCount];
    stage::RefPtr<stage::Sprite> dragSprite;
    stage::RefPtr<stage::Node> grid;
    stage::RefPtr<stage::Sprite> gridItems[kGridItems];
    stage::RefPtr<stage::Node> doneButton;

    // --- state ---
    RubbingCounter brushRub, combRub, dryerRub;
    GridMode gridMode = kPinMode;
    bool rollersReady = false;
};
