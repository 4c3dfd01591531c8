#pragma once
// Activity 3, the second spa room: a bar of four buttons leads the princess
// through combing (the comb dragged to her hair), a haircut, steaming and a
// shine; then the bar leaves, she goes, and the player tidies the room: three
// pieces of rubbish into the bin in any order, one tap on the broom, and the
// mop over both puddles until they are dry. The game-end panel follows.
//
// The buttons, the rubbish, the broom and the mop are the scene's ready
// targets (one button at a time; the three pieces at once); the comb,
// a piece or the mop in the hand is its held item. The puddles' dryness is
// the opacity of "water_0", written to both (RubbingCounter).

#include "base/AssetRequirements.h"
#include "base/SceneFactory.h"
#include "scenes/activities/ActivityScene.h"
#include "scenes/activities/kit/RubbingCounter.h"
#include "stage/core/ref.h"
#include "stage/math/geometry.h"
#include "stage/particles/particle_system.h"
#include "stage/scene/node.h"
#include "stage/scene/sprite.h"
#include "stage/timeline/timeline.h"

class GamePlaySceneSpa2 : public ActivityScene {
public:
    static constexpr int kButtons = 4;
    static constexpr int kRubbish = 3;
    // Target ids: the buttons 0 … 3, then the pieces of rubbish, the broom and the mop.
    enum Target {
        kComb = 0,
        kHaircut = 1,
        kSteaming = 2,
        kShine = 3,
        kFirstRubbish = 4,
        kBroom = kFirstRubbish + kRubbish,
        kMop,
    };
    // Where the mop rests.
    static constexpr float kMopRestX = 120, kMopRestY = 284;

    static GamePlaySceneSpa2* create() { return SceneFactory::createLayer<GamePlaySceneSpa2>(); }
    static stage::Scene* createScene() { return SceneFactory::createScene<GamePlaySceneSpa2>(); }
    // What the scene needs of the asset pack (its row names this).
    static AssetRequirements requirements();

    // The mop is rubbed over the first puddle.
    stage::Node* rubAreaFor(const stage::Node* target) const override;

    // --- for tests ---
    bool isStepReady(int i) const { return i >= 0 && i < kButtons && targets.isReady(i); }
    bool isCombInHand() const { return held.isHeld(kComb); }
    bool isRubbishStage() const { return rubbishStage; }
    bool isRubbishReady(int i) const { return validPiece(i) && targets.isReady(kFirstRubbish + i); }
    bool isRubbishHeld(int i) const { return validPiece(i) && held.isHeld(kFirstRubbish + i); }
    bool isRubbishDone(int i) const { return validPiece(i) && rubbishDone[i]; }
    bool isBroomReady() const { return targets.isReady(kBroom); }
    bool isMopReady() const { return targets.isReady(kMop); }
    bool isMopHeld() const { return held.isHeld(kMop); }
    int readyCount() const;
    stage::Node* getButton(int i) const { return i >= 0 && i < kButtons ? buttons[i].get() : nullptr; }
    stage::Node* getRubbish(int i) const { return validPiece(i) ? rubbish[i].get() : nullptr; }
    stage::Vec2 getRubbishHome(int i) const { return validPiece(i) ? rubbishHome[i] : stage::Vec2(); }
    stage::Node* getBin() const { return binCover.get(); }
    stage::Node* getBroom() const { return brush.get(); }
    stage::Node* getMop() const { return swap.get(); }
    stage::Node* getPuddle(int i) const { return i >= 0 && i < 2 ? water[i].get() : nullptr; }
    stage::Node* getHairArea() const { return touchLoc.get(); }
    stage::Sprite* getHeldImage() const { return dumy.get(); }
    stage::ParticleSystem* getSteam() const { return steam.get(); }
    stage::Node* getGreeting() const { return dPop.get(); }
    stage::Timeline* getBarTimeline() const { return toolPanelTimeline.get(); }
    stage::ParticleSystem* getHairGrow() const { return hairGrowParticle.get(); }

protected:
    friend class SceneFactory;
    GamePlaySceneSpa2();

    bool initSceneNodes() override;
    void startEntrySequence() override;
    bool sceneTouchBegan(stage::Touch* touch, stage::Event* event, const stage::Vec2& layerPoint) override;
    void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
    void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

private:
    static const SceneNodes& nodes();
    static bool validPiece(int i) { return i >= 0 && i < kRubbish; }

    // Button i used: no longer ready, still, back in its place.
    void useButton(int i);
    // Step end: the gate, the burst, a cheer, then button `next` ready.
    void endStep(int i, int next);
    void cheer();

    void pickUpComb(stage::Touch* touch);
    void combHair();
    void cutHair();
    void steamHair();
    void shineHair();
    void startTidying();

    void pickUpRubbish(stage::Touch* touch, int i);
    void binRubbish(int i);
    void afterBinned();
    void shakeRubbishLeft();
    void putRubbishBack(int i);

    void sweep();
    void pickUpMop(stage::Touch* touch);
    void mop(stage::Touch* touch);
    void finishMopping();
    void putMopBack();

    // --- scene state (cleared at creation); which target is ready and what is in the hand are `targets` and `held` ---
    bool rubbishStage = false;
    bool rubbishDone[kRubbish] = {};
    bool swept = false;  // the broom has been tapped
    stage::Vec2 rubbishHome[kRubbish];
    stage::Vec2 buttonHome[kButtons];
    RubbingCounter puddles;

    // --- nodes of "spa2.csb" (declared in nodes()) ---
    stage::RefPtr<stage::Node> touchLoc;
    stage::RefPtr<stage::Sprite> dumy;
    stage::RefPtr<stage::Node> buttons[kButtons];
    stage::RefPtr<stage::Node> rubbish[kRubbish];
    stage::RefPtr<stage::Node> binCover;
    stage::RefPtr<stage::Node> brush;
    stage::RefPtr<stage::Node> swap;  // the mop
    stage::RefPtr<stage::Node> water[2];
    stage::RefPtr<stage::ParticleSystem> steam;
    stage::RefPtr<stage::Node> dPop;
};
