#pragma once
// The activity selection: ten buttons on one picture, the current activity
// ("cLevel") marked; a button starts its activity, home returns to the main menu.

#include "base/SceneFactory.h"
#include "base/loadAd.h"
#include "host/exitMenu.h"
#include "stage/core/ref.h"
#include "stage/scene/layer.h"
#include "stage/scene/node.h"
#include "stage/timeline/timeline.h"
#include "stage/ui/button.h"
#include "stage/ui/menu.h"

class GamePlaySceneSelection : public loadAd {
public:
    static constexpr int kButtonCount = 10;

    static GamePlaySceneSelection* create() { return SceneFactory::createLayer<GamePlaySceneSelection>(); }
    static stage::Scene* createScene() { return SceneFactory::createScene<GamePlaySceneSelection>(); }

    void onEnterTransitionDidFinish() override;

    // The home item's action; ignores the touch gate and `busy`.
    void eventHandler(stage::Ref* sender);

    bool isBusy() const { return busy; }
    int getChosenIndex() const { return chosenIndex; }
    stage::MenuItemImage* getHomeItem() const { return homeItem.get(); }
    stage::Menu* getHomeMenu() const { return homeMenu.get(); }
    stage::Timeline* getRootTimeline() const { return rootTimeline.get(); }
    stage::Node* getMarkerNode() const { return markerNode.get(); }
    stage::Timeline* getMarkerTimeline() const { return markerTimeline.get(); }
    // Button k (1 … 10) starts activity k − 1; null when the scene file lacks it.
    stage::Button* getActivityButton(int k) const;

protected:
    friend class SceneFactory;
    GamePlaySceneSelection() = default;
    bool init() override;

private:
    void onActivityButton(int index);
    void startChosenActivity();

    stage::RefPtr<stage::MenuItemImage> homeItem;
    stage::RefPtr<stage::Menu> homeMenu;
    stage::RefPtr<stage::Node> rootNode;
    stage::RefPtr<stage::Timeline> rootTimeline;
    stage::RefPtr<stage::Node> catNode, umbrellaNode, discoNode;
    stage::RefPtr<stage::Timeline> catTimeline, umbrellaTimeline, discoTimeline;
    stage::RefPtr<stage::Node> markerNode;
    stage::RefPtr<stage::Timeline> markerTimeline;
    stage::RefPtr<stage::Button> activityButtons[kButtonCount];
    stage::RefPtr<exitMenu> exitDialog;
    bool busy = false;
    int chosenIndex = 0;
};
