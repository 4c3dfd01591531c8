#pragma once
// Activity 9, crown making, the last of the game. The friend's message pops
// up, then the dented crown and a bar of seven buttons come in. The tools go
// in a fixed order: the hammer mends the dents, the drill makes the holes,
// the duster is rubbed over the crown until it shines (185 moves; a lift
// keeps the shine). Then the stone frame opens: a colour and a pattern are
// chosen for the preview ("cColor", "cPattren"), and its done button sets a
// stone of that colour in the crown. Three grids decorate the crown's body,
// band and tips as often as wished; the done button, shown after the first
// decoration, ends the play with the friend's closing message and the
// game-end panel, whose capture button takes the final photo and leads to
// the photo scene. The next button stays at scale 0 throughout.
//
// Readiness of the bar buttons is `targets` (ids are the button numbers): the
// hammer, drill, duster and stone one after another, then the stone and the
// three decorations together. The tool in hand is `held`.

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

class GamePlaySceneCrownMaking : public ActivityScene {
public:
    // Bar buttons "crownMakeBtn/gridL/btn_" 0 … 6.
    enum BarButton { kHammer = 0, kDrill = 1, kDuster = 2, kStone = 3, kBodyStyle = 4, kBandJewels = 5, kTips = 6 };
    static constexpr int kBarButtons = 7;
    static constexpr int kTools = 3;
    static constexpr int kCells = 6;        // "gridH/d_" 0 … 5
    static constexpr int kCrownLayers = 4;  // "crown/item_" 0 … 3: body, band, tips, stone
    // What the grid cells hold: colours, patterns, or the decorations of button 4, 5 or 6.
    enum GridMode { kColours = 0, kPatterns = 1 };
    // The polish is done once the shine reaches 185; it then stays at 190.
    static constexpr int kShineDone = 185;
    static constexpr int kShine = 190;

    static GamePlaySceneCrownMaking* create() { return SceneFactory::createLayer<GamePlaySceneCrownMaking>(); }
    static stage::Scene* createScene() { return SceneFactory::createScene<GamePlaySceneCrownMaking>(); }
    static AssetRequirements requirements();

    // Pictures.
    static std::string cellPicture(int mode, int k);                  // a colour, pattern or decoration thumbnail
    static std::string stonePreviewPicture(int colour, int pattern);  // "crownMake/texture/c_" c "/" p ".png"
    static std::string decorationPicture(int button, int k);          // "crownMake/cr_" b "/" k ".png"
    static std::string crownStonePicture(int colour);                 // "crownMake/stone/" c ".png"

    // The friend's message 4 (the opening) or 5 (the closing) in the pop-up.
    void showFriendMessage(int n);

    // --- for tests and the autoplayer ---
    bool isStepReady(int button) const { return targets.isReady(button); }
    bool isToolHeld(int tool) const { return held.isHeld(tool); }
    int getGridMode() const { return gridMode; }
    stage::Node* getBarButton(int b) const { return b >= 0 && b < kBarButtons ? barButtons[b].get() : nullptr; }
    stage::Node* getTool(int tool) const { return tool >= 0 && tool < kTools ? tools[tool].get() : nullptr; }
    stage::Node* getWorkArea() const { return workArea.get(); }
    stage::Sprite* getCrownLayer(int i) const { return i >= 0 && i < kCrownLayers ? crownLayers[i].get() : nullptr; }
    stage::Sprite* getNecklaceStone() const { return necklaceStone.get(); }
    stage::Node* getFrame() const { return frame.get(); }
    stage::Node* getFrameTab(int b) const { return b == 0 || b == 1 ? frameTabs[b].get() : nullptr; }
    stage::Sprite* getPreviewStone() const { return previewStone.get(); }
    stage::Node* getFrameDone() const { return frameDone.get(); }
    stage::Sprite* getCell(int k) const { return k >= 0 && k < kCells ? cells[k].get() : nullptr; }
    stage::Node* getDoneButton() const { return doneButton.get(); }
    stage::Sprite* getPop() const { return pop.get(); }

protected:
    friend class SceneFactory;
    GamePlaySceneCrownMaking();

    bool initSceneNodes() override;
    void attachSceneTimelines() override;
    void startPrincessAnimations() override;
    void startEntrySequence() override;
    bool sceneTouchBegan(stage::Touch* touch, stage::Event* event, const stage::Vec2& layerPoint) override;
    void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
    void onTouchEnded(stage::Touch* touch, stage::Event* event) override;
    void hideSceneControls() override;
    void showSceneControls() override;
    // Crown making leaves for the final photo instead of restoring its controls.
    void restoreAfterPhoto() override;
    void onItemArrived(int category, const std::string& picture, stage::Sprite* target, int itemNumber) override;

private:
    static const SceneNodes& nodes();

    bool barButtonTouched(int b, const stage::Vec2& layerPoint) const;
    void pickUpTool(stage::Touch* touch, int tool);
    void hammerDone();
    void drillDone();
    void dusterDone();
    // A tool used on the crown: the gate closes, the hint rests, the root plays `animation`.
    void startToolStage(int tool, const char* animation);
    // The stage of `tool` is over: the gate opens, its button is back, the next one is ready.
    void endToolStage(int tool, int next);
    void openStoneFrame();
    void openStoneGrid(int mode);
    void openDecorations(int button);
    void fillCells(int mode);
    void chooseCell(int k);
    void confirmStone();
    void finish();
    void gameEnd();
    // "cColor" or "cPattren", 0 when never written or out of range.
    static int storedChoice(const char* key);

    // --- nodes of "crownMaking.csb" (declared in nodes()) ---
    stage::RefPtr<stage::Node> barButtons[kBarButtons];
    stage::RefPtr<stage::Node> workArea;
    stage::RefPtr<stage::Node> tools[kTools];  // "hammer", "drill", "duster"
    stage::RefPtr<stage::Sprite> crownLayers[kCrownLayers];
    stage::RefPtr<stage::Sprite> necklaceStone;  // "stone_0"
    stage::RefPtr<stage::Node> frame;
    stage::RefPtr<stage::Node> frameTabs[2];
    stage::RefPtr<stage::Sprite> previewStone;
    stage::RefPtr<stage::Node> frameDone;
    stage::RefPtr<stage::Sprite> cells[kCells];
    stage::RefPtr<stage::Node> doneButton;
    stage::RefPtr<stage::Node> popUp;
    stage::RefPtr<stage::Sprite> pop;
    stage::RefPtr<stage::Node> friendNode;
    stage::RefPtr<stage::Timeline> popUpTimeline;

    // --- state (all cleared at creation) ---
    stage::Vec2 barButtonHome[kBarButtons];
    int gridMode = kColours;
    RubbingCounter shine;
};
