// The monkey's gestures: reproducible from the seed, well-formed finger by
// finger, and covering every kind of input the monkey promises.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "monkey_gestures.h"

namespace {

using stage::Vec2;
using vcplay::Gesture;
using vcplay::GestureKind;
using vcplay::GestureMaker;
using vcplay::InputEvent;
using vcplay::InputKind;
using vcplay::MonkeyAims;

const stage::Size kWindow(640, 960);

// Three points inside the window and no next, drop or rub point, so the scene is not waiting for
// anything in particular.
MonkeyAims someAims() {
    MonkeyAims aims;
    aims.nodes = {Vec2(100, 100), Vec2(320, 480), Vec2(600, 900)};
    return aims;
}

// A new maker for each call, so the result depends only on the seed, the count and the aims. The
// gestures are drawn one after another from the same maker, as a run would do.
std::vector<Gesture> make(std::uint64_t seed, int count, const MonkeyAims& aims = someAims()) {
    GestureMaker maker(seed, kWindow);
    std::vector<Gesture> out;
    for (int i = 0; i < count; ++i) out.push_back(maker.next(aims));
    return out;
}

// Points exactly on an edge count as inside.
bool inWindow(Vec2 p) { return p.x >= 0 && p.x <= kWindow.width && p.y >= 0 && p.y <= kWindow.height; }

TEST(MonkeyGestures, TheSameSeedGivesTheSameGestures) {
    const auto a = make(42, 300), b = make(42, 300), c = make(43, 300);
    // The loop below indexes b and c by the size of a; all three were made with the same count.
    ASSERT_EQ(a.size(), b.size());
    bool differs = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].kind, b[i].kind);
        EXPECT_EQ(a[i].events, b[i].events);
        EXPECT_EQ(a[i].frames, b[i].frames);
        // One differing gesture is enough, since two seeds may well agree on some of them.
        differs = differs || a[i].events != c[i].events;
    }
    EXPECT_TRUE(differs) << "another seed, other gestures";
}

// Each finger goes down, moves and ends in that order, within its gesture;
// frames never go back; the gesture lasts past its last event.
TEST(MonkeyGestures, EveryFingerGoesDownMovesAndEndsInOrder) {
    // Both the set of fingers and the frame start afresh for each gesture: frames count from the
    // gesture's own start, and no finger may stay down into the next one.
    for (const Gesture& g : make(7, 20000)) {
        std::set<int> down;
        std::uint64_t frame = 0;
        for (const InputEvent& e : g.events) {
            ASSERT_GE(e.frame, frame) << gestureKindName(g.kind);
            frame = e.frame;
            switch (e.kind) {
                case InputKind::TouchDown:
                    // The insert reports false if the finger was already in the set, which means a
                    // second down without an end.
                    ASSERT_TRUE(down.insert(e.finger).second) << "finger " << e.finger << " down twice";
                    break;
                case InputKind::TouchMove:
                    ASSERT_TRUE(down.count(e.finger)) << "a move of a finger that is not down";
                    break;
                case InputKind::TouchUp:
                case InputKind::TouchCancel:
                    ASSERT_EQ(down.erase(e.finger), 1u) << "an end of a finger that is not down";
                    break;
                default:
                    // Apart from touches, the back key is the only input a gesture may hold.
                    ASSERT_EQ(e.kind, InputKind::Back);
                    break;
            }
        }
        EXPECT_TRUE(down.empty()) << gestureKindName(g.kind) << " leaves a finger down";
        EXPECT_GE(g.frames, 1);
        // A gesture whose last event is at frame 9 must last at least 10 frames, so the next one
        // cannot start on top of it. A gesture without events still lasts at least one frame.
        if (!g.events.empty()) { EXPECT_GT(std::uint64_t(g.frames), g.events.back().frame); }
    }
}

TEST(MonkeyGestures, CoverEveryKindTwoFingersAndPointsInAndOutOfTheWindow) {
    std::set<GestureKind> kinds;
    std::map<InputKind, int> events;
    int inside = 0, outside = 0, far = 0, twoDown = 0, twoMovesInAFrame = 0, otherFinger = 0;
    for (const Gesture& g : make(11, 5000)) {
        kinds.insert(g.kind);
        std::set<int> down;
        const InputEvent* last = nullptr;
        for (const InputEvent& e : g.events) {
            ++events[e.kind];
            // A back event has no point to judge. Skipping it here also leaves the last touch in
            // place for the comparison further down.
            if (e.kind == InputKind::Back) continue;
            (inWindow(e.at) ? inside : outside)++;
            if (e.at.x < -1000 || e.at.y > 2000) ++far;
            if (e.finger != 0) ++otherFinger;
            if (e.kind == InputKind::TouchDown) down.insert(e.finger);
            if (e.kind == InputKind::TouchUp || e.kind == InputKind::TouchCancel) down.erase(e.finger);
            // Counts events after which two or more fingers are down, so the set is updated first.
            if (down.size() >= 2) ++twoDown;
            // Looks for two moves of one finger in the same frame with no other touch event
            // between them. The previous event is forgotten at each new gesture, so a pair cannot
            // span two of them.
            if (last && last->kind == InputKind::TouchMove && e.kind == InputKind::TouchMove &&
                last->frame == e.frame && last->finger == e.finger)
                ++twoMovesInAFrame;
            last = &e;
        }
    }
    // The set holds distinct kinds, so the sizes agree only if each kind turned up.
    EXPECT_EQ(kinds.size(), std::size_t(vcplay::kGestureKinds));
    for (InputKind k :
         {InputKind::TouchDown, InputKind::TouchMove, InputKind::TouchUp, InputKind::TouchCancel, InputKind::Back})
        EXPECT_GT(events[k], 0) << vcplay::inputKindName(k);
    // More than four fifths of the points must lie inside: with 1000 outside, 4001 inside pass and
    // 4000 do not.
    EXPECT_GT(inside, 4 * outside) << "most input lands in the window";
    EXPECT_GT(outside, 0);
    EXPECT_GT(far, 0) << "now and then far away";
    EXPECT_GT(twoDown, 0);
    EXPECT_GT(twoMovesInAFrame, 0);
    EXPECT_GT(otherFinger, 0) << "fingers other than 0";
}

// A guided drag starts on what the scene waits for, reaches its drop and rubs the rub area.
TEST(MonkeyGestures, GuidedDragsFollowWhatTheSceneWaitsFor) {
    MonkeyAims aims;
    aims.next = Vec2(100, 200);
    aims.drop = Vec2(400, 700);
    aims.rub = Vec2(300, 300);
    // The distance is checked on each axis by itself, so this is a square around the point, not a
    // circle.
    auto near = [](Vec2 a, Vec2 b, float d) { return std::abs(a.x - b.x) <= d && std::abs(a.y - b.y) <= d; };
    int guided = 0;
    for (const Gesture& g : make(5, 3000, aims)) {
        if (g.kind != GestureKind::Guided) continue;
        ++guided;
        ASSERT_FALSE(g.events.empty());
        // The start may be off by up to 6 units on each axis.
        EXPECT_TRUE(near(g.events.front().at, *aims.next, 6));
        bool dropped = false;
        int rubs = 0;
        for (const InputEvent& e : g.events) {
            // Once the drop is reached this stays true, and only events from then on count as
            // rubbing. The drop and the rub point are 400 apart in height, so with margins of 10
            // and 70 no single event can count for both.
            dropped = dropped || near(e.at, *aims.drop, 10);
            if (dropped && near(e.at, *aims.rub, 70)) ++rubs;
        }
        EXPECT_TRUE(dropped);
        EXPECT_GE(rubs, 60) << "rubbed there long enough to count";
    }
    // Without this the test would pass even if no guided gesture had been made.
    EXPECT_GT(guided, 0);
}

}  // namespace
