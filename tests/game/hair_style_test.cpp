/*
 * Drives the hair styling scene by simulated touches in a simulated world and checks what each of
 * the four tools does to it. The fixture starts the scene and waits for the tray; its helpers then
 * drag a tool from the tray along a path, and the tests read the result from the scene, the stored
 * settings and the list of played sounds. An effect shuts the touch gate for a while, so a test
 * has to wait out that window before its next drag, or the drag is refused for the wrong reason.
 * Parameterised tests run the same steps over several tools, and the last two tests cover leaving
 * for the next activity.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "autoplay/activities/HairStyleAutoplayer.h"
#include "game/support/autoplay_support.h"
#include "game/support/flow_support.h"
#include "game/support/opening_support.h"
#include "game/support/probe_activities.h"
#include "host/InProcessHostApp.h"
#include "scenes/activities/GamePlaySceneHairStyle.h"
#include "stage/director/director.h"
#include "stage/scene/sprite.h"
#include "stage/testing/world.h"
#include "stage/timeline/timeline.h"

namespace {

using stage::Vec2;
using stage::testing::World;
using Style = GamePlaySceneHairStyle;

constexpr int kScissors = Style::kScissors, kComb = Style::kComb, kStraightener = Style::kStraightener,
              kRoller = Style::kRoller;
// Seconds the touch gate stays shut after an effect. The styling window is made of 2.0 s until the
// new look appears and 2.4 s more until touches count again.
constexpr double kCutWindow = 1.0, kStyleWindow = 4.4;
// Tints of a lock of hair: dimmed while a tool that can style it is held over it, full otherwise.
const stage::Color3B kDimmed{130, 130, 130}, kFull{255, 255, 255};

class HairStyling : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes draws from the drand48 family repeat from run to run.
        srand48(5);
        scene = vc_test::runFirst<Style>(world, Style::createScene());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // scene pointer without checking it.
        ASSERT_NE(scene, nullptr);
        ASSERT_GE(vc_test::stepPastOpening(world), 0);
        // The tray slides in 2 s after the entry, for a second.
        world.advance(std::max(0.0, 3.1 - world.time()));
    }

    // Areas 0 and 1 are the left and right sides, for scissors and comb. Areas 2 to 7 belong to
    // locks 0 to 5, for straightener and roller, so lock p is reached through area p + 2.
    Vec2 area(int n) const { return World::worldCentreOf(scene->getArea(n)); }
    Vec2 button(int tool) const { return World::worldCentreOf(scene->getToolButton(tool)); }
    // With nothing stored under the key, the gate counts as open.
    bool gateOpen() const { return world.settings().getBoolForKey("touchState", true); }
    int played(const std::string& file) const {
        const auto all = world.effectsPlayed();
        return int(std::count(all.begin(), all.end(), file));
    }
    std::string princessAnimation() const { return scene->getPrincessTimeline()->getCurrentAnimationName(); }

    // Picks `tool` from the tray and moves it, one frame per point, through
    // `path`; lifts it at the end unless told not to. The time the touch gate
    // closed on the way (the tool's effect), or -1.
    double useTool(int tool, const std::vector<Vec2>& path, bool lift = true) {
        // Keeps the first closing only. It is checked after each move as well as after the lift,
        // because scissors and comb act while moving, whereas straightener and roller act when let
        // go.
        double closed = -1;
        const auto note = [&] {
            if (closed < 0 && !gateOpen()) closed = world.time();
        };
        world.touchDown(button(tool));
        for (const Vec2& p : path) {
            world.step();
            world.touchMove(p);
            note();
        }
        // The lift happens where the finger last was; an empty path has no last point, so the tool
        // is let go at its tray button.
        if (lift) world.touchUp(path.empty() ? button(tool) : path.back());
        note();
        return closed;
    }
    // From the tray straight up into area `n`, and let go there.
    double dropOn(int tool, int n, bool lift = true) {
        // Eight equal steps, the last landing on the area's centre. The start is left out of the
        // path because the touch down already happens there.
        const Vec2 from = button(tool), to = area(n);
        std::vector<Vec2> path;
        for (int k = 1; k <= 8; ++k) path.push_back(from + (to - from) * (float(k) / 8));
        return useTool(tool, path, lift);
    }
    // Waits out the touch-ignore window of the last effect.
    void settle(double window) { world.advance(window + 0.05); }

    // Declared first and so destroyed last: the search paths and the host go before the world
    // does.
    World world;
    vc_test::GameSearchPaths paths;
    InProcessHostApp host;
    Style* scene = nullptr;
};

// ---- tools that have no effect ----

TEST_F(HairStyling, ScissorsAndCombLetGoOverTheFaceGoBackToTheTray) {
    // Up the middle of the face, clear of both cut areas.
    const Vec2 face = (area(2) + area(5)) * 0.5f;
    for (int tool : {kScissors, kComb}) {
        SCOPED_TRACE(tool);
        // Counted anew for each tool, since the sounds add up over the loop: the scissors take the
        // count from 0 to 1, the comb from 1 to 2.
        const int wrong = played("wrong_tap1.mp3");
        // Goes sideways at tray height first and only then up, so the way to the face does not
        // cross a side. The finger stays down so that the held state can be checked before the
        // release.
        useTool(tool, {{face.x, button(tool).y}, {face.x, 300}, face}, false);
        EXPECT_TRUE(scene->isInHand(tool));
        EXPECT_FALSE(scene->getToolButton(tool)->isVisible());
        EXPECT_TRUE(scene->getDragSprite()->isVisible());
        world.touchUp(face);

        EXPECT_EQ(played("wrong_tap1.mp3"), wrong + 1);
        EXPECT_FALSE(scene->isInHand(tool));
        EXPECT_TRUE(scene->getToolButton(tool)->isVisible());
        EXPECT_FALSE(scene->getDragSprite()->isVisible());
        EXPECT_FALSE(scene->isCut(true));
        EXPECT_FALSE(scene->isCut(false));
        EXPECT_TRUE(gateOpen());
    }
}

// ---- cutting and growing ----

TEST_F(HairStyling, CuttingASideAgainNeedsARegrowthInBetween) {
    stage::Sprite* part = scene->getCutPart(true);
    const Vec2 home = part->getPosition();

    // The finger is still down during the next checks: the cut happens on reaching the area, and
    // the scissors leave the hand at once. The later lift therefore must not count as a wrong tap.
    dropOn(kScissors, 0, false);
    EXPECT_TRUE(scene->isCut(true));
    EXPECT_FALSE(scene->isCut(false));
    EXPECT_EQ(princessAnimation(), "cutLeft");
    EXPECT_FALSE(scene->isInHand(kScissors));
    EXPECT_EQ(played("scissorStyle.mp3"), 1);
    world.touchUp(area(0));
    EXPECT_EQ(played("wrong_tap1.mp3"), 0);
    settle(kCutWindow);
    // The cut part has fallen away and waits, transparent, where it was.
    EXPECT_EQ(part->getOpacity(), 0);
    EXPECT_EQ(part->getPosition(), home);
    EXPECT_FLOAT_EQ(part->getRotation(), 0);

    // The side is already cut, so the scissors stay in hand until the release, which is the first
    // wrong tap. No effect ran, so the comb can follow without a wait.
    dropOn(kScissors, 0);
    EXPECT_EQ(played("scissorStyle.mp3"), 1);
    EXPECT_EQ(played("wrong_tap1.mp3"), 1);
    EXPECT_TRUE(scene->isCut(true));

    dropOn(kComb, 0);
    EXPECT_FALSE(scene->isCut(true));
    EXPECT_EQ(princessAnimation(), "growLeft");
    EXPECT_EQ(played("applyPer.mp3"), 1);
    settle(kCutWindow);
    EXPECT_EQ(part->getOpacity(), 255);

    dropOn(kComb, 0);  // nothing left to grow
    EXPECT_EQ(played("applyPer.mp3"), 1);
    dropOn(kScissors, 0);
    EXPECT_TRUE(scene->isCut(true));
    EXPECT_EQ(played("scissorStyle.mp3"), 2);
}

// After a lock of a side is styled, that side can be neither cut nor grown;
// the other side still can.
struct Closing {
    const char* name;
    int tool;
    bool cutFirst;  // the comb needs a cut side to act on
};

// GoogleTest finds this overload by argument lookup and prints the case's name in failure messages
// instead of its raw bytes.
void PrintTo(const Closing& c, std::ostream* os) { *os << c.name; }

// Takes only the parameter interface as second base, because the fixture already derives from
// ::testing::Test and a second copy of that base would be ambiguous.
class StylingClosesTheSide : public HairStyling, public ::testing::WithParamInterface<Closing> {};

TEST_P(StylingClosesTheSide, OnlyForThatSide) {
    const Closing c = GetParam();
    if (c.cutFirst) {
        dropOn(kScissors, 0);
        settle(kCutWindow);
    }
    dropOn(kStraightener, 2);  // lock 0, on the left
    // The gate must be open again here; otherwise the tool below would be refused by the gate and
    // not because the side is closed.
    settle(kStyleWindow);
    ASSERT_TRUE(scene->isStraightened(0));

    const int wrong = played("wrong_tap1.mp3");
    dropOn(c.tool, 0);
    // The side stays as it was before the styling: uncut in the scissors case, still cut in the
    // comb case.
    EXPECT_EQ(scene->isCut(true), c.cutFirst);
    EXPECT_EQ(played("wrong_tap1.mp3"), wrong + 1);

    // The comb needs a cut right side too, or its failure to grow there would prove nothing.
    if (c.cutFirst) {
        dropOn(kScissors, 1);
        ASSERT_TRUE(scene->isCut(false));
        settle(kCutWindow);
    }
    dropOn(c.tool, 1);
    // On the open side the tool does its work: scissors turn uncut into cut, the comb turns cut
    // into uncut.
    EXPECT_EQ(scene->isCut(false), !c.cutFirst);
}

INSTANTIATE_TEST_SUITE_P(Tools, StylingClosesTheSide,
                         ::testing::Values(Closing{"Scissors", kScissors, false}, Closing{"Comb", kComb, true}),
                         [](const auto& c) { return std::string(c.param.name); });

// ---- straightening and curling ----

TEST_F(HairStyling, AStraightenedLockIsRefusedByTheStraightenerButTakenByTheRoller) {
    // Held over lock 1's column: lock 1 dims, the others stay; off it, all are full again.
    dropOn(kStraightener, 3, false);
    EXPECT_EQ(scene->getPiece(1)->getColor(), kDimmed);
    for (int p : {0, 2, 3, 4, 5}) EXPECT_EQ(scene->getPiece(p)->getColor(), kFull) << p;
    world.touchMove(button(kStraightener));
    for (int p = 0; p < Style::kPieceCount; ++p) EXPECT_EQ(scene->getPiece(p)->getColor(), kFull) << p;
    world.touchMove(area(3));
    // Read before the release, so the waits below count from the moment the styling starts.
    const double released = world.time();
    world.touchUp(area(3));
    EXPECT_TRUE(scene->isStraightened(1));
    EXPECT_EQ(princessAnimation(), "straightLeft");
    EXPECT_EQ(played("straightner.mp3"), 1);
    EXPECT_FALSE(gateOpen());
    for (int p = 0; p < Style::kPieceCount; ++p) EXPECT_EQ(scene->getPiece(p)->getColor(), kFull) << p;

    // The new look comes two seconds later; the gate opens 2.4 s after that.
    world.advance(released + 2.0 - world.time() - 0.05);
    EXPECT_EQ(vc_test::picturePath(scene->getPiece(1)).find("straight/str_1.png"), std::string::npos);
    world.advance(0.1);
    EXPECT_NE(vc_test::picturePath(scene->getPiece(1)).find("hairStyle/straight/str_1.png"), std::string::npos);
    EXPECT_EQ(scene->getPiece(1)->getPosition(), Style::straightPosition(1));
    EXPECT_EQ(scene->getCutPart(true)->getOpacity(), 0);
    EXPECT_NE(vc_test::picturePath(scene->getCutPart(true)).find("hairStyle/straight/hairLeft.png"), std::string::npos);
    // The waits since the release add up to 1.95 + 0.1 + 2.45 = 4.5 s, just past the 4.4 s window.
    settle(kStyleWindow - 2.0);
    ASSERT_TRUE(gateOpen());

    // The straightener again: lock 1 is not dimmed, and letting go there changes nothing.
    dropOn(kStraightener, 3, false);
    EXPECT_EQ(scene->getPiece(1)->getColor(), kFull);
    world.touchUp(area(3));
    EXPECT_EQ(played("straightner.mp3"), 1);
    EXPECT_EQ(played("wrong_tap1.mp3"), 1);
    EXPECT_TRUE(gateOpen());
    EXPECT_TRUE(scene->getToolButton(kStraightener)->isVisible());

    // The roller dims it and curls it.
    dropOn(kRoller, 3, false);
    EXPECT_EQ(scene->getPiece(1)->getColor(), kDimmed);
    world.touchUp(area(3));
    EXPECT_TRUE(scene->isCurled(1));
    EXPECT_EQ(princessAnimation(), "curlLeft");
    EXPECT_EQ(played("hair-roller.mp3"), 1);
    settle(kStyleWindow);
    EXPECT_NE(vc_test::picturePath(scene->getPiece(1)).find("hairStyle/roller/curl_1.png"), std::string::npos);
    EXPECT_EQ(scene->getPiece(1)->getPosition(), Style::curlPosition(1));
    // Curled too, it is refused by the roller as well.
    dropOn(kRoller, 3);
    EXPECT_EQ(played("hair-roller.mp3"), 1);
}

TEST_F(HairStyling, ARightLockTakesItsOwnPictureAndPlace) {
    dropOn(kRoller, 7);  // lock 5
    EXPECT_TRUE(scene->isCurled(5));
    EXPECT_EQ(princessAnimation(), "curlRight");
    settle(kStyleWindow);
    EXPECT_NE(vc_test::picturePath(scene->getPiece(5)).find("hairStyle/roller/curl_5.png"), std::string::npos);
    EXPECT_EQ(scene->getPiece(5)->getPosition(), Style::curlPosition(5));
    EXPECT_NE(vc_test::picturePath(scene->getCutPart(false)).find("hairStyle/roller/hairRight.png"), std::string::npos);
    // Curling one lock must leave the other five alone, those on its own side included.
    for (int p = 0; p < 5; ++p) EXPECT_FALSE(scene->isCurled(p)) << p;
}

// ---- touch-ignore windows ----

struct Window {
    const char* name;
    int tool;
    int area;
    // Length of the window, counted from the moment the gate closed and not from the end of the
    // drag.
    double seconds;
};

void PrintTo(const Window& w, std::ostream* os) { *os << w.name; }

class TouchIgnoreWindow : public HairStyling, public ::testing::WithParamInterface<Window> {};

TEST_P(TouchIgnoreWindow, RefusesEveryTouchUntilItEnds) {
    const Window w = GetParam();
    // The comb has an effect only on a cut side, so that side is cut first and the cut's own
    // window waited out.
    if (w.tool == kComb) {
        dropOn(kScissors, w.area);
        settle(kCutWindow);
    }
    const double effect = dropOn(w.tool, w.area);
    ASSERT_GE(effect, 0) << "the effect did not close the touch gate";
    // A tool still in the tray tries to get picked up.
    const int probe = w.tool == kComb ? kScissors : kComb;

    // Waits are worked out from the effect's time, since a drag may go on for some frames after
    // it. For straightening the two tries come 4.3 s and 4.45 s after the effect, on either side
    // of 4.4 s.
    world.advance(effect + w.seconds - 0.1 - world.time());
    world.touchDown(button(probe));
    EXPECT_FALSE(scene->isInHand(probe)) << "taken " << world.time() - effect << " s after the effect";
    // Ends the refused touch, so that the second try is a new touch down and not a finger already
    // resting there.
    world.touchUp(button(probe));

    world.advance(effect + w.seconds + 0.05 - world.time());
    world.touchDown(button(probe));
    EXPECT_TRUE(scene->isInHand(probe)) << "refused " << world.time() - effect << " s after the effect";
    world.touchUp(button(probe));
}

INSTANTIATE_TEST_SUITE_P(Effects, TouchIgnoreWindow,
                         ::testing::Values(Window{"Cut", kScissors, 1, kCutWindow},
                                           Window{"Regrowth", kComb, 1, kCutWindow},
                                           Window{"Straightening", kStraightener, 5, kStyleWindow},
                                           Window{"Curl", kRoller, 4, kStyleWindow}),
                         [](const auto& c) { return std::string(c.param.name); });

// ---- leaving ----

TEST_F(HairStyling, NextStoresFiveAndRunsBackHairStylingWithNoEndPanel) {
    // Set up before Next is tapped, so that the activity started shows up as a probe whose number
    // can be read.
    vc_test::ProbeCatalog probes;
    dropOn(kScissors, 0);
    settle(kCutWindow);
    world.tapNode(scene->getNextButton());
    // The number is stored by the tap itself, before the scene changes; the wait after it is for
    // the change. One cut side and no styled lock are enough for Next to work.
    EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), 5);
    world.advance(0.6);
    EXPECT_EQ(vc_test::runningProbe(), 5);
}

TEST_F(HairStyling, TheAutoplayerTriesAWrongMoveThenStylesAndGoesOn) {
    vc_test::ProbeCatalog probes;
    HairStyleAutoplayer player;
    vc_test::autoplay(
        world, scene, player, [] { return vc_test::runningProbe() == 5; }, 90);
    EXPECT_EQ(vc_test::runningProbe(), 5) << player.finishedBecause();
    EXPECT_FALSE(player.failed()) << player.finishedBecause();
    // The counts are exact, so a change to the autoplayer's routine has to be matched here. The
    // single wrong tap is its deliberate wrong move.
    EXPECT_EQ(played("wrong_tap1.mp3"), 1);
    EXPECT_EQ(played("scissorStyle.mp3"), 2);
    EXPECT_EQ(played("applyPer.mp3"), 1);
    EXPECT_EQ(played("straightner.mp3"), 2);
    EXPECT_EQ(played("hair-roller.mp3"), 2);
    EXPECT_EQ(world.settings().getIntegerForKey("cLevel", -1), 5);
}

}  // namespace
