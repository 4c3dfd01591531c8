/*
 * Declares a layer that owns its nodes and timelines through RefPtr and hands them out as plain
 * pointers. The members are filled in init(), placed in onEnter() and animated from there on,
 * while touches enter through onTouchBegan() and go on to openStorePage() or startPlay().
 */
#pragma once
// The title screen: the princess blinks, the title, play and more-fun buttons
// fly in, music and a welcome voice start. Play leads to the activity
// selection, more-fun opens the store's page of the maker's apps, a tap on
// the title replays its animation.

#include "base/SceneFactory.h"
#include "base/loadAd.h"
#include "host/mainAd.h"
#include "stage/core/ref.h"
#include "stage/input/event_listener.h"
#include "stage/particles/particle_system.h"
#include "stage/scene/layer.h"
#include "stage/scene/node.h"
#include "stage/scene/sprite.h"
#include "stage/timeline/timeline.h"

namespace stage {
class Event;
class Touch;
}  // namespace stage

class MainMenu : public loadAd {
public:
    static MainMenu* create() { return SceneFactory::createLayer<MainMenu>(); }
    static stage::Scene* createScene() { return SceneFactory::createScene<MainMenu>(); }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    bool onTouchBegan(stage::Touch* touch, stage::Event* event);
    // Empty, as are the handlers below: a tap is settled entirely in onTouchBegan(), and
    // acceleration is listened to without any effect.
    void onTouchMoved(stage::Touch*, stage::Event*) {}
    void onTouchEnded(stage::Touch*, stage::Event*) {}
    void onTouchCancelled(stage::Touch*, stage::Event*) {}
    void onAcceleration(stage::Acceleration*, stage::Event*) {}

    bool isBusy() const { return busy; }
    bool isTitleReady() const { return titleReady; }
    // This and the getters below lend a pointer without passing ownership. The result is null when
    // the scene file or the named node could not be loaded, so callers have to check it.
    stage::Node* getPlayButton() const { return playButton.get(); }
    stage::Node* getMoreFunButton() const { return moreFunButton.get(); }
    stage::Node* getTitleNode() const { return titleNode.get(); }
    stage::Timeline* getPlayTimeline() const { return playTimeline.get(); }
    stage::Timeline* getMoreFunTimeline() const { return moreFunTimeline.get(); }
    stage::Timeline* getTitleTimeline() const { return titleTimeline.get(); }
    stage::Timeline* getPrincessTimeline() const { return princessTimeline.get(); }
    stage::Timeline* getPrincessTimelineB() const { return princessTimelineB.get(); }
    stage::ParticleSystem* getPlayBurst() const { return playBurst.get(); }
    stage::Sprite* getBlackImage() const { return blackImage.get(); }

protected:
    // Lets the factory reach the protected constructor and init(); other code goes through
    // create() or createScene().
    friend class SceneFactory;
    MainMenu() = default;
    bool init() override;

private:
    void openStorePage();
    void startPlay();

    stage::RefPtr<stage::EventListenerTouchOneByOne> touchListener;
    stage::RefPtr<mainAd> promoOverlay;  // the promotion overlay with the back key's dialog
    stage::RefPtr<stage::Sprite> blackImage;
    stage::RefPtr<stage::Node> rootNode;
    stage::RefPtr<stage::Timeline> rootTimeline;
    // The play and more-fun buttons, the title, the princess and playBurst are looked up inside
    // rootNode, so without that node all of them are null.
    stage::RefPtr<stage::Node> playButton;
    stage::RefPtr<stage::Timeline> playTimeline;
    stage::RefPtr<stage::Node> moreFunButton;
    stage::RefPtr<stage::Timeline> moreFunTimeline;
    stage::RefPtr<stage::Node> titleNode;
    stage::RefPtr<stage::Timeline> titleTimeline;
    stage::RefPtr<stage::Node> princessNode;
    // Plays "action1" once per round of the repeating sequence.
    stage::RefPtr<stage::Timeline> princessTimeline;
    // Loops "blinking" on the same princess node.
    stage::RefPtr<stage::Timeline> princessTimelineB;
    // True from the tap on play; it falls back to false if the selection scene could not be
    // started.
    bool busy = false;
    // False until the title has flown in, and again for 1.0 s after each accepted tap on it.
    bool titleReady = false;
    stage::RefPtr<stage::ParticleSystem> heartParticle;
    stage::RefPtr<stage::ParticleSystem> playBurst;
};
