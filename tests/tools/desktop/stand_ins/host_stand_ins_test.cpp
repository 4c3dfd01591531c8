// The in-process host's stand-ins drawn over a screen the director has drawn.
#include <gtest/gtest.h>

#include "host_stand_ins.h"
#include "stage/director/director.h"
#include "stage/render/render_target.h"
#include "stage/scene/scene.h"
#include "stage/testing/world.h"

namespace {

using stage::Color4B;
using stage::Vec2;

// A screen of width × height with the (empty, black) running scene drawn on it.
struct Screen {
    Screen(int width, int height) {
        target.resize(width, height);
        stage::Director::getInstance()->runWithScene(stage::Scene::create());
        stage::Director::getInstance()->drawScene(&target);
    }
    // A pixel counted from the top left, as a person sees the window.
    Color4B seen(int x, int yFromTop) const { return target.pixel(x, target.height - 1 - yFromTop); }
    stage::RenderTarget target;
};

bool isBlack(Color4B c) { return c.r == 0 && c.g == 0 && c.b == 0; }

TEST(HostStandIns, TheBannerStripCoversTheReportedHeightAtTheTop) {
    stage::testing::World world({.screen = {320, 480}, .resourceRoot = {}});
    vcdesktop::HostStandIns standIns;
    ASSERT_TRUE(standIns.load());
    Screen screen(320, 480);
    standIns.draw(screen.target, 50, false);
    EXPECT_FALSE(isBlack(screen.seen(160, 2)));
    EXPECT_FALSE(isBlack(screen.seen(160, 47)));
    EXPECT_TRUE(isBlack(screen.seen(160, 53)));
    EXPECT_TRUE(isBlack(screen.seen(160, 240)));
    EXPECT_FALSE(standIns.hitsClose(Vec2(570, 890)));
}

TEST(HostStandIns, TheInterstitialFillsTheWindowWithItsCloseButtonTopRight) {
    stage::testing::World world;
    vcdesktop::HostStandIns standIns;
    ASSERT_TRUE(standIns.load());
    Screen screen(640, 960);
    standIns.draw(screen.target, 0, true);
    for (Vec2 p : {Vec2(20, 20), Vec2(320, 700), Vec2(620, 940)})
        EXPECT_FALSE(isBlack(screen.seen(int(p.x), int(p.y)))) << p.x << ", " << p.y;
    // The button is light on the dark card (beside its dark cross).
    const Color4B button = screen.seen(570, 70 + 36), card = screen.seen(320, 700);
    EXPECT_GT(button.r + button.g + button.b, card.r + card.g + card.b + 300);
    EXPECT_TRUE(standIns.hitsClose(Vec2(570, 890)));
    EXPECT_FALSE(standIns.hitsClose(Vec2(320, 480)));
}

TEST(HostStandIns, NothingShowsDrawsNothing) {
    stage::testing::World world;
    vcdesktop::HostStandIns standIns;
    ASSERT_TRUE(standIns.load());
    Screen screen(64, 96);
    standIns.draw(screen.target, 0, false);
    EXPECT_TRUE(isBlack(screen.seen(32, 2)));
    EXPECT_TRUE(isBlack(screen.seen(32, 48)));
}

}  // namespace
