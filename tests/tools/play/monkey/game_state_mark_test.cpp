// What tells an event that had an effect from one that had none.
#include <gtest/gtest.h>

#include <functional>

#include "game_state_mark.h"
#include "stage/action/actions.h"
#include "stage/audio/audio_engine.h"
#include "stage/director/director.h"
#include "stage/scene/scene.h"
#include "stage/scene/sprite.h"
#include "stage/testing/world.h"

namespace {

// The cases share one scene and run in order, each on the state the earlier ones left, so every
// change has to differ from what is already there. The scene swap comes last because the others
// act on a sprite in the scene it replaces.
TEST(GameStateMark, ChangesWithWhatATouchHandlerCanChangeAndOnlyThen) {
    stage::testing::World world;
    stage::Scene* scene = stage::Scene::create();
    stage::Sprite* sprite = stage::Sprite::create();
    scene->addChild(sprite);
    // The sprite's scene has to be the running one before the first mark is taken.
    stage::Director::getInstance()->runWithScene(scene);
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"moved", [&] { sprite->setPosition(3, 4); }},
        {"scaled", [&] { sprite->setScaleY(2); }},
        {"turned", [&] { sprite->setRotation(30); }},
        {"faded", [&] { sprite->setOpacity(100); }},
        {"hidden", [&] { sprite->setVisible(false); }},
        {"reordered", [&] { sprite->setLocalZOrder(5); }},
        {"another part of its picture", [&] { sprite->setTextureRect(stage::Rect(0, 0, 2, 2)); }},
        {"an action started", [&] { sprite->runAction(stage::DelayTime::create(1)); }},
        {"a child added", [&] { sprite->addChild(stage::Node::create()); }},
        {"a sound played", [] { stage::AudioEngine::getInstance()->playEffect("a.mp3"); }},
        {"another scene", [] { stage::Director::getInstance()->replaceScene(stage::Scene::create(), 0); }},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = vcplay::gameStateMark();
        // Taking the mark twice shows that reading it changes nothing by itself.
        EXPECT_EQ(vcplay::gameStateMark(), before) << "nothing changed before: " << c.what;
        c.change();
        // No frame is stepped after the change, so the mark must show it at once.
        EXPECT_NE(vcplay::gameStateMark(), before) << c.what;
    }
}

}  // namespace
