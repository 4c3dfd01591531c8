// Menus and buttons: hit tests where the item is drawn, firing on touch end,
// disabled items, and the listeners they register.
#include <gtest/gtest.h>

#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"
#include "stage/scene/layer.h"
#include "stage/scene/scene.h"
#include "stage/testing/world.h"
#include "stage/ui/button.h"
#include "stage/ui/menu.h"

namespace stage {
namespace {

using testing::World;

// An item without pictures: a 100 × 50 box centred on its position.
class BoxItem : public MenuItem {
public:
    // The item comes back autoreleased, so the caller owns no reference and has to put it in a
    // menu if it is to live on. A tap counts from 50 units either side of the position across and
    // 25 up and down.
    static BoxItem* make(Vec2 position, Callback cb) {
        auto* item = new BoxItem;
        item->autorelease();
        item->setContentSize(Size(100, 50));
        item->setPosition(position);
        item->setCallback(std::move(cb));
        return item;
    }
};

class MenuTest : public ::testing::Test {
protected:
    // The callback reads the item member, which is assigned only after make returns. That works
    // because the callback runs on a tap, long after the constructor is done.
    MenuTest() {
        scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        item = BoxItem::make(Vec2(200, 300), [this](Ref* sender) {
            ++fired;
            EXPECT_EQ(sender, item);
        });
        menu = Menu::createWithItems({item});
        layer->addChild(menu);
        Director::getInstance()->runWithScene(scene);
    }
    World world;
    Scene* scene;
    Layer* layer;
    BoxItem* item;
    Menu* menu;
    int fired = 0;
};

TEST_F(MenuTest, ItemFiresWhenTheTouchEndsOverIt) {
    // The box round (200, 300) covers x from 150 to 250 and y from 275 to 325, so (240, 310) is
    // inside but well off the centre.
    world.touchDown(Vec2(240, 310));
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(fired, 0);
    world.touchUp(Vec2(240, 310));
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(item->isSelected());
    // Dragged off before the end: nothing.
    world.touchDown(Vec2(200, 300));
    world.touchMove(Vec2(400, 300));
    EXPECT_FALSE(item->isSelected());
    world.touchUp(Vec2(400, 300));
    world.tap(Vec2(260, 300));  // outside the box
    EXPECT_EQ(fired, 1);
}

TEST_F(MenuTest, DisabledItemOrMenuDoesNotFire) {
    item->setEnabled(false);
    world.tap(Vec2(200, 300));
    item->setEnabled(true);
    menu->setEnabled(false);
    world.tap(Vec2(200, 300));
    // Before each tap only one condition is left blocking: first the item is disabled, then the
    // menu, then the menu is hidden but enabled. The last tap proves that nothing stays blocked
    // afterwards.
    menu->setVisible(false);
    menu->setEnabled(true);
    world.tap(Vec2(200, 300));
    EXPECT_EQ(fired, 0);
    menu->setVisible(true);
    world.tap(Vec2(200, 300));
    EXPECT_EQ(fired, 1);
}

TEST_F(MenuTest, ItemInASqueezedLayerIsHitWhereItIsDrawn) {
    layer->setAnchorPoint(Vec2(0, 0));
    // With the anchor at the origin, y is halved towards 0: the centre moves from 300 to 150 and
    // the box now covers y from 137.5 to 162.5.
    layer->setScaleY(0.5f);
    world.tap(Vec2(200, 300));  // where it used to be
    EXPECT_EQ(fired, 0);
    world.tap(Vec2(200, 150));
    EXPECT_EQ(fired, 1);
}

TEST_F(MenuTest, RemovingAllListenersSilencesTheMenuUntilItReenters) {
    Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    world.tap(Vec2(200, 300));
    EXPECT_EQ(fired, 0);
    // Cleanup is off because the menu is to be used again. Adding it back makes it enter the
    // running scene once more, and that registers its touch listener anew.
    menu->removeFromParentAndCleanup(false);
    layer->addChild(menu);
    world.tap(Vec2(200, 300));
    EXPECT_EQ(fired, 1);
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    item->setCallback([this](Ref*) {
        ++fired;
        menu->removeFromParent();
    });
    // The weak pointer watches the menu without keeping it alive. The menu is removed while its
    // own item is still firing, so its end is checked only after a further frame.
    WeakPtr<Menu> weak(menu);
    world.tap(Vec2(200, 300));
    world.step();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(weak.expired());
}

TEST(Button, ReportsTouchesInsideItsBoxInItsParentsSpace) {
    World world;
    Scene* scene = Scene::create();
    Node* panel = Node::create();
    panel->setPosition(100, 100);
    panel->setScale(2);
    scene->addChild(panel);
    Button* button = Button::create();
    button->setContentSize(Size(20, 10));
    button->setPosition(50, 50);  // a box of 40 × 20 design units round (200, 200)
    panel->addChild(button);
    Director::getInstance()->runWithScene(scene);
    std::vector<Button::TouchEventType> events;
    button->addTouchEventListener([&](Ref*, Button::TouchEventType t) { events.push_back(t); });
    using T = Button::TouchEventType;
    // The panel puts the button's centre at 100 + 2 × 50 = 200 and doubles its size, so it covers
    // x from 180 to 220 and y from 190 to 210.
    world.tap(Vec2(235, 205));  // outside
    EXPECT_TRUE(events.empty());
    world.drag(Vec2(215, 205), Vec2(210, 200), 2);
    EXPECT_EQ(events, (std::vector<T>{T::BEGAN, T::MOVED, T::MOVED, T::ENDED}));
    events.clear();
    // The one move already lies outside the box and is still reported as MOVED; leaving shows only
    // in the end, which is CANCELED instead of ENDED.
    world.drag(Vec2(200, 200), Vec2(400, 400), 1);
    EXPECT_EQ(events, (std::vector<T>{T::BEGAN, T::MOVED, T::CANCELED}));
    events.clear();
    button->setEnabled(false);
    world.tap(Vec2(200, 200));
    button->setEnabled(true);
    Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    world.tap(Vec2(200, 200));
    EXPECT_TRUE(events.empty());
    // Setting a listener again after the dispatcher was emptied makes the button hear touches once
    // more.
    button->addTouchEventListener([&](Ref*, Button::TouchEventType t) { events.push_back(t); });
    world.tap(Vec2(200, 200));
    EXPECT_EQ(events, (std::vector<T>{T::BEGAN, T::ENDED}));
}

}  // namespace
}  // namespace stage
