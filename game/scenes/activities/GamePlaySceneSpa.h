#pragma once
// Activity 2, the spa: eleven treatment steps in a fixed order, one button of
// the bar ("spaBtn") each, only the current one ready and shaking. Five are
// tools the player holds: the tweezers pull three leaves out of the hair (any
// order), the hair mask and the face mask are rubbed on, and the two towels
// rub the water away. The other six start a timed treatment with one tap:
// comb, oil, waiting, shower, shower, spray. The end panel follows the spray.
//
// The buttons are the scene's ready targets (ids = button numbers), a tool
// in the hand its held item, shown by "dumy" in the button's place. Rubbing
// progress is the opacity of an overlay on the princess (RubbingCounter); a
// tool put down returns to its button with "wrong_tap1.mp3" and keeps what
// was rubbed. An animated tool carries the move trail with it
// (particleMover0 … 3, every 0.01 s).

#include <string>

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

class GamePlaySceneSpa : public ActivityScene {
public:
    static constexpr int kSteps = 11;
    static constexpr int kLeaves = 3;
    static constexpr int kSmells = 3;
    // The steps by button.
    enum Step {
        kTweezers = 0,
        kComb = 1,
        kOil = 2,
        kWaiting = 3,
        kHairMask = 4,
        kShower = 5,
        kTowel = 6,
        kFaceMask = 7,
        kSecondShower = 8,
        kSecondTowel = 9,
        kSpray = 10,
    };

    static GamePlaySceneSpa* create() { return SceneFactory::createLayer<GamePlaySceneSpa>(); }
    static stage::Scene* createScene() { return SceneFactory::createScene<GamePlaySceneSpa>(); }
    // What the scene needs of the asset pack (its row names this).
    static AssetRequirements requirements();

    // Where the tweezers pull leaf i, in the scene file's root space.
    static stage::Vec2 tweezerPosition(int leaf);
    // Whether button i is one of the five tools held in the hand.
    static bool isHandTool(int i);
    static bool isRubbingTool(int i);

    // The moving trail rides on the animated tool: "comb", "dBtn", "shower", "spray".
    void particleMover0(float);
    void particleMover1(float);
    void particleMover2(float);
    void particleMover3(float);

    // The tweezers go to the first leaf left, a rubbing tool into the rub area.
    stage::Node* dropTargetFor(const stage::Node* target) const override;
    stage::Node* rubAreaFor(const stage::Node* target) const override;

    // --- for tests ---
    int readyStep() const { return targets.firstReady(); }  // the one ready button; -1 when none
    bool isStepReady(int i) const { return targets.isReady(i); }
    bool isToolInHand(int i) const { return held.isHeld(i); }
    bool isLeafDone(int i) const { return i >= 0 && i < kLeaves && leafDone[i]; }
    stage::Node* getButton(int i) const { return valid(i) ? buttons[i].get() : nullptr; }
    stage::Node* getLeaf(int i) const { return i >= 0 && i < kLeaves ? leaves[i].get() : nullptr; }
    stage::Node* getLeafTarget(int i) const { return i >= 0 && i < kLeaves ? leafTargets[i].get() : nullptr; }
    stage::ParticleSystem* getLeafSparkle(int i) const {
        return i >= 0 && i < kLeaves ? leafSparkles[i].get() : nullptr;
    }
    stage::Node* getSmell(int i) const { return i >= 0 && i < kSmells ? smells[i].get() : nullptr; }
    stage::Node* getRubArea() const { return touchLoc.get(); }
    stage::Sprite* getHeldImage() const { return dumy.get(); }
    stage::Node* getTweezer() const { return tweezer.get(); }
    stage::Node* getCurtain() const { return curtain.get(); }
    stage::Node* getUntidyHair() const { return untidyHair.get(); }
    stage::Sprite* getHairOverlay(int i) const { return i >= 0 && i < 2 ? oilHair[i].get() : nullptr; }
    stage::Node* getShine() const { return shine.get(); }
    stage::Node* getDrops() const { return drops.get(); }
    stage::Node* getFaceMask() const { return faceMask.get(); }
    stage::ParticleSystem* getMist() const { return mist.get(); }
    stage::Node* getGreeting() const { return dPop.get(); }
    stage::Node* getAnimatedTool(int k) const { return k >= 0 && k < 4 ? animatedTools[k].get() : nullptr; }
    stage::Node* getHint() const { return hintNode.get(); }
    stage::Timeline* getBarTimeline() const { return toolPanelTimeline.get(); }
    stage::Timeline* getTweezerTimeline() const { return tweezerTimeline.get(); }
    stage::ParticleSystem* getBurst() const { return endSceneParticle.get(); }

protected:
    friend class SceneFactory;
    GamePlaySceneSpa();

    bool initSceneNodes() override;
    void attachSceneTimelines() override;
    void startEntrySequence() override;
    bool sceneTouchBegan(stage::Touch* touch, stage::Event* event, const stage::Vec2& layerPoint) override;
    void onTouchMoved(stage::Touch* touch, stage::Event* event) override;
    void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

private:
    static const SceneNodes& nodes();
    static bool valid(int i) { return i >= 0 && i < kSteps; }

    // Button i has been used: it stops shaking, back in its place.
    void useButton(int i);
    // Step end of a tap-started step: the gate, the button, the burst, the
    // thanks, her smile; then `next` becomes ready (none when -1).
    void endStep(int i, int next);

    void pickUp(stage::Touch* touch, int i);
    void dragTweezers();
    void takeLeaf(int leaf);
    void rub(const stage::Vec2& layerPoint);
    void finishRubbing(int i);
    void putDown();

    void startTapStep(int i);
    void combHair();
    void oilTheHair();
    void waitForOil();
    void shower(int i);
    void sprayShine();

    void follow(stage::Node* tool, void (GamePlaySceneSpa::*mover)(float), const char* key, bool resetNow);
    void unfollow(const char* key);
    void moveParticleTo(const stage::Node* node);
    void showHint(bool rest);

    // --- scene state (cleared at creation); which button is ready and which tool is in the hand are `targets` and `held` ---
    bool leafDone[kLeaves] = {};
    stage::Vec2 buttonHome[kSteps];
    RubbingCounter hairMask, faceMaskCounter, towel;

    // --- nodes of "spa.csb" (declared in nodes()) ---
    stage::RefPtr<stage::Node> touchLoc;
    stage::RefPtr<stage::Sprite> dumy;
    stage::RefPtr<stage::Node> buttons[kSteps];
    stage::RefPtr<stage::Node> tweezer;
    stage::RefPtr<stage::Timeline> tweezerTimeline;
    stage::RefPtr<stage::Node> curtain;
    stage::RefPtr<stage::Node> leaves[kLeaves];
    stage::RefPtr<stage::Node> leafTargets[kLeaves];
    stage::RefPtr<stage::ParticleSystem> leafSparkles[kLeaves];
    stage::RefPtr<stage::Node> smells[kSmells];
    stage::RefPtr<stage::Timeline> smellTimelines[kSmells];
    stage::RefPtr<stage::Node> untidyHair;
    stage::RefPtr<stage::Sprite> oilHair[2];  // under "hairB" and under "Bone_24"
    stage::RefPtr<stage::Node> shine;
    stage::RefPtr<stage::Node> drops;
    stage::RefPtr<stage::Node> faceMask;
    stage::RefPtr<stage::ParticleSystem> mist;
    stage::RefPtr<stage::Node> dPop;
    stage::RefPtr<stage::Node> animatedTools[4];  // "comb", "dBtn", "shower", "spray"
};
