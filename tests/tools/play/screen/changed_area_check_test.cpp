// The player's check of changed-area drawing: a screen that holds what a whole
// redraw gives passes, frame after frame; the first pixel that differs fails
// it, named with its frame.
#include <gtest/gtest.h>

#include <string>

#include "screen.h"
#include "stage/director/director.h"
#include "stage/scene/layer.h"
#include "stage/scene/scene.h"
#include "stage/testing/world.h"

namespace {

TEST(ChangedAreaCheck, PassesWhatAWholeRedrawGivesAndNamesTheFirstPixelThatDiffers) {
    stage::testing::World world;
    stage::Scene* scene = stage::Scene::create();
    stage::LayerColor* card = stage::LayerColor::create(stage::Color4B{200, 120, 40, 255});
    card->setContentSize(stage::Size(320, 480));
    scene->addChild(card);
    stage::Director::getInstance()->runWithScene(scene);

    vcplay::Screen screen(stage::Size(64, 96));
    screen.checkChangedArea();
    for (int frame = 0; frame < 3; ++frame) {
        card->setPosition(stage::Vec2(float(frame * 40), 0));
        world.step();
        screen.render();
        screen.check();
    }
    EXPECT_EQ(screen.changedAreaDifference(), "");
    EXPECT_EQ(screen.changedAreaCheck()->framesCompared(), 3u);

    // Pixel (5, 7), counted from the bottom left, loses a step of blue.
    screen.target().pixels[(7 * 64 + 5) * 4 + 2] ^= 1;
    screen.check();
    const std::string& difference = screen.changedAreaDifference();
    EXPECT_NE(difference.find("frame " + std::to_string(stage::Director::getInstance()->getFrameCount()) + ": "),
              std::string::npos)
        << difference;
    EXPECT_NE(difference.find("pixel (5, 7)"), std::string::npos) << difference;
}

}  // namespace
