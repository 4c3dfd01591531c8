#pragma once
// The end panel an activity shows when it is finished: it flies in with
// twelve stars, four falling hearts and a congratulation voice, then offers
// home (the selection, next activity marked), replay and next. It also holds
// the fixed order of the activities: runSceneNumber(n) starts activity n
// (its index + 1). Added by the activity to its own layer at z 20.

#include "base/Animations.h"
#include "base/Music.h"
#include "base/SceneFactory.h"
#include "stage/core/ref.h"
#include "stage/input/event_listener.h"
#include "stage/scene/node.h"
#include "stage/scene/sprite.h"
#include "stage/timeline/timeline.h"

namespace stage {
class Event;
class Layer;
class Menu;
class Touch;
}  // namespace stage

class LevelUp : public Animations, public Music {
public:
    static constexpr int kStarCount = 12;
    static constexpr int kHeartCount = 4;

    // `menu` and `layer` are not used; the caller adds the panel to its layer.
    static LevelUp* createLevelUp(stage::Menu* menu, stage::Layer* layer, int activityNumber);
    static LevelUp* create(stage::Menu* menu, stage::Layer* layer, int activityNumber);

    // The arrival: "inComingSE" (level end) or "inComingGE" (game end), the
    // stars at 0.3 s, the hearts at 0.66 s, the voice at 0.3 s; ready at 2.3 s.
    void showLevelEnd();
    void showGameEnd();

    stage::Sprite* getCaptureBtn() const { return panelCaptureButton.get(); }

    // Starts activity number n (index n − 1) and stores its index in "cLevel"
    // (crown making, index 9, stores 0). Number 11, after the last activity,
    // leads to the final photo scene with "cLevel" = 0.
    void runSceneNumber(int n);

    // Always false: the touch goes on to the activity below.
    bool onTouchBegan(stage::Touch* touch, stage::Event* event);

    int getActivityNumber() const { return activityNumber; }
    bool isReady() const { return ready; }
    stage::Node* getPanelNode() const { return panelNode.get(); }
    stage::Node* getHomeButton() const { return panelHomeButton.get(); }
    stage::Node* getNextButton() const { return panelNextButton.get(); }
    stage::Node* getReplayButton() const { return panelReplayButton.get(); }

protected:
    friend class SceneFactory;
    LevelUp() = default;
    ~LevelUp() override;
    using Animations::init;
    bool init(stage::Menu* menu, stage::Layer* layer, int activityNumber);

private:
    void arrive(const char* panelAnimation);
    // Every listener removed, "bg.mp3" after the first activity, then activity `number`.
    void leaveFor(int number);

    stage::RefPtr<stage::EventListenerTouchOneByOne> touchListener;
    int activityNumber = 0;
    bool ready = false;
    stage::RefPtr<stage::Node> panelNode;
    stage::RefPtr<stage::Timeline> panelTimeline;
    stage::RefPtr<stage::Node> stars[kStarCount];
    stage::RefPtr<stage::Timeline> starTimelines[kStarCount];
    stage::RefPtr<stage::Node> hearts[kHeartCount];
    stage::RefPtr<stage::Timeline> heartTimelines[kHeartCount];
    stage::RefPtr<stage::Node> panelHomeButton, panelNextButton, panelReplayButton;
    stage::RefPtr<stage::Sprite> panelCaptureButton;
};
