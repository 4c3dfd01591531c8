#pragma once
// Activity 0, the hair wish story, told in fixed stages: a friend arrives
// with a cake, the cake is cut and eaten, the friend's messages pop up, then
// three panels open from the button bar in turn: the card (pen, then
// scissors), the computer (three wished hairstyles) and the purse (three bank
// notes dragged into it). The friend's closing message leads to the end panel.
//
// Exactly one target is ready at a time (`targets`, numbered as Target
// below); every stage started by a touch closes the touch gate and its last
// step opens it again. Stages are action sequences on the layer, so their
// delays are exact.

#include <vector>

#include "base/AssetRequirements.h"
#include "base/SceneFactory.h"
#include "scenes/activities/ActivityScene.h"
#include "stage/core/ref.h"
#include "stage/math/geometry.h"
#include "stage/scene/node.h"
#include "stage/scene/sprite.h"
#include "stage/timeline/timeline.h"

class GamePlaySceneHairWish : public ActivityScene {
public:
    static GamePlaySceneHairWish* create() { return SceneFactory::createLayer<GamePlaySceneHairWish>(); }
    static stage::Scene* createScene() { return SceneFactory::createScene<GamePlaySceneHairWish>(); }
    // What the scene needs of the asset pack (its row names this).
    static AssetRequirements requirements();

    static constexpr int kMenuButtons = 3;  // card, computer, purse
    static constexpr int kNotes = 3;
    static constexpr int kPictures = 3;  // "hairWish/0.png" … "hairWish/2.png"

    // The friend's message n in the pop-up, with its text-tracing particle.
    // 0, 1 and 3 are part of the story; 2 is prepared but never scheduled.
    void showFriendMessage(int n);

protected:
    friend class SceneFactory;
    GamePlaySceneHairWish();

    bool initSceneNodes() override;
    void attachSceneTimelines() override;
    void startEntrySequence() override;
    bool sceneTouchBegan(stage::Touch* touch, stage::Event* event, const stage::Vec2& layerPoint) override;
    void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
    void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

private:
    // The story's targets, in story order; notes are dragged onto "bottom" of the purse.
    enum Target : int { kCake, kEat, kCardMenu, kPen, kScissors, kComputerMenu, kComputer, kPurseMenu, kNote };
    // Menu button i opens panel i.
    static constexpr Target kMenuTargets[kMenuButtons] = {kCardMenu, kComputerMenu, kPurseMenu};

    static const SceneNodes& nodes();

    // The stages, in story order.
    void cutCake();
    void eatCake();
    void openPanel(int i);
    void usePen();
    void useScissors();
    void showComputerPicture();
    void pickUpNote(int k, stage::Touch* touch);
    void receiveNote(int k, const stage::Vec2& layerPoint);
    std::vector<Step> closingSteps();

    void startFriendBreathing();

    // --- nodes of "hairWish.csb" (declared in nodes()) ---
    stage::RefPtr<stage::Node> friendNode, friendBlink, touchLoc;
    stage::RefPtr<stage::Node> menuButtons[kMenuButtons];
    stage::RefPtr<stage::Node> panels[kMenuButtons];  // card, computer, purse
    stage::RefPtr<stage::Timeline> panelTimelines[kMenuButtons];
    stage::RefPtr<stage::Node> cardButtons[2];  // pen, scissors
    stage::RefPtr<stage::Node> scissor;
    stage::RefPtr<stage::Timeline> scissorTimeline;
    stage::RefPtr<stage::Node> computerButton;
    stage::RefPtr<stage::Sprite> computerScreen;
    stage::RefPtr<stage::Node> notes[kNotes];
    stage::RefPtr<stage::Node> bottom;
    stage::RefPtr<stage::Sprite> price, fall;
    stage::RefPtr<stage::Node> popUp;
    stage::RefPtr<stage::Timeline> popUpTimeline;
    stage::RefPtr<stage::Sprite> pop;

    // --- scene state (all cleared at creation) ---
    int pictureCount = 0;
    stage::Vec2 noteHome[kNotes];
};
