#pragma once
// The last screen of a full play-through: the final photo over the whole
// window, with pulsing home (main menu) and replay (crown making) items.

#include "base/SceneFactory.h"
#include "base/loadAd.h"
#include "host/exitMenu.h"
#include "stage/core/ref.h"
#include "stage/scene/layer.h"
#include "stage/scene/sprite.h"
#include "stage/ui/menu.h"

class GamePlaySceneSnapShot : public loadAd {
public:
    static GamePlaySceneSnapShot* create() { return SceneFactory::createLayer<GamePlaySceneSnapShot>(); }
    static stage::Scene* createScene() { return SceneFactory::createScene<GamePlaySceneSnapShot>(); }

    // The action of both items; `sender` is the pressed one.
    void eventHandler(stage::Ref* sender);

    stage::MenuItemImage* getHomeItem() const { return homeItem.get(); }
    stage::MenuItemImage* getReplayItem() const { return replayItem.get(); }
    stage::Menu* getPhotoMenu() const { return photoMenu.get(); }
    stage::Sprite* getPhotoSprite() const { return photoSprite.get(); }

protected:
    friend class SceneFactory;
    GamePlaySceneSnapShot() = default;
    bool init() override;

private:
    stage::RefPtr<stage::MenuItemImage> homeItem;
    stage::RefPtr<stage::MenuItemImage> replayItem;
    stage::RefPtr<stage::Menu> photoMenu;
    stage::RefPtr<stage::Sprite> photoSprite;
    stage::RefPtr<exitMenu> exitDialog;
};
