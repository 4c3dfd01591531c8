// The hair style chosen in back hair styling reaches hair colouring: played
// through by touches for two styles, the hair colouring screens differ where
// the hair is.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "autoplay/activities/BackHairStyleAutoplayer.h"
#include "autoplay/flow/LevelUpAutoplayer.h"
#include "game/support/autoplay_support.h"
#include "game/support/flow_support.h"
#include "game/support/opening_support.h"
#include "host/InProcessHostApp.h"
#include "scenes/activities/GamePlaySceneBackHairStyle.h"
#include "scenes/activities/GamePlaySceneHairColor.h"
#include "scenes/flow/LevelUp.h"
#include "stage/director/director.h"
#include "stage/render/render_target.h"
#include "stage/testing/world.h"

namespace {

using stage::testing::World;

struct Screen {
    stage::RenderTarget pixels;
    std::string frontHair;  // the picture of hair colouring's front hair
};

// Back hair styling with `style` chosen, its end panel's next, then hair colouring's screen once it has come in.
Screen playThrough(int style) {
    srand48(21);  // both runs alike but for the style
    World world;
    vc_test::GameSearchPaths paths;
    InProcessHostApp host;
    Screen screen;
    auto* back = vc_test::runFirst<GamePlaySceneBackHairStyle>(world, GamePlaySceneBackHairStyle::createScene());
    if (!back) {
        ADD_FAILURE() << "back hair styling did not start";
        return screen;
    }
    BackHairStyleAutoplayer styling(style, 0);
    vc_test::autoplay(
        world, back, styling, [&] { return back->getEndPanel() && back->getEndPanel()->isReady(); }, 120);
    LevelUp* panel = back->getEndPanel();
    if (!panel) {
        ADD_FAILURE() << "no end panel: " << styling.finishedBecause();
        return screen;
    }
    EXPECT_EQ(world.settings().getIntegerForKey("hairStyle", -1), style);
    LevelUpAutoplayer next;
    vc_test::autoplay(
        world, panel, next, [] { return vc_test::runningSceneName() == "GamePlaySceneHairColor"; }, 30);
    auto* colouring = world.layer<GamePlaySceneHairColor>();
    if (!colouring) {
        ADD_FAILURE() << "hair colouring did not follow: " << next.finishedBecause();
        return screen;
    }
    EXPECT_GE(vc_test::stepPastOpening(world), 0);
    world.advance(1.0);
    screen.frontHair = vc_test::picturePath(colouring->getColourFront());
    screen.pixels.resize(320, 480);
    stage::Director::getInstance()->drawScene(&screen.pixels);
    screen.pixels.resolve();
    return screen;
}

bool differs(const stage::Color4B& a, const stage::Color4B& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
}

TEST(HairStyleCarriesOver, TwoStylesGiveHairColouringTwoDifferentHeadsOfHair) {
    const Screen ponytail = playThrough(1);
    const Screen braid = playThrough(3);
    EXPECT_NE(ponytail.frontHair.find("hairColor/hair_1/"), std::string::npos) << ponytail.frontHair;
    EXPECT_NE(braid.frontHair.find("hairColor/hair_3/"), std::string::npos) << braid.frontHair;

    // Half-size screens: the hair stands in the design box (60, 260) – (580, 880), the face in its middle.
    int inHair = 0, elsewhere = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 320; ++x) {
            if (!differs(ponytail.pixels.pixel(x, y), braid.pixels.pixel(x, y))) continue;
            const bool hair = x >= 30 && x < 290 && y >= 130 && y < 440;
            (hair ? inHair : elsewhere)++;
        }
    EXPECT_GT(inHair, 2000) << "the two styles look alike";
    EXPECT_LT(elsewhere, inHair / 10) << "the screens differ away from the hair";
}

}  // namespace
