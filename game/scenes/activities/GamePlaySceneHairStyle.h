#pragma once
// Activity 4, hair styling: free play with four tools dragged from the tray
// onto the princess's front hair. Each side is a cut part and three hair
// pieces; the scissors cut a side short, the comb grows it back, the
// straightener straightens one piece, the roller curls one. There is no end:
// next leads straight to back hair styling, and nothing is stored.
//
// Rules the tools follow: cutting and combing act while the finger moves
// over a side's cut area, only while none of that side's pieces is styled
// (styling closes them for the visit); a side is cut once until it is grown
// back. The straightener and the roller act where they are let go, each once
// per piece; while they are dragged the piece they would style is dimmed. A
// tool that has no effect goes back to the tray with "wrong_tap1.mp3".

#include <array>

#include "base/AssetRequirements.h"
#include "base/SceneFactory.h"
#include "scenes/activities/ActivityScene.h"
#include "stage/core/ref.h"
#include "stage/math/geometry.h"
#include "stage/scene/node.h"
#include "stage/scene/sprite.h"
#include "stage/timeline/timeline.h"

class GamePlaySceneHairStyle : public ActivityScene {
public:
    enum Tool { kScissors = 0, kComb = 1, kStraightener = 2, kRoller = 3 };
    static constexpr int kToolCount = 4;
    static constexpr int kPieceCount = 6;  // 0 … 2 on the left, 3 … 5 on the right
    static constexpr int kPiecesPerSide = 3;
    static constexpr int kAreaCount = 8;  // 0, 1: cut areas; 2 + p: piece p

    static GamePlaySceneHairStyle* create() { return SceneFactory::createLayer<GamePlaySceneHairStyle>(); }
    static stage::Scene* createScene() { return SceneFactory::createScene<GamePlaySceneHairStyle>(); }
    static AssetRequirements requirements();

    // --- for tests and the autoplayer's checks ---
    bool isCut(bool left) const { return left ? leftCut : rightCut; }
    bool isStraightened(int piece) const { return validPiece(piece) && straightDone[piece]; }
    bool isCurled(int piece) const { return validPiece(piece) && curlDone[piece]; }
    bool isInHand(int tool) const { return validTool(tool) && held.isHeld(tool); }
    stage::Sprite* getPiece(int piece) const { return validPiece(piece) ? pieces[piece].get() : nullptr; }
    stage::Sprite* getCutPart(bool left) const { return (left ? cutPartLeft : cutPartRight).get(); }
    stage::Node* getArea(int area) const { return area >= 0 && area < kAreaCount ? areas[area].get() : nullptr; }
    stage::Node* getToolButton(int tool) const { return validTool(tool) ? toolButtons[tool].get() : nullptr; }
    stage::Sprite* getDragSprite() const { return dragSprite.get(); }

    // The positions a restyled piece moves to, in the space of "backHairB".
    static stage::Vec2 straightPosition(int piece);
    static stage::Vec2 curlPosition(int piece);

protected:
    friend class SceneFactory;
    GamePlaySceneHairStyle();

    void startEntrySequence() override;
    bool sceneTouchBegan(stage::Touch* touch, stage::Event* event, const stage::Vec2& layerPoint) override;
    void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
    void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

private:
    static const SceneNodes& nodes();
    static bool validPiece(int p) { return p >= 0 && p < kPieceCount; }
    static bool validTool(int t) { return t >= 0 && t < kToolCount; }

    void pickTool(stage::Touch* touch, int tool);
    // The tool has had its effect: it leaves the hand, its picture goes, the trail stops.
    void dropTool();
    // Whether scissors or comb may act on a side now.
    bool sideOpen(bool left) const;
    void cutSide(bool left);
    void growSide(bool left);
    // The piece of a side whose area holds `point` and that `tool` has not styled yet; -1 when none.
    int pieceUnder(bool left, int tool, const stage::Vec2& point) const;
    void dimUnder(int tool, const stage::Vec2& point);
    void releaseStyler(int tool, const stage::Vec2& point);
    void restyle(int tool, int piece);
    bool styled(int tool, int piece) const { return tool == kStraightener ? straightDone[piece] : curlDone[piece]; }

    // --- nodes (declared in nodes()) ---
    stage::RefPtr<stage::Node> backHair;  // "backHairB", the pieces' parent
    stage::RefPtr<stage::Sprite> cutPartLeft, cutPartRight;
    stage::RefPtr<stage::Sprite> pieces[kPieceCount];
    stage::RefPtr<stage::Node> toolButtons[kToolCount];
    stage::RefPtr<stage::Sprite> dragSprite;  // "dumy"
    stage::RefPtr<stage::Node> areas[kAreaCount];

    // --- state (all clear at creation); the tool in hand is `held`'s item ---
    bool leftCut = false, rightCut = false;
    bool straightDone[kPieceCount] = {};
    bool curlDone[kPieceCount] = {};
};
