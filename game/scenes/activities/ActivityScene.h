#pragma once
// The skeleton every activity scene is built on: shared controls (home, next,
// capture, sound button), the creation preamble, entering, the entry voice,
// the shared head of the touch-began handler, the photo step, the item
// flight, the reward sounds and the hand-off to the end panel. The item grid
// of the look activities is a piece of its own (kit/ItemGrid.h).
//
// An activity derives from ActivityScene, passes its row of the activity
// table (ActivityTable.h) and its node declaration (kit/SceneNodes.h) to the
// constructor and overrides the hooks below; `targets` (kit/ReadyTargets.h)
// and `held` (kit/HeldItem.h) carry what may be touched and what a finger
// holds, and nextTarget() follows from them:
//
//   class GamePlaySceneShoping : public ActivityScene {
//   public:
//       static GamePlaySceneShoping* create() { return SceneFactory::createLayer<GamePlaySceneShoping>(); }
//       static stage::Scene* createScene() { return SceneFactory::createScene<GamePlaySceneShoping>(); }
//       static AssetRequirements requirements();  // requirementsOf(row, &nodes()) plus animations and files
//   protected:
//       friend class SceneFactory;
//       GamePlaySceneShoping() : ActivityScene(*activity::activityInfo(1), &nodes()) {}
//       bool initSceneNodes() override;  // the declared nodes are in their members; targets.add(...)
//       void startEntrySequence() override;
//       bool sceneTouchBegan(stage::Touch*, stage::Event*, const stage::Vec2& layerPoint) override;
//       void onTouchMoved(stage::Touch*, stage::Event*) override;
//       void onTouchEnded(stage::Touch*, stage::Event*) override;
//   private:
//       static const SceneNodes& nodes();
//   };
//
// Node members are retained references (RefPtr): the scene makes most of them
// at creation and adds them to the layer only when it enters.

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/AssetRequirements.h"
#include "base/loadAd.h"
#include "scenes/activities/ActivityTable.h"
#include "scenes/activities/kit/HeldItem.h"
#include "scenes/activities/kit/ReadyTargets.h"
#include "scenes/activities/kit/SceneNodes.h"
#include "stage/core/ref.h"
#include "stage/math/geometry.h"
#include "stage/input/event_listener.h"
#include "stage/particles/particle_system.h"
#include "stage/scene/node.h"
#include "stage/scene/sprite.h"
#include "stage/timeline/timeline.h"

namespace stage {
class Event;
class Touch;
}  // namespace stage

class LevelUp;
class exitMenu;

class ActivityScene : public loadAd {
public:
    // The photo file in the writable folder; every photo replaces the last.
    static constexpr const char* kPhotoFile = "GalleryImageName.png";

    // --- touch hooks (the listener calls these) ---
    // The shared head: the gate, `busy`, then home, next and capture against
    // the touch in the layer's space; false when one of them took the touch.
    // Otherwise the scene's own sceneTouchBegan decides.
    virtual bool onTouchBegan(stage::Touch* touch, stage::Event* event);
    virtual void onTouchMoved(stage::Touch* touch, stage::Event* event) {}
    virtual void onTouchEnded(stage::Touch* touch, stage::Event* event) {}
    virtual void onTouchCancelled(stage::Touch* touch, stage::Event* event) { onTouchEnded(touch, event); }
    virtual void onAcceleration(stage::Acceleration* acceleration, stage::Event* event) {}

    // --- photo step ---
    // Closes the gate, hides the controls, unsqueezes the layer, empties the
    // texture cache and captures the screen into "GalleryImageName.png".
    void takePhoto();
    // Completion of the capture: restore after 0.2 s on failure; on success
    // "snap", the new photo in `photoPicture`, restore after 3.5 s.
    void onScreenShot(bool succeeded, const std::string& file);

    // --- item flight: `picture` flies from `source` to `target`; on arrival
    // the reward sounds play, `target` shows `picture` and onItemArrived runs.
    void updateTexture(int category, const std::string& picture, stage::Node* source, stage::Sprite* target,
                       int itemNumber);

    // --- reward sounds (through gameRandom) ---
    void playExpressionSound();  // "nEx_" + 0 … 5 + ".mp3"
    void playSuccessSound();     // "sounds/success_" + 0 … 2 + ".mp3"
    void playRewardSounds();     // expression, then success
    // Success, tune ("sounds/mu_" + 0 … 7 + ".mp3") and "treatment_board.mp3".
    void playTuneSounds();

    // --- hand-off to the end panel (activities with one) ---
    // Creates the panel (index + 1) at z 20, takes the controls out of play as
    // the table says, plays the success sound and shows the panel's arrival.
    void handOffToEndPanel();
    LevelUp* getEndPanel() const { return endPanel.get(); }

    // --- the skeleton's nodes, for tests (null where the files lack them) ---
    stage::Sprite* getNextButton() const { return nextButton.get(); }
    stage::Sprite* getHomeButton() const { return homeButton.get(); }
    stage::Sprite* getCaptureButton() const { return captureButton.get(); }
    stage::Timeline* getRootTimeline() const { return rootTimeline.get(); }
    stage::Timeline* getPrincessTimeline() const { return princessTimeline.get(); }
    stage::Timeline* getPrincessTimelineB() const { return princessTimelineB.get(); }
    stage::Timeline* getToolPanelTimeline() const { return toolPanelTimeline.get(); }
    stage::Timeline* getHintTimeline() const { return hintTimeline.get(); }
    stage::ParticleSystem* getMoveParticle() const { return moveParticle.get(); }

    // The scene's burst particle: dressSparkle in make-up and dress-up, endScene elsewhere.
    stage::ParticleSystem* burstParticle() const;
    // The particle members with their flags and files.
    struct ParticleSlot {
        activity::Particle flag;
        const char* file;
        stage::RefPtr<stage::ParticleSystem> ActivityScene::*member;
    };
    static std::span<const ParticleSlot> particleSlots() { return kParticleSlots; }

    // A sequence that must not be interrupted runs: the shared head refuses every touch.
    bool isBusy() const { return busy; }

    // --- what a player would touch now (the autoplayer and tests read this) ---
    // The node whose touch the scene waits for (the touch gate may still be
    // closed); null while none can act: a sequence runs or the activity is done.
    // By default the first ready target (`targets`) that no finger holds.
    virtual stage::Node* nextTarget() const;
    // Where `target` is dragged to; null when it is tapped. By default the
    // drop its ready target names.
    virtual stage::Node* dropTargetFor(const stage::Node* target) const;
    // Where `target`, once dragged there, is rubbed to and fro; null when it is not rubbed.
    virtual stage::Node* rubAreaFor(const stage::Node* target) const { return nullptr; }

    // The touch in design space and in this layer's space.
    stage::Vec2 touchInDesign(stage::Touch* touch) const;
    stage::Vec2 touchInLayer(stage::Touch* touch) const;

    // What the skeleton and the declared nodes ask of the asset pack for the
    // activity of `row`: its scene file with the princess, tool panel, hint and
    // `nodes` paths, the princess's and the tool panel's files. The scene adds
    // its animations and files.
    static AssetRequirements requirementsOf(const activity::ActivityInfo& row, const SceneNodes* nodes);

protected:
    friend class HeldItem;
    friend class ItemGrid;
    friend class ReadyTargets;

    // `nodes` (the scene's declaration, static) are found at creation, before initSceneNodes.
    explicit ActivityScene(const activity::ActivityInfo& info, const SceneNodes* nodes = nullptr);
    ~ActivityScene() override;

    // The creation step: the shared controls, particles and nodes; the hooks below fill in the scene's part.
    bool init() override;
    // Entering (positions, particles, timelines) and the entry-finished step.
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    // The fade out has started: every action and scheduled function below the layer stops.
    void onExitTransitionDidStart() override;

    // --- hooks ---
    // At creation, before the particles and nodes are made: the scene's own
    // state; false fails the creation.
    virtual bool initSceneState() { return true; }
    // At creation, last, once the declared nodes are found: the rest of the
    // scene's own nodes and state; false fails the creation.
    virtual bool initSceneNodes() { return true; }
    // When entering, after the shared timelines: the scene's own attachments.
    virtual void attachSceneTimelines() {}
    // Entry finished, after the entry voice: "blinking" loops on
    // `princessTimelineB` (or the only princess timeline); hair colouring and
    // crown making play others.
    virtual void startPrincessAnimations();
    // Entry finished, last: the scene's entry sequence.
    virtual void startEntrySequence() {}
    // The scene's own touch tests, after the shared head; `layerPoint` is the
    // touch in this layer's space. True claims the touch.
    virtual bool sceneTouchBegan(stage::Touch* touch, stage::Event* event, const stage::Vec2& layerPoint) {
        return false;
    }
    // The scene's own controls around a photo (tool panel, grid, done button).
    virtual void hideSceneControls() {}
    virtual void showSceneControls() {}
    // The photo's restore step: gate, burst, controls, banner squeeze, sound
    // button. Crown making leaves for the final photo scene instead.
    virtual void restoreAfterPhoto();
    // The item flight's arrival, after the sounds and the target's new picture
    // and before the flying sprite goes.
    virtual void onItemArrived(int category, const std::string& picture, stage::Sprite* target, int itemNumber) {}

    // --- helpers for activities ---
    // The node at `path` below `rootNode` ("a/b": child "b" of child "a"), as
    // T; null, with a log line, when it is missing or of another kind.
    template <class T = stage::Node> T* findSceneNode(const std::string& path) const {
        stage::Node* node = findSceneNodeAt(path);
        T* typed = dynamic_cast<T*>(node);
        if (node && !typed) logUnfitNode(path);
        return typed;
    }
    // One step of a staged sequence: wait `delay` seconds, then `run`.
    struct Step {
        float delay;
        std::function<void()> run;
    };
    // Runs the steps one after another on the layer, so their delays add up exactly.
    void runStage(const std::vector<Step>& steps);
    // The spa rooms' arrival: 2 s in, `greeting` pops up ("jump_0.mp3"), shows
    // for 2 s and pops away ("jump_1.mp3"); then the tool bar comes in
    // ("whooshOut.mp3", "inComing") and target `first` becomes ready.
    void greetThenBringBar(stage::Node* greeting, int first);
    // Null-safe: a timeline or particle system the files did not give does nothing.
    static void play(const stage::RefPtr<stage::Timeline>& timeline, const char* animation, bool loop = false);
    static void burst(const stage::RefPtr<stage::ParticleSystem>& particle);
    // A point of this layer's space in the space of `node`'s parent.
    stage::Vec2 inParentSpace(const stage::Node* node, const stage::Vec2& layerPoint) const;
    // Bounding-box test of `node` against a point of this layer's space.
    bool hitInLayer(stage::Node* node, const stage::Vec2& layerPoint) const;
    // The leaving clean-up: every listener removed, the layer's actions and
    // all effects stopped, "sounds/selection.mp3".
    void leaveScene();
    // The clean-up, then the selection scene.
    void goHome();
    // The clean-up, "cLevel" = the next index, then that activity (an activity
    // not built yet is logged and the scene stays).
    void goNext();
    void setControlsVisible(bool visible);

    const activity::ActivityInfo info;  // a copy of the row (its names are string literals)

    // --- members every activity has ---
    stage::RefPtr<stage::EventListenerTouchOneByOne> touchListener;
    stage::RefPtr<stage::Node> rootNode;
    stage::RefPtr<stage::Timeline> rootTimeline, rootTimelineB;
    stage::RefPtr<stage::Sprite> homeButton, nextButton;
    stage::RefPtr<stage::Node> princessNode;
    stage::RefPtr<stage::Timeline> princessTimeline, princessTimelineB;  // B is null in make-up
    bool busy = false;

    // --- shared behaviours ---
    ReadyTargets targets{*this};  // which targets may be used now; the ready one shakes
    HeldItem held{*this};         // the item a finger carries
    // The accepted target the touch is on, other than the held one; -1 when none.
    int touchedTarget(stage::Touch* touch) const { return targets.touched(touch, held.item()); }

    // --- optional members (null where the scene has none) ---
    stage::RefPtr<stage::Node> toolPanel;
    stage::RefPtr<stage::Timeline> toolPanelTimeline;
    stage::RefPtr<stage::Sprite> captureButton;
    stage::RefPtr<stage::Node> photoFrame;
    stage::RefPtr<stage::Sprite> photoPicture;
    stage::RefPtr<stage::Timeline> photoFrameTimeline;
    stage::RefPtr<stage::Node> hintNode;
    stage::RefPtr<stage::Timeline> hintTimeline;
    stage::RefPtr<exitMenu> exitDialog;  // the back key's dialog, made when the scene enters

    stage::RefPtr<stage::ParticleSystem> clickParticle, littleExpParticle, moveParticle, endSceneParticle,
        scenEndMiniParticle, steamBlowerParticle, dressSparkleParticle, hairGrowParticle;

private:
    static const ParticleSlot kParticleSlots[8];

    stage::Node* findSceneNodeAt(const std::string& path) const;
    void logUnfitNode(const std::string& path) const;
    // The declared nodes into their members; false when a needed one is missing or unfit.
    bool findDeclaredNodes();
    void placeButton(stage::Sprite* button, const activity::ButtonPlace& place);
    stage::Node* control(activity::Control which) const;
    void showPhoto(const std::string& fullPath);

    const SceneNodes* declaredNodes;
    stage::RefPtr<LevelUp> endPanel;
    stage::Size photoPictureSize;  // the drawn size of "pic" in the file, kept for each new photo
    bool entered = false;
};
