// The end panel on a bare scene layer, on the real asset pack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SceneCatalog.h"
#include "autoplay/SceneIdentity.h"
#include "game/support/flow_support.h"
#include "game/support/probe_activities.h"
#include "game/support/probe_layer.h"
#include "scenes/activities/ActivityLauncher.h"
#include "scenes/flow/LevelUp.h"
#include "stage/director/director.h"
#include "stage/input/event_dispatcher.h"
#include "stage/scene/sprite.h"
#include "stage/testing/world.h"

namespace {

using stage::Director;
using stage::Vec2;
using stage::testing::World;

// Shared ground for the panel tests: show() puts a panel on a fresh host layer, and the tests then
// move the world's clock and tap. The order of the members matters. The world is built first and
// destroyed last, so the search paths and the probe activities come and go while it exists.
class EndPanel : public ::testing::Test {
protected:
    // Sound is on by default here; the music cases overwrite the setting before they call show().
    void SetUp() override { world.settings().setBoolForKey("soundState", true); }

    // A panel for activity `number` on a running host layer, arriving in the form the game uses.
    LevelUp* show(int number) {
        // The host is kept in the fixture because tests compare its parent with the running scene
        // to tell whether the panel has been left. A second show() in one test points it at the
        // new layer.
        host = vc_test::runProbe();
        // Failure is reported as null rather than asserted here, so each test checks the result
        // before it uses the panel.
        if (!host) return nullptr;
        LevelUp* panel = LevelUp::createLevelUp(nullptr, host, number);
        if (!panel) return nullptr;
        host->addChild(panel, 20);
        // Activities 4 and 10 end with the game form and the others with the level form. The
        // choice is made here by number, so a new case with another number gets the level form
        // unless it is added.
        if (number == 4 || number == 10)
            panel->showGameEnd();
        else
            panel->showLevelEnd();
        return panel;
    }

    // The path is a chain of child names parted by slashes: "star_5/star" is the child "star" of
    // the child "star_5".
    static stage::Node* child(stage::Node* node, const std::string& path) {
        return stage::testing::findPath(node, path);
    }

    // Looks through all the audio recorded since the last clearAudio(), so a test that asks what a
    // tap started has to clear the record just before the tap.
    bool backgroundMusicStarted() const {
        for (const stage::AudioEvent& e : world.audio())
            if (e.call == "playBackgroundMusic" && e.file == "bg.mp3") return true;
        return false;
    }

    World world;
    vc_test::GameSearchPaths paths;
    // The panel leads to stand-ins of the activities, whatever this build has.
    vc_test::ProbeCatalog probes;
    vc_test::ProbeLayer* host = nullptr;
};

TEST_F(EndPanel, ArrivesWithStarsHeartsAndTheVoiceThenAnswers) {
    LevelUp* panel = show(3);
    ASSERT_NE(panel, nullptr);
    stage::Node* panelNode = panel->getPanelNode();
    ASSERT_NE(panelNode, nullptr);
    stage::Node* star = child(panelNode, "star_5/star");
    stage::Node* heart = child(panelNode, "heart_2/heart");
    ASSERT_NE(star, nullptr);
    ASSERT_NE(heart, nullptr);

    // Frames of 1/30 s: 0.3 s is frame 9, 0.66 s frame 20, 2.3 s frame 69.
    world.step(8);
    // Eight frames are 0.267 s, just short of the voice and the stars at 0.3 s. The two frames
    // that follow reach 0.333 s, so both must have begun by then.
    EXPECT_FALSE(world.effectPlayed("congratulation.mp3"));
    EXPECT_EQ(star->getOpacity(), 0);
    world.step(2);
    // The whole list is compared, so the voice must have played once and nothing else with it.
    EXPECT_EQ(world.effectsPlayed(), std::vector<std::string>{"congratulation.mp3"});
    EXPECT_GT(star->getOpacity(), 0);
    EXPECT_EQ(heart->getOpacity(), 0);
    // This brings the count to 19 frames, 0.633 s, still before the hearts at 0.66 s. Two more
    // make 21 frames, 0.7 s, and the first heart shows.
    world.step(9);
    EXPECT_EQ(heart->getOpacity(), 0);
    world.step(2);
    EXPECT_GT(heart->getOpacity(), 0);

    // The panel has landed well before it answers.
    world.step(30);
    // Frame 51, 1.7 s: the panel is at its resting place but not ready for another 0.6 s.
    EXPECT_TRUE(panelNode->isVisible());
    EXPECT_EQ(panelNode->getPosition(), Vec2(-140, 150));
    // Frame 68 is 2.267 s, the last moment tested before readiness at 2.3 s; frame 70 is 2.333 s.
    // The pair holds the change to within two frames.
    world.step(17);
    EXPECT_FALSE(panel->isReady());
    world.step(2);
    EXPECT_TRUE(panel->isReady());
}

TEST_F(EndPanel, TheTwoFormsDifferInTitleAndCaptureButton) {
    struct Form {
        int number;
        const char* title;
        bool captureInPlay;
    };
    // Both forms run in the same world, one after the other. Number 3 takes the level form through
    // show() and number 10 the game form.
    for (const Form form : {Form{3, "levelTitle", false}, Form{10, "gameTitle", true}}) {
        SCOPED_TRACE(form.number);
        LevelUp* panel = show(form.number);
        ASSERT_NE(panel, nullptr);
        world.advance(2.4);
        // The title is told apart by its picture file, because both forms use a node of the same
        // name.
        EXPECT_NE(vc_test::picturePath(child(panel->getPanelNode(), "title")).find(form.title), std::string::npos);
        stage::Sprite* capture = panel->getCaptureBtn();
        ASSERT_NE(capture, nullptr);
        EXPECT_EQ(capture->isVisible(), form.captureInPlay);
        // A hidden capture button must also have an empty box. Invisibility alone would leave an
        // area that could still cover its neighbours, and the collection below uses the empty box
        // to skip it.
        EXPECT_EQ(capture->getBoundingBox().isEmpty(), !form.captureInPlay);

        // Buttons in play never overlap; next stays reachable in both forms.
        std::vector<stage::Rect> boxes;
        for (stage::Node* button : {panel->getHomeButton(), panel->getReplayButton(), panel->getNextButton(),
                                    static_cast<stage::Node*>(capture)}) {
            ASSERT_NE(button, nullptr);
            if (!button->getBoundingBox().isEmpty()) boxes.push_back(button->getBoundingBox());
        }
        // The count is checked before the overlaps, as a missing button would otherwise make the
        // pair test pass too easily.
        EXPECT_EQ(boxes.size(), form.captureInPlay ? 4u : 3u);
        // Compares each pair once, since b starts after a: four boxes give six comparisons, three
        // boxes give three.
        for (std::size_t a = 0; a < boxes.size(); ++a)
            for (std::size_t b = a + 1; b < boxes.size(); ++b)
                EXPECT_FALSE(boxes[a].intersectsRect(boxes[b])) << a << b;
    }
}

// A tap that comes too early must leave no trace: no sound, no stored level, no listener removed
// and no scene change started.
TEST_F(EndPanel, TapsBeforeItIsReadyDoNothingAndPlayNothing) {
    LevelUp* panel = show(3);
    ASSERT_NE(panel, nullptr);
    world.settings().setIntegerForKey("cLevel", 2);
    // 2.2 s is short of readiness at 2.3 s. The audio is cleared afterwards because the voice has
    // already played by then.
    world.advance(2.2);
    world.clearAudio();
    // Counted once the panel is up. Equal numbers after the taps show that none of them took
    // listeners away, as leaving would.
    const std::size_t listeners = Director::getInstance()->getEventDispatcher()->listenerCount();
    for (stage::Node* button : {panel->getHomeButton(), panel->getReplayButton(), panel->getNextButton()})
        world.tapNode(button);
    EXPECT_EQ(world.effectsPlayed(), std::vector<std::string>{});
    EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), 2);
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->listenerCount(), listeners);
    // Time for a scene change to show itself if an early tap had started one. It also carries the
    // clock past 2.3 s, so the tap that follows meets a ready panel.
    world.advance(0.6);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), host->getParent());

    // Ready: a tap on no button still plays the selection sound.
    world.tap(Vec2(320, 900));
    // Exactly one entry: the record was cleared before the three early taps, so a late sound from
    // any of them would show here as well.
    EXPECT_EQ(world.effectsPlayed(), std::vector<std::string>{"sounds/selection.mp3"});
    EXPECT_EQ(Director::getInstance()->getRunningScene(), host->getParent());
}

enum class Button { Home, Replay, Next };

// Used in the printed parameters and in the generated test names, so the words must be plain
// letters.
std::string buttonName(Button b) { return b == Button::Home ? "Home" : b == Button::Replay ? "Replay" : "Next"; }

stage::Node* button(const LevelUp* panel, Button b) {
    return b == Button::Home     ? panel->getHomeButton()
           : b == Button::Replay ? panel->getReplayButton()
                                 : panel->getNextButton();
}

// Where a button leads: a probe activity's index, or one of these scenes.
constexpr int kSelection = -1;
// The special leads are negative so that they cannot be mistaken for a probe activity, whose index
// starts at 0.
constexpr int kFinalPhoto = -2;

// The probe activity or the flow scene that runs now; -3 for anything else.
int runningLead() {
    // The probes are asked first, and a negative answer means that none is running. Only then does
    // the scene's name decide between the two flow scenes.
    const int probe = vc_test::runningProbe();
    if (probe >= 0) return probe;
    const std::string name = vc_test::runningSceneName();
    return name == "GamePlaySceneSelection" ? kSelection : name == "GamePlaySceneSnapShot" ? kFinalPhoto : -3;
}

// One press and its outcome. The panel's number counts from 1 while "cLevel" and leadsTo count
// activities from 0, so panel 3 normally ends activity 2 and its next button leads to activity 3.
struct Press {
    int number;
    Button button;
    int cLevelBefore;
    int cLevelAfter;
    int leadsTo;
};

void PrintTo(const Press& p, std::ostream* os) { *os << "panel " << p.number << " " << buttonName(p.button); }

class PanelButtons : public EndPanel, public ::testing::WithParamInterface<Press> {};

// Checks the stored level and the sound right after the tap, then the scene once the change has
// had time to finish. In Press{6, Next, 5, 6, 6} the level goes from 5 to 6, "next level = 6" is
// logged and probe 6 runs.
TEST_P(PanelButtons, StoreTheLevelAndLeave) {
    const Press& p = GetParam();
    LevelUp* panel = show(p.number);
    ASSERT_NE(panel, nullptr);
    // Written after the panel is made but before the tap, so it is the value the button finds.
    world.settings().setIntegerForKey("cLevel", p.cLevelBefore);
    world.advance(2.4);
    world.tapNode(button(panel, p.button));

    EXPECT_TRUE(world.effectPlayed("sounds/selection.mp3"));
    // The default of -1 tells a missing key from a stored 0, which is a proper result for panel
    // 10.
    EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), p.cLevelAfter);
    // The log line is expected of next and replay only; Home is left unchecked in this respect.
    if (p.button != Button::Home) { EXPECT_TRUE(world.logged("next level = " + std::to_string(p.cLevelAfter))); }
    world.advance(0.6);
    // The lead is checked apart from the stored level because the two can differ: replay on panel
    // 10 stores 0 but runs activity 9.
    EXPECT_EQ(runningLead(), p.leadsTo);
}

// Every panel the game shows, with "cLevel" naming the activity that ended.
INSTANTIATE_TEST_SUITE_P(Panels, PanelButtons,
                         ::testing::Values(Press{1, Button::Next, 0, 1, 1}, Press{1, Button::Replay, 0, 0, 0},
                                           Press{1, Button::Home, 0, 1, kSelection}, Press{2, Button::Next, 1, 2, 2},
                                           Press{2, Button::Replay, 1, 1, 1}, Press{2, Button::Home, 1, 2, kSelection},
                                           Press{3, Button::Next, 2, 3, 3}, Press{3, Button::Replay, 2, 2, 2},
                                           Press{3, Button::Home, 2, 3, kSelection}, Press{4, Button::Next, 3, 4, 4},
                                           Press{4, Button::Replay, 3, 3, 3}, Press{4, Button::Home, 3, 4, kSelection},
                                           Press{6, Button::Next, 5, 6, 6}, Press{6, Button::Replay, 5, 5, 5},
                                           Press{6, Button::Home, 5, 6, kSelection}, Press{7, Button::Next, 6, 7, 7},
                                           Press{7, Button::Replay, 6, 6, 6}, Press{7, Button::Home, 6, 7, kSelection},
                                           Press{10, Button::Next, 9, 0, kFinalPhoto},
                                           Press{10, Button::Replay, 9, 0, 9},
                                           Press{10, Button::Home, 9, 0, kSelection},
                                           // Crown making replayed from its own panel has stored 0 already.
                                           Press{10, Button::Home, 0, 0, kSelection}),
                         [](const auto& test) {
                             // The starting level is part of the name because Home on panel 10
                             // appears twice. Without it both would be called Panel10Home, and
                             // test names within a suite must be unique.
                             return "Panel" + std::to_string(test.param.number) + buttonName(test.param.button) +
                                    "From" + std::to_string(test.param.cLevelBefore);
                         });

class RunSceneNumber : public EndPanel, public ::testing::WithParamInterface<int> {};

// Calls the panel directly, without a button and without waiting for it to be ready. Numbers count
// from 1, hence the n - 1 in both tables.
TEST_P(RunSceneNumber, StoresTheIndexWithCrownMakingAndAfterAsZero) {
    const int n = GetParam();
    // Number n: what "cLevel" becomes and what runs.
    constexpr int kStored[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0};
    // The tables part at the end: number 10 stores 0 but runs activity 9, and number 11 stores 0
    // and runs the final photo. Up to number 9 the stored value and the activity are the same.
    constexpr int kLeadsTo[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, kFinalPhoto};
    LevelUp* panel = show(1);
    ASSERT_NE(panel, nullptr);
    // A level that differs from most results. Number 6 stores 5 again, so there it is the log line
    // that shows the value was handled.
    world.settings().setIntegerForKey("cLevel", 5);
    panel->runSceneNumber(n);
    EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), kStored[n - 1]);
    EXPECT_TRUE(world.logged("next level = " + std::to_string(kStored[n - 1])));
    world.advance(0.6);
    EXPECT_EQ(runningLead(), kLeadsTo[n - 1]);
}

// Range leaves out its end, so this gives 1 to 11, one for each entry of the two tables. Widening
// it without longer tables would read past them.
INSTANTIATE_TEST_SUITE_P(Numbers, RunSceneNumber, ::testing::Range(1, 12));

// Before the first number and after the final photo there is nothing to run.
TEST_F(EndPanel, ANumberOutsideTheSequenceRunsNothing) {
    LevelUp* panel = show(1);
    ASSERT_NE(panel, nullptr);
    world.settings().setIntegerForKey("cLevel", 5);
    stage::Scene* before = Director::getInstance()->getRunningScene();
    // The numbers just outside either end. They are logged by index, one lower: 0 gives "activity
    // -1" and 12 gives "activity 11".
    for (int n : {0, 12}) {
        panel->runSceneNumber(n);
        EXPECT_TRUE(world.logged("activity " + std::to_string(n - 1) + " is not available")) << n;
    }
    EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), 5);
    world.advance(0.6);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), before);
}

// Towards an activity this build lacks: nothing is stored, the panel stays and answers.
TEST_F(EndPanel, NextOrReplayTowardsAnActivityNotBuiltKeepsThePanel) {
    // Takes activity 3 out of the catalogue until the test ends. As a local it goes before the
    // fixture's own probes do, so the two are undone in reverse order.
    activity::CatalogOverride withoutSpa2(vc_test::probeRows({3}));
    LevelUp* panel = show(3);
    ASSERT_NE(panel, nullptr);
    world.settings().setIntegerForKey("cLevel", 2);
    world.advance(2.4);
    stage::Scene* before = Director::getInstance()->getRunningScene();
    world.tapNode(panel->getNextButton());
    EXPECT_TRUE(world.logged("activity 3 is not available"));
    // No part of the "next level" line may appear: the missing activity has to be noticed before
    // the level is stored.
    EXPECT_FALSE(world.logged("next level"));
    EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), 2);
    world.advance(0.6);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), before);
    // The same running scene could also mean a change still under way, so a transition is ruled
    // out separately.
    EXPECT_FALSE(Director::getInstance()->isInTransition());

    // The same refusal by direct call: number 4 is activity 3. The replay tap then shows that the
    // panel still works after two refusals, as activity 2 is in the catalogue.
    panel->runSceneNumber(4);
    EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), 2);
    world.tapNode(panel->getReplayButton());
    world.advance(0.6);
    EXPECT_EQ(runningLead(), 2);
}

// One case of the music rule: the panel's number, the sound setting, the button pressed and
// whether "bg.mp3" is to start.
struct MusicCase {
    const char* name;
    int number;
    bool musicOn;
    Button button;
    bool starts;
};

void PrintTo(const MusicCase& c, std::ostream* os) { *os << c.name; }

class BackgroundMusic : public EndPanel, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(BackgroundMusic, StartsAgainOnlyAfterTheFirstActivityWithMusicOn) {
    const MusicCase& c = GetParam();
    // Set before show(), so that the panel is created under the setting being tested.
    world.settings().setBoolForKey("soundState", c.musicOn);
    LevelUp* panel = show(c.number);
    ASSERT_NE(panel, nullptr);
    world.advance(2.4);
    // Drops what was recorded while the panel arrived, so only sounds from the tap onwards count.
    world.clearAudio();
    world.tapNode(button(panel, c.button));
    // Proves that the tap was taken. Otherwise the cases that expect no music would also pass with
    // a tap that did nothing.
    ASSERT_TRUE(world.effectPlayed("sounds/selection.mp3"));
    EXPECT_EQ(backgroundMusicStarted(), c.starts);
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, BackgroundMusic,
                         ::testing::Values(MusicCase{"FirstHome", 1, true, Button::Home, true},
                                           MusicCase{"FirstReplay", 1, true, Button::Replay, true},
                                           MusicCase{"FirstNext", 1, true, Button::Next, true},
                                           MusicCase{"FirstNextMusicOff", 1, false, Button::Next, false},
                                           MusicCase{"SecondNext", 2, true, Button::Next, false},
                                           MusicCase{"SecondHome", 2, true, Button::Home, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// Next or replay towards an activity that cannot be made (a damaged pack):
// the panel must keep answering, and "cLevel" keep naming what it ends.
struct FailedLeave {
    const char* name;
    Button fails;
    int cannotBeMade;  // the activity whose scene cannot be made
    Button thenWorks;
    int thenLeadsTo;
};

void PrintTo(const FailedLeave& f, std::ostream* os) { *os << f.name; }

// Each case runs two presses on one panel: the first cannot make its scene, the second must still
// lead somewhere.
class PanelAfterAFailedLeave : public EndPanel, public ::testing::WithParamInterface<FailedLeave> {};

TEST_P(PanelAfterAFailedLeave, KeepsAnswering) {
    const FailedLeave& f = GetParam();
    LevelUp* panel = show(1);  // hair wish has ended
    ASSERT_NE(panel, nullptr);
    world.settings().setIntegerForKey("cLevel", 0);
    world.advance(2.4);
    stage::Scene* before = Director::getInstance()->getRunningScene();
    {
        // The first list is empty, so no activity is left out; the second names the one that is
        // listed but fails when its scene is made. The override ends with this block, and the
        // second press meets the fixture's probes again.
        activity::CatalogOverride failing(vc_test::probeRows({}, {f.cannotBeMade}));
        world.tapNode(button(panel, f.fails));
        EXPECT_TRUE(world.logged("the panel stays"));
        // The level must still be 0 after the failure, although a successful next would have
        // stored 1.
        EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), 0);
        world.advance(0.6);
        // Checked after the time a scene change takes, so a change that began late would be seen
        // too.
        EXPECT_EQ(Director::getInstance()->getRunningScene(), before);
    }
    world.tapNode(button(panel, f.thenWorks));
    world.advance(0.6);
    EXPECT_EQ(runningLead(), f.thenLeadsTo);
}

// In NextThenReplay activity 1 cannot be made, the level stays 0, and replay then runs activity 0.
// The other two cases begin with a failed replay and end with Home.
INSTANTIATE_TEST_SUITE_P(Leaves, PanelAfterAFailedLeave,
                         ::testing::Values(FailedLeave{"NextThenReplay", Button::Next, 1, Button::Replay, 0},
                                           FailedLeave{"ReplayThenNext", Button::Replay, 0, Button::Next, 1},
                                           FailedLeave{"NextThenHome", Button::Next, 1, Button::Home, kSelection}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
