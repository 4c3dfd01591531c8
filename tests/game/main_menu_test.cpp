/*
 * Runs the main menu in a simulated world, moving time forward and tapping nodes, then checks
 * stored settings, host messages, sounds, animations and opened URLs. A test seeds its settings
 * first, calls open() to run the scene and note the entry time, and then steps on with
 * advanceTo(), which counts from that entry. The title answers a tap under two conditions, its own
 * readiness and a touch gate that opens later, so the checks are placed just before and after
 * those moments. Parameterised fixtures repeat a test with sound on or off, or with the gate open
 * or closed.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game/support/flow_support.h"
#include "host/InProcessHostApp.h"
#include "scenes/flow/MainMenu.h"
#include "stage/audio/audio_engine.h"
#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"
#include "stage/storage/settings.h"
#include "stage/testing/world.h"
#include "stage/ui/menu.h"

namespace {

using stage::testing::World;
using vc_test::effectTimes;

constexpr double kTitleReady = 1.0 + 0.4 + 1.66;
// The promotion overlay keeps the gate closed for its first seconds, after the title is ready.
constexpr double kMenuAnswers = mainAd::kStartSeconds;
// The tests treat any time past kMenuAnswers as past kTitleReady too. If the order flipped, a tap
// ignored just before kMenuAnswers would no longer show that the gate, and not the title, refused
// it.
static_assert(kMenuAnswers > kTitleReady);

class MainMenuTest : public ::testing::Test {
protected:
    // The menu as the first scene: its entry transition finishes at once, at `enteredAt`.
    MainMenu* open() {
        MainMenu* menu = vc_test::runFirst<MainMenu>(world, MainMenu::createScene());
        enteredAt = world.time();
        return menu;
    }
    // Turns a time since entry into the step still to go. With entry at 0.5 and the world at 1.5,
    // advanceTo(1.4) advances 0.4. Call it after open() and with rising times, since a moment
    // already past gives a negative step.
    void advanceTo(double sinceEntry) { world.advance(enteredAt + sinceEntry - world.time()); }
    double frame() const { return world.frame(); }

    // Members are built in this order and destroyed in reverse, so the world exists before the
    // search paths and the host and outlives both.
    World world;
    vc_test::GameSearchPaths paths;
    InProcessHostApp host;
    double enteredAt = 0;
};

// The parameter is the stored "soundState" that the menu finds when it is created.
class MainMenuSound : public MainMenuTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MainMenuSound, CreationAndEnteringStoreTheirValuesAndSetTheSceneUp) {
    stage::Settings& s = world.settings();
    // Seeded before open(), because creating and entering the scene is what overwrites these keys.
    // The values are the opposite of those expected later, so a key the menu failed to write would
    // show up.
    s.setBoolForKey("soundState", GetParam());
    for (const char* key : {"cap", "dress", "glasses", "shoes"}) s.setIntegerForKey(key, 3);
    for (const char* key : {"cleaned", "doorOpen", "cutReached", "isAdShowing"}) s.setBoolForKey(key, true);
    s.setBoolForKey("bannerAllowed", false);
    s.setBoolForKey("isOnMain", false);

    MainMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    // The fallback 0 differs from the expected -1, so a missing key fails as well as a wrong one.
    // The flags below use the same trick with the opposite boolean.
    for (const char* key : {"cap", "dress", "glasses", "shoes"}) EXPECT_EQ(s.getIntegerForKey(key, 0), -1) << key;
    for (const char* key : {"cleaned", "doorOpen", "cutReached", "isAdShowing"})
        EXPECT_FALSE(s.getBoolForKey(key, true)) << key;
    EXPECT_TRUE(s.getBoolForKey("bannerAllowed", false));
    EXPECT_TRUE(s.getBoolForKey("isOnMain", false));
    EXPECT_EQ(host.sentNames(), std::vector<std::string>{"hideAd"});
    EXPECT_EQ(stage::AudioEngine::getInstance()->currentMusic(), GetParam() ? "bg.mp3" : "");

    ASSERT_NE(menu->getSoundButton(), nullptr);
    EXPECT_EQ(menu->getSoundButton()->getPosition(), stage::Vec2(60, 700));
    stage::Sprite* black = menu->getBlackImage();
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->getParent(), menu);
    EXPECT_EQ(black->getLocalZOrder(), 20);
    // The band starts at the top edge and covers it whole.
    const stage::Rect band = black->getBoundingBox();
    // The window is 640 by 960, so a lower edge at 960 puts the band just above the visible area,
    // while the two x checks make it span the full width.
    EXPECT_FLOAT_EQ(band.getMinY(), 960);
    EXPECT_LE(band.getMinX(), 0);
    EXPECT_GE(band.getMaxX(), 640);

    ASSERT_NE(menu->getPrincessTimelineB(), nullptr);
    EXPECT_EQ(menu->getPrincessTimelineB()->getCurrentAnimationName(), "blinking");
    EXPECT_TRUE(menu->getPrincessTimelineB()->isLooping());
    ASSERT_NE(menu->getPlayBurst(), nullptr);
    EXPECT_FALSE(menu->getPlayBurst()->isActive());
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, MainMenuSound, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "soundOn" : "soundOff"; });

TEST_F(MainMenuTest, GreetsThenFliesTheButtonsInBeforeTheTitleAnswers) {
    MainMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    stage::Timeline* timelines[] = {menu->getMoreFunTimeline(), menu->getTitleTimeline(), menu->getPlayTimeline()};
    for (stage::Timeline* t : timelines) {
        ASSERT_NE(t, nullptr);
        // Each flight ends well before the menu starts waiting on the button.
        EXPECT_GT(t->animationDuration("inComing"), 0);
        // The limit is 1.16 s, which leaves at least half a second between the end of a flight and
        // the moment the title becomes ready.
        EXPECT_LT(t->animationDuration("inComing"), 1.66 - 0.5);
    }

    // One frame before and one frame after the due time bracket the event, so a greeting that
    // comes early fails here and a late one fails below.
    advanceTo(1.0 - frame());
    EXPECT_TRUE(effectTimes(world, "sounds/welcome.mp3").empty());
    advanceTo(1.0 + frame());
    const std::vector<double> welcome = effectTimes(world, "sounds/welcome.mp3");
    ASSERT_EQ(welcome.size(), 1u);
    EXPECT_NEAR(welcome[0] - enteredAt, 1.0, frame());
    EXPECT_EQ(menu->getPrincessTimeline()->getCurrentAnimationName(), "action1");

    // An empty name means that no animation has started: the buttons wait 0.4 s after the greeting
    // before they fly in.
    for (stage::Timeline* t : timelines) EXPECT_EQ(t->getCurrentAnimationName(), "");
    advanceTo(1.4 + frame());
    for (stage::Timeline* t : timelines) EXPECT_EQ(t->getCurrentAnimationName(), "inComing");

    advanceTo(kTitleReady - frame());
    EXPECT_FALSE(menu->isTitleReady());
    // Read one frame before the title is ready and compared after it, so a button still moving at
    // the end of its flight is caught.
    const stage::Vec2 playAt = menu->getPlayButton()->getPosition();
    advanceTo(kTitleReady + frame());
    EXPECT_TRUE(menu->isTitleReady());
    EXPECT_EQ(menu->getPlayTimeline()->getCurrentAnimationName(), "stay");
    EXPECT_TRUE(menu->getPlayTimeline()->isLooping());
    // Arrived: the buttons stand still inside the window, and no two overlap.
    EXPECT_EQ(menu->getPlayButton()->getPosition(), playAt);
    const stage::Rect window(0, 0, 640, 960);
    // The index printed on failure follows this order: 0 play, 1 more fun, 2 title, 3 sound.
    const stage::Rect boxes[] = {menu->getPlayButton()->getBoundingBox(), menu->getMoreFunButton()->getBoundingBox(),
                                 menu->getTitleNode()->getBoundingBox(), menu->getSoundButton()->getBoundingBox()};
    // Both corners of a box must lie in the window. The inner loop starts at i + 1, so the four
    // boxes give six pairs and none is compared with itself.
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
        EXPECT_TRUE(window.containsPoint(boxes[i].origin) &&
                    window.containsPoint(stage::Vec2(boxes[i].getMaxX(), boxes[i].getMaxY())))
            << i;
        for (std::size_t j = i + 1; j < std::size(boxes); ++j)
            EXPECT_FALSE(boxes[i].intersectsRect(boxes[j])) << i << " and " << j;
    }

    // The princess's little action comes back every 6.83 s.
    const int restFrame = menu->getPrincessTimeline()->getCurrentFrame();
    // 7.83 s after entry, plus two frames of slack. The frame number can drop below the one read
    // at about 3.06 s only if the timeline has started again.
    advanceTo(1.0 + 6.83 + 2 * frame());
    EXPECT_LT(menu->getPrincessTimeline()->getCurrentFrame(), restFrame);
}

TEST_F(MainMenuTest, TheTitleIgnoresTapsUntilReadyAndReplaysOncePerDoubleTap) {
    MainMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    stage::Timeline* title = menu->getTitleTimeline();

    advanceTo(kTitleReady - 2 * frame());
    // The greeting has already played as "sounds/welcome.mp3", a different name from the
    // "welcome.mp3" of a tap, so it does not disturb the empty result expected here.
    world.tapNode(menu->getTitleNode());
    EXPECT_TRUE(effectTimes(world, "welcome.mp3").empty());
    EXPECT_EQ(title->getCurrentAnimationName(), "inComing");

    advanceTo(kMenuAnswers - frame());
    // By now the title is ready, so it is the gate alone that keeps this tap silent.
    world.tapNode(menu->getTitleNode());
    EXPECT_TRUE(effectTimes(world, "welcome.mp3").empty());

    advanceTo(kMenuAnswers + frame());
    world.tapNode(menu->getTitleNode());
    // The second tap lands before the world steps. The first has already made the title not ready,
    // so the pair counts as one.
    world.tapNode(menu->getTitleNode());
    world.step();
    EXPECT_EQ(effectTimes(world, "welcome.mp3").size(), 1u);
    EXPECT_EQ(title->getCurrentAnimationName(), "onTouch");
    EXPECT_FALSE(menu->isTitleReady());

    world.advance(1.0 + frame());
    EXPECT_TRUE(menu->isTitleReady());
    world.tapNode(menu->getTitleNode());
    EXPECT_EQ(effectTimes(world, "welcome.mp3").size(), 2u);
    EXPECT_EQ(vc_test::runningSceneName(), "MainMenu");
}

TEST_F(MainMenuTest, PlayStartsTheSequenceAtHairWishAndOpensTheSelection) {
    // Both start away from the values that play stores, 0 and false, so the checks after the tap
    // prove real writes.
    world.settings().setIntegerForKey("cLevel", 5);
    world.settings().setBoolForKey("firstLoad", true);
    MainMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    advanceTo(kMenuAnswers + frame());
    // Drops the sounds heard so far, so the counts below belong to the tap on play.
    world.clearAudio();
    const std::size_t sentBefore = host.sentNames().size();

    world.tapNode(menu->getPlayButton());
    EXPECT_TRUE(menu->isBusy());
    EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), 0);
    EXPECT_FALSE(world.settings().getBoolForKey("firstLoad", true));
    EXPECT_FALSE(world.settings().getBoolForKey("isOnMain", true));
    // The banner request, then the menu's own "showAd"; the selection's exit dialog, made at once, sends its own.
    const std::vector<std::string> sent = host.sentNames();
    // Must stop the test when messages are missing: the range below reaches sentBefore + 2 and
    // would otherwise run past the end of the vector.
    ASSERT_GE(sent.size(), sentBefore + 2);
    EXPECT_EQ(std::vector<std::string>(sent.begin() + long(sentBefore), sent.begin() + long(sentBefore) + 2),
              (std::vector<std::string>{"loadAdMobBanner", "showAd"}));
    EXPECT_EQ(menu->getPlayTimeline()->getCurrentAnimationName(), "outGoing");
    EXPECT_TRUE(menu->getPlayBurst()->isActive());
    EXPECT_EQ(effectTimes(world, "sounds/selection.mp3").size(), 2u);
    EXPECT_EQ(menu->getNumberOfRunningActions(), 0u);

    EXPECT_GE(vc_test::stepUntilScene(world, "GamePlaySceneSelection", 0.1), 0);
}

struct GateCase {
    const char* name;
    bool gateOpen;
};

// GoogleTest finds this by its name and argument type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class MainMenuGate : public MainMenuTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(MainMenuGate, MoreFunOpensTheStoreSearchOnlyThroughAnOpenGate) {
    MainMenu* menu = open();
    ASSERT_NE(menu, nullptr);
    advanceTo(kMenuAnswers + frame());
    // Closed by hand after the time at which it opens by itself, so the two cases differ in the
    // gate and not in the moment of the tap.
    if (!GetParam().gateOpen) menu->disableSceneTouch();
    world.tapNode(menu->getMoreFunButton());

    // Expected in both cases, which shows that the tap reached the button even when nothing opens.
    // The texts must match the log letter for letter.
    EXPECT_TRUE(world.logged("enguage is = 0"));
    EXPECT_TRUE(world.logged(GetParam().gateOpen ? "!isSceneTouchEnable() is = 0" : "!isSceneTouchEnable() is = 1"));
    if (GetParam().gateOpen) {
        EXPECT_EQ(world.urlsOpened(), std::vector<std::string>{"market://search?q=pub:Brightloom"});
        EXPECT_EQ(effectTimes(world, "sounds/selection.mp3").size(), 1u);
    } else {
        EXPECT_TRUE(world.urlsOpened().empty());
        EXPECT_TRUE(effectTimes(world, "sounds/selection.mp3").empty());
    }
    EXPECT_FALSE(menu->isBusy());
    // Gives a scene change time to happen before the check that the menu is still running.
    world.advance(1.0);
    EXPECT_EQ(vc_test::runningSceneName(), "MainMenu");
}

INSTANTIATE_TEST_SUITE_P(Gate, MainMenuGate, ::testing::Values(GateCase{"open", true}, GateCase{"closed", false}),
                         [](const ::testing::TestParamInfo<GateCase>& p) { return p.param.name; });

}  // namespace
