/*
 * Plays the crown-making activity by simulated touches and checks what it shows, sounds and
 * stores. The fixture starts the scene in a test world and waits for the hammer; its helpers then
 * carry the play onward through tools, stone, decorations and game end, so each stage needs the
 * state left by the one before it. Waiting is done by advancing the world's clock, and a touch
 * that starts an animation has to be followed by a long enough wait before the next step can
 * answer. Settings keys link scene and checks: touchState is the gate for touches, cColor and
 * cPattren hold the chosen stone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "autoplay/activities/CrownMakingAutoplayer.h"
#include "game/support/autoplay_support.h"
#include "game/support/flow_support.h"
#include "game/support/opening_support.h"
#include "game/support/temp_assets.h"
#include "host/InProcessHostApp.h"
#include "scenes/activities/GamePlaySceneCrownMaking.h"
#include "scenes/flow/GamePlaySceneSnapShot.h"
#include "scenes/flow/LevelUp.h"
#include "stage/render/texture.h"
#include "stage/scene/sprite.h"
#include "stage/testing/world.h"
#include "stage/timeline/timeline.h"

namespace {

using stage::Vec2;
using stage::testing::World;
using Crown = GamePlaySceneCrownMaking;

// From the entry: the message, the crown and the bar; the hammer is ready 12.7 s in.
constexpr double kHammerReady = 12.7;
constexpr double kAfterHammer = 0.33 + 1.55 + 0.83;
constexpr double kAfterDrill = 0.66 + 5.55 + 1.2;
constexpr double kAfterPolish = 0.2 + 1.0;
constexpr double kFrameIn = 0.5 + 0.5;  // the stone button's wait, then "popIn"
constexpr double kChoice = 0.7 + 0.5;   // the flight, then the gate
constexpr double kStoneSet = 0.86;
constexpr double kClosing = 0.3 + 8.6 + 0.3 + 2.0;  // message 5, then the game end
constexpr const char* kPhoto = "GalleryImageName.png";

// Brings every test to the moment the hammer can be taken. The helpers that contain ASSERT macros
// return void, since such a macro leaves the function it stands in with a plain return.
class CrownMaking : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the draws from the shared random generator the same on each run.
        srand48(5);
        scene = vc_test::runFirst<Crown>(world, Crown::createScene());
        ASSERT_NE(scene, nullptr);
        ASSERT_GE(vc_test::stepPastOpening(world), 0);
        // Advances just the time still missing up to 12.8 s on the world's clock: at 11 s that is
        // 1.8 s, and at 13 s the max turns the negative rest into 0.
        world.advance(std::max(0.0, kHammerReady + 0.1 - world.time()));
        ASSERT_TRUE(scene->isStepReady(Crown::kHammer));
    }

    Vec2 centreOf(const stage::Node* node) const { return World::worldCentreOf(node); }
    Vec2 crown() const { return centreOf(scene->getWorkArea()); }
    // A key that was never written counts as an open gate.
    bool gateOpen() const { return world.settings().getBoolForKey("touchState", true); }
    // Counts exact matches of the file name among the effects recorded so far, so a test expects
    // either a total or a difference from an earlier count.
    int played(const std::string& file) const {
        const auto all = world.effectsPlayed();
        return int(std::count(all.begin(), all.end(), file));
    }
    // The shine is the opacity of crown layer 0; polishing is therefore measured by how opaque
    // that layer has become.
    int shine() const { return int(scene->getCrownLayer(0)->getOpacity()); }
    std::string pictureOf(const stage::Node* node) const { return vc_test::picturePath(node); }
    // Compares endings, because the path of a loaded picture may carry a folder in front. The
    // length check must come first: with a path shorter than the picture the unsigned subtraction
    // would wrap and compare would throw.
    static bool shows(const std::string& path, const std::string& picture) {
        return path.size() >= picture.size() &&
               path.compare(path.size() - picture.size(), picture.size(), picture) == 0;
    }

    // A tool taken from its button and dragged onto the crown.
    void useTool(int tool) { world.drag(centreOf(scene->getBarButton(tool)), crown(), 8); }
    // The duster taken up and rubbed `moves` times over the crown, then let go.
    void polish(int moves) {
        // One touch lasts through the whole rub; lifting the finger earlier would end the holding
        // of the duster.
        world.touchDown(centreOf(scene->getBarButton(Crown::kDuster)));
        for (int k = 0; k < moves; ++k) {
            world.step();
            // Alternates between 30 left and 30 right of the crown's centre (k = 0 left, k = 1
            // right), so consecutive moves differ in place yet stay over the crown.
            world.touchMove(crown() + Vec2(k % 2 ? 30.0f : -30.0f, 0));
        }
        world.touchUp(crown());
    }
    // Runs the three tools in their fixed order from a ready hammer. Each wait lets the next tool
    // become ready; without it the next drag would meet a button that does not answer yet.
    void toTheStone() {
        useTool(Crown::kHammer);
        world.advance(kAfterHammer + 0.05);
        useTool(Crown::kDrill);
        world.advance(kAfterDrill + 0.05);
        polish(Crown::kShineDone);
        world.advance(kAfterPolish + 0.05);
        ASSERT_TRUE(scene->isStepReady(Crown::kStone));
    }
    void openFrame() {
        world.tapNode(scene->getBarButton(Crown::kStone));
        world.advance(kFrameIn);
    }
    // Needs the frame open. The half second after the tab lets its cells come in, and the 1.2 s of
    // kChoice covers the flight and the reopening of the gate, so another choice can follow
    // directly.
    void choose(int tab, int cell) {
        world.tapNode(scene->getFrameTab(tab));
        world.advance(0.5);
        world.tapNode(scene->getCell(cell));
        world.advance(kChoice);
    }
    // Needs a choice made before it, since the frame's done button comes with the choice.
    void setStone() {
        world.tapNode(scene->getFrameDone());
        world.advance(kStoneSet + 0.05);
    }
    // A colour alone is enough to set the stone; no pattern is chosen here.
    void toTheDecorations() {
        toTheStone();
        openFrame();
        choose(Crown::kColours, 1);
        setStone();
        ASSERT_TRUE(scene->isStepReady(Crown::kBodyStyle));
    }
    // Works like choose, but the cells come from a bar button and not from a tab of the frame. It
    // can be repeated for the same button, as the wait ends with the gate open.
    void decorate(int button, int cell) {
        world.tapNode(scene->getBarButton(button));
        world.advance(0.5);
        world.tapNode(scene->getCell(cell));
        world.advance(kChoice);
    }
    // Decorated once, done tapped, the closing message over: the game-end panel has come in.
    void toTheGameEnd() {
        toTheDecorations();
        decorate(Crown::kTips, 2);
        world.tapNode(scene->getDoneButton());
        // 13.6 s in all: 11.2 s until the panel is made and 2.4 s for it to come in and become
        // ready.
        world.advance(kClosing + 2.4);
        ASSERT_NE(scene->getEndPanel(), nullptr);
        ASSERT_TRUE(scene->getEndPanel()->isReady());
    }

    // Members are destroyed in reverse order, so the world outlives the search paths and the host.
    // The scene pointer is not deleted here; once a test has moved on to the photo scene, it looks
    // up the new layer and leaves this pointer alone.
    World world;
    vc_test::GameSearchPaths paths;
    InProcessHostApp host;
    Crown* scene = nullptr;
};

// ---- the tools in their order ----

TEST_F(CrownMaking, BarButtonsBeforeTheirTurnDoNothing) {
    // Tries to drag every visible bar button except the one whose turn it is, with the same
    // gesture useTool makes, so a refusal cannot be due to a different touch.
    auto nothingElseAnswers = [&](int ready) {
        SCOPED_TRACE(ready);
        for (int b = 0; b < Crown::kBarButtons; ++b) {
            // The buttons of later stages are not shown yet, so no finger can reach them.
            if (b == ready || !scene->getBarButton(b)->isVisible()) continue;
            // The count is taken afresh before each drag, because the tools used between the
            // rounds may add to it.
            const int sounds = played("move_sound.mp3");
            world.drag(centreOf(scene->getBarButton(b)), crown(), 8);
            EXPECT_FALSE(scene->isToolHeld(b)) << b;
            EXPECT_EQ(played("move_sound.mp3"), sounds) << b;
            EXPECT_TRUE(gateOpen()) << b;
        }
        // 1250 is the height at which the frame waits out of use; opened, it stands at 690.
        EXPECT_EQ(scene->getFrame()->getPosition().y, 1250) << "the stone frame stays out";
    };
    nothingElseAnswers(Crown::kHammer);
    useTool(Crown::kHammer);
    // Read directly after the drop, while the animation that the drop started is still the current
    // one.
    EXPECT_EQ(scene->getRootTimeline()->getCurrentAnimationName(), "hammer1");
    world.advance(kAfterHammer + 0.05);
    nothingElseAnswers(Crown::kDrill);
    useTool(Crown::kDrill);
    EXPECT_EQ(scene->getRootTimeline()->getCurrentAnimationName(), "drill");
    world.advance(kAfterDrill + 0.05);
    nothingElseAnswers(Crown::kDuster);
    // One sound for each tool shows that the refused drags before and after its turn did no work.
    EXPECT_EQ(played("hammer.mp3"), 1);
    EXPECT_EQ(played("welding.mp3"), 1);
}

// A drop away from the crown must cost nothing: the button is back, the tool picture hidden, and
// the same step can be tried again.
TEST_F(CrownMaking, AToolLetGoOffTheCrownGoesBackAndStaysReady) {
    stage::Node* button = scene->getBarButton(Crown::kHammer);
    world.drag(centreOf(button), centreOf(button) + Vec2(0, 100), 6);
    EXPECT_EQ(played("wrong_tap1.mp3"), 1);
    EXPECT_FALSE(scene->isToolHeld(Crown::kHammer));
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(scene->getTool(Crown::kHammer)->isVisible());
    EXPECT_TRUE(scene->isStepReady(Crown::kHammer));
    useTool(Crown::kHammer);
    // The gate closes with the drop on the crown and is open again once the hammer's 2.71 s are
    // over, when the drill is ready.
    EXPECT_FALSE(gateOpen());
    world.advance(kAfterHammer + 0.05);
    EXPECT_TRUE(gateOpen());
    EXPECT_TRUE(scene->isStepReady(Crown::kDrill));
}

TEST_F(CrownMaking, PolishingTakes185MovesOverTheCrownAndALiftKeepsTheShine) {
    useTool(Crown::kHammer);
    world.advance(kAfterHammer + 0.05);
    useTool(Crown::kDrill);
    world.advance(kAfterDrill + 0.05);

    // Off the crown nothing counts; over it each move adds one.
    world.touchDown(centreOf(scene->getBarButton(Crown::kDuster)));
    // Moves with the duster held, but at a place away from the crown, must leave the shine at 0.
    for (int k = 0; k < 20; ++k) {
        world.step();
        world.touchMove({320, 180});
    }
    EXPECT_EQ(shine(), 0);
    for (int k = 0; k < 100; ++k) {
        world.step();
        world.touchMove(crown() + Vec2(k % 2 ? 30.0f : -30.0f, 0));
    }
    // Let go early, the duster counts as a wrong drop, while the 100 moves already made are kept.
    world.touchUp({320, 180});
    EXPECT_EQ(shine(), 100);
    EXPECT_EQ(played("wrong_tap1.mp3"), 1);
    EXPECT_TRUE(scene->isStepReady(Crown::kDuster));

    // Brings the total to one short of the goal: with the 185 of the test's name that is 84 more
    // moves, 184 in all. The count stops there although polish lets go over the crown, so the
    // release itself adds nothing and still sounds as a wrong drop.
    polish(Crown::kShineDone - 100 - 1);
    EXPECT_EQ(shine(), Crown::kShineDone - 1);
    EXPECT_TRUE(scene->isStepReady(Crown::kDuster));
    EXPECT_EQ(played("wrong_tap1.mp3"), 2);

    // The last missing move finishes the job. The shine then reads kShine, the full value, whereas
    // kShineDone is the number of moves needed; no further wrong drop is heard.
    polish(1);
    EXPECT_EQ(shine(), Crown::kShine);
    EXPECT_FALSE(scene->isStepReady(Crown::kDuster));
    EXPECT_EQ(played("wrong_tap1.mp3"), 2);
    EXPECT_FALSE(gateOpen());
    world.advance(kAfterPolish + 0.05);
    // After the finishing animation the duster is parked at its fixed place and hidden.
    EXPECT_EQ(scene->getTool(Crown::kDuster)->getPosition(), Vec2(576, 412));
    EXPECT_FALSE(scene->getTool(Crown::kDuster)->isVisible());
    EXPECT_TRUE(gateOpen());
    EXPECT_TRUE(scene->isStepReady(Crown::kStone));
}

// ---- the stone ----

struct StoredColour {
    // The case name also becomes part of the test's name, where GoogleTest accepts no spaces or
    // punctuation.
    const char* name;
    // An empty optional leaves the key unwritten, which differs from storing 0.
    std::optional<int> stored;  // "cColor" from an earlier run
    // The colour index the preview must show: the stored one if it is a valid colour, otherwise 0,
    // as with 42.
    int used;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by name.
void PrintTo(const StoredColour& c, std::ostream* os) { *os << c.name; }

class PatternFirst : public CrownMaking, public ::testing::WithParamInterface<StoredColour> {};

TEST_P(PatternFirst, APatternBeforeAnyColourUsesTheStoredColour) {
    // Written after SetUp has already built the scene, so the case passes only if the scene reads
    // the key later than that.
    if (GetParam().stored) world.settings().setIntegerForKey("cColor", *GetParam().stored);
    toTheStone();
    openFrame();
    choose(Crown::kPatterns, 2);
    // The key is spelled this way in the settings. The default of -1 cannot be mistaken for a
    // stored pattern, while 0 could.
    EXPECT_EQ(world.settings().getIntegerForKey("cPattren", -1), 2);
    EXPECT_TRUE(shows(pictureOf(scene->getPreviewStone()), Crown::stonePreviewPicture(GetParam().used, 2)))
        << pictureOf(scene->getPreviewStone());
    // The frame's done has come; the final done has not.
    EXPECT_FLOAT_EQ(scene->getFrameDone()->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(scene->getDoneButton()->getScale(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Colours, PatternFirst,
                         ::testing::Values(StoredColour{"neverChosen", std::nullopt, 0},
                                           StoredColour{"chosenInAnEarlierRun", 3, 3},
                                           StoredColour{"storedOutOfRange", 42, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(CrownMaking, TheStoneTakesTheColourOnlyAndTheFrameCanBeOpenedAgain) {
    toTheStone();
    openFrame();
    choose(Crown::kColours, 4);
    choose(Crown::kPatterns, 1);
    EXPECT_TRUE(shows(pictureOf(scene->getPreviewStone()), Crown::stonePreviewPicture(4, 1)));
    setStone();
    // The preview shows colour and pattern (4, 1), but the picture on the crown is picked by the
    // colour alone.
    EXPECT_TRUE(shows(pictureOf(scene->getCrownLayer(3)), Crown::crownStonePicture(4)));
    // The necklace reuses the picture of the colour's cell.
    EXPECT_TRUE(shows(pictureOf(scene->getNecklaceStone()), Crown::cellPicture(Crown::kColours, 4)));
    EXPECT_TRUE(scene->getCrownLayer(3)->isVisible());
    // Setting the stone opens all the remaining steps at once, in no fixed order, and the stone
    // itself stays available for another change.
    for (int b = Crown::kStone; b <= Crown::kTips; ++b) EXPECT_TRUE(scene->isStepReady(b)) << b;

    // Open again: a new colour, and the frame's done (still there) sets it.
    openFrame();
    EXPECT_EQ(scene->getFrame()->getPosition().y, 690);
    choose(Crown::kColours, 2);
    setStone();
    EXPECT_TRUE(shows(pictureOf(scene->getCrownLayer(3)), Crown::crownStonePicture(2)));
    // Choosing a new colour overwrites cColor with 2, while the pattern stored in the first round
    // stays at 1.
    EXPECT_EQ(world.settings().getIntegerForKey("cColor", -1), 2);
    EXPECT_EQ(world.settings().getIntegerForKey("cPattren", -1), 1);
}

// ---- the decorations and the end ----

TEST_F(CrownMaking, DecorationsChangeAsOftenAsWishedAndDoneComesOnlyAfterTheFirst) {
    toTheDecorations();
    // Done waits at scale 0: a tap where it will be does nothing.
    world.tap(centreOf(scene->getDoneButton()));
    world.advance(0.5);
    // The message picture is still at scale 0, so the tap did not start the closing.
    EXPECT_EQ(scene->getPop()->getScale(), 0.0f);

    decorate(Crown::kBodyStyle, 3);
    EXPECT_TRUE(shows(pictureOf(scene->getCrownLayer(0)), Crown::decorationPicture(Crown::kBodyStyle, 3)));
    // Layer 0 carries both the body style and the shine, so swapping its picture must not reset
    // the opacity won by polishing.
    EXPECT_EQ(shine(), Crown::kShine);
    EXPECT_FLOAT_EQ(scene->getDoneButton()->getScale(), 1.0f);
    decorate(Crown::kBodyStyle, 5);
    EXPECT_TRUE(shows(pictureOf(scene->getCrownLayer(0)), Crown::decorationPicture(Crown::kBodyStyle, 5)));
    EXPECT_EQ(shine(), Crown::kShine);
    // Cell 0 is an ordinary choice and must not be taken for "nothing chosen".
    decorate(Crown::kBandJewels, 0);
    decorate(Crown::kTips, 4);
    EXPECT_TRUE(scene->getCrownLayer(1)->isVisible());
    EXPECT_TRUE(shows(pictureOf(scene->getCrownLayer(1)), Crown::decorationPicture(Crown::kBandJewels, 0)));
    EXPECT_TRUE(shows(pictureOf(scene->getCrownLayer(2)), Crown::decorationPicture(Crown::kTips, 4)));

    world.tapNode(scene->getDoneButton());
    // Done shrinks away as soon as it is tapped, so it cannot be tapped a second time.
    EXPECT_FLOAT_EQ(scene->getDoneButton()->getScale(), 0.0f);
    EXPECT_TRUE(shows(pictureOf(scene->getPop()), "scenes/popUp/5.png"));
    EXPECT_EQ(scene->getEndPanel(), nullptr);
    // Brackets the arrival of the panel: absent 11.1 s after the tap, present at 11.3 s.
    world.advance(kClosing - 0.1);
    EXPECT_EQ(scene->getEndPanel(), nullptr);
    EXPECT_TRUE(world.effectPlayed("finalized.mp3"));
    world.advance(0.2);
    ASSERT_NE(scene->getEndPanel(), nullptr);
    EXPECT_EQ(scene->getEndPanel()->getActivityNumber(), 10);
    EXPECT_EQ(scene->getCaptureButton(), scene->getEndPanel()->getCaptureBtn());
}

TEST_F(CrownMaking, HomeWorksUntilTheGameEndHidesItAndNextNeverAnswers) {
    // Both places are noted while the controls are still there, since the later taps aim at where
    // they stood.
    const Vec2 home = centreOf(scene->getHomeButton());
    const Vec2 next = scene->getNextButton()->getPosition();
    world.tap(next);
    world.advance(0.6);
    EXPECT_EQ(vc_test::runningSceneName(), "GamePlaySceneCrownMaking");
    EXPECT_FLOAT_EQ(scene->getNextButton()->getScale(), 0.0f);

    toTheGameEnd();
    EXPECT_FLOAT_EQ(scene->getNextButton()->getScale(), 0.0f);
    EXPECT_FALSE(scene->getHomeButton()->isVisible());
    // Neither place may lead away any more; 0.6 s is the time in which the home button changes the
    // scene in the test below.
    for (const Vec2 p : {home, next}) world.tap(p);
    world.advance(0.6);
    EXPECT_EQ(vc_test::runningSceneName(), "GamePlaySceneCrownMaking");
}

TEST_F(CrownMaking, HomeLeavesForTheSelectionDuringThePlay) {
    toTheDecorations();
    world.tapNode(scene->getHomeButton());
    // The helper returns the time of arrival, or a negative number if the scene has not come
    // within the 0.6 s.
    EXPECT_GE(vc_test::stepUntilScene(world, "GamePlaySceneSelection", 0.6), 0);
}

// ---- the final photo ----

// The game-end panel's capture button: the photo is taken without the
// controls, the frame shows it, and the photo scene follows.
TEST_F(CrownMaking, ThePanelsCaptureButtonTakesThePhotoThatThePhotoSceneShows) {
    toTheGameEnd();
    world.tapNode(scene->getCaptureButton());
    EXPECT_TRUE(world.effectPlayed("sounds/camera.mp3"));
    // The panel has to be hidden before the picture is taken, or it would be in the photo.
    EXPECT_FALSE(scene->getEndPanel()->getPanelNode()->isVisible());
    EXPECT_FALSE(gateOpen());
    world.advance(0.5);
    EXPECT_TRUE(std::filesystem::exists(world.writablePath() + kPhoto));
    // Four seconds leave room for the 3.5 s during which the frame shows a successful photo.
    const double entered = vc_test::stepUntilScene(world, "GamePlaySceneSnapShot", 4.0);
    ASSERT_GE(entered, 0);
    auto* photo = world.layer<GamePlaySceneSnapShot>();
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(pictureOf(photo->getPhotoSprite()), world.writablePath() + kPhoto);
}

// A capture that cannot be written still leads to the photo scene 0.2 s after
// its callback; that scene shows the photo of an earlier run, or its fallback.
struct FailedCapture {
    const char* name;
    // Decides both which obstacle makes the capture fail and which picture the photo scene must
    // show.
    bool earlierPhoto;
};

void PrintTo(const FailedCapture& c, std::ostream* os) { *os << c.name; }

class FailingCapture : public CrownMaking, public ::testing::WithParamInterface<FailedCapture> {};

TEST_P(FailingCapture, StillReachesThePhotoScene) {
    const std::string photo = world.writablePath() + kPhoto;
    constexpr stage::Color4B kEarlier{12, 200, 90, 255};
    if (GetParam().earlierPhoto) {
        // The picture is made in a temporary asset folder and copied to the photo's place while
        // that folder's object is still in scope.
        vc_test::TempAssets earlier;
        earlier.picture(kPhoto, 640, 960, [&](int, int) { return kEarlier; });
        std::filesystem::copy_file(earlier.root() + kPhoto, photo);
        // The capture writes beside the photo first; a folder there cannot be written.
        std::filesystem::create_directories(photo + ".tmp");
    } else {
        // A folder with the photo's own name blocks the writing and at the same time leaves no
        // earlier photo to fall back on.
        std::filesystem::create_directories(photo);
    }
    toTheGameEnd();
    world.tapNode(scene->getCaptureButton());
    const double tapped = world.time();
    const double entered = vc_test::stepUntilScene(world, "GamePlaySceneSnapShot", 2.0);
    ASSERT_GE(entered, 0);
    // The log entry shows that the capture really failed, so the short wait below is measured on
    // the failure path.
    EXPECT_TRUE(world.logged("captureScreen"));
    // The callback 8 frames on, then 0.2 s, not the 3.5 s of a photo shown in the frame.
    EXPECT_LT(entered - tapped, 8 * world.frame() + 0.2 + 0.6);
    auto* shown = world.layer<GamePlaySceneSnapShot>();
    ASSERT_NE(shown, nullptr);
    if (GetParam().earlierPhoto) {
        EXPECT_EQ(pictureOf(shown->getPhotoSprite()), photo);
    } else {
        EXPECT_TRUE(world.logged("showing the placeholder"));
        EXPECT_TRUE(shows(pictureOf(shown->getPhotoSprite()), "finalPhoto/noPhoto.png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Photos, FailingCapture,
                         ::testing::Values(FailedCapture{"earlierPhoto", true}, FailedCapture{"noPhotoYet", false}),
                         [](const auto& test) { return std::string(test.param.name); });

// ---- the autoplayer ----

TEST_F(CrownMaking, TheAutoplayerTriesTheDrillEarlyAndLetsTheHammerGoOnceThenReachesTheGameEnd) {
    // The numbers are cell indices, picked to differ from one another so that a mix-up between
    // categories would show in the checks below.
    CrownMakingAutoplayer player({.colour = 5, .pattern = 4, .body = 3, .band = 2, .tips = 0});
    vc_test::autoplay(
        world, scene, player, [&] { return scene->getEndPanel() != nullptr; }, 120, world.time());
    ASSERT_NE(scene->getEndPanel(), nullptr) << player.finishedBecause();
    EXPECT_FALSE(player.failed()) << player.finishedBecause();
    // The hammer dropped off the crown once gives the single wrong tap; the early try at the drill
    // adds none.
    EXPECT_EQ(played("wrong_tap1.mp3"), 1);
    // The welding sound comes once, so the early try did not start the drill.
    EXPECT_EQ(played("welding.mp3"), 1);
    EXPECT_EQ(world.settings().getIntegerForKey("cColor", -1), 5);
    EXPECT_EQ(world.settings().getIntegerForKey("cPattren", -1), 4);
    EXPECT_TRUE(shows(pictureOf(scene->getCrownLayer(0)), Crown::decorationPicture(Crown::kBodyStyle, 3)));
    EXPECT_TRUE(shows(pictureOf(scene->getCrownLayer(1)), Crown::decorationPicture(Crown::kBandJewels, 2)));
    EXPECT_TRUE(shows(pictureOf(scene->getCrownLayer(2)), Crown::decorationPicture(Crown::kTips, 0)));
}

}  // namespace
