/*
 * Turns seeded random draws into gestures: next() picks a kind by weight, and stroke() builds one
 * finger's events from points that anyPoint() or the scene's aims supply. A frame counter passed
 * by reference through moveAlong() and rubAround() keeps a stroke's frames from going back. The
 * draws share the one generator in random_, so adding or dropping a draw changes what later
 * gestures get from the same seed.
 */
#include "monkey_gestures.h"

#include <algorithm>
#include <cmath>

namespace vcplay {

namespace {

using stage::Vec2;

// How often each kind comes, out of 100, in GestureKind's order.
constexpr int kWeights[kGestureKinds] = {26, 4, 16, 8, 10, 12, 10, 5, 4, 5};

Vec2 lerp(Vec2 a, Vec2 b, float t) { return Vec2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); }

}  // namespace

// The names label the report's gesture counts; the "?" is reached only by a value outside the
// enumerators.
const char* gestureKindName(GestureKind kind) {
    switch (kind) {
        case GestureKind::Tap:
            return "tap";
        case GestureKind::LongPress:
            return "long press";
        case GestureKind::Drag:
            return "drag";
        case GestureKind::Path:
            return "path";
        case GestureKind::Rub:
            return "rub";
        case GestureKind::Guided:
            return "guided drag";
        case GestureKind::TwoFingers:
            return "two fingers";
        case GestureKind::Cancelled:
            return "cancelled";
        case GestureKind::Back:
            return "back key";
        case GestureKind::Pause:
            return "pause";
    }
    return "?";
}

// Takes weights off the draw until it falls inside one: 45 less 26 for a tap and 4 for a long
// press leaves 15, under the 16 of a drag. The weights add up to 100, so the loop returns for
// every draw from 0 to 99; changing one means adjusting another.
GestureKind GestureMaker::pickKind() {
    int r = random_.below(100);
    for (int k = 0; k < kGestureKinds; ++k) {
        if (r < kWeights[k]) return GestureKind(k);
        r -= kWeights[k];
    }
    return GestureKind::Tap;
}

Vec2 GestureMaker::near(Vec2 p, float reach) {
    return Vec2(p.x + random_.within(-reach, reach), p.y + random_.within(-reach, reach));
}

Vec2 GestureMaker::outside() {
    // Mostly just past an edge, where a finger slides off; now and then far away.
    const float depth = random_.chance(0.9) ? random_.within(1, 240) : random_.within(240, 4000);
    const float x = random_.within(-100, window_.width + 100), y = random_.within(-100, window_.height + 100);
    switch (random_.below(4)) {
        case 0:
            return Vec2(-depth, y);
        case 1:
            return Vec2(window_.width + depth, y);
        case 2:
            return Vec2(x, -depth);
        default:
            return Vec2(x, window_.height + depth);
    }
}

// One draw decides the source: with nodes present, 45% aim around a node, 40% anywhere in the
// window and 15% outside it. Without nodes the window takes the first share too, 85% in all; the
// empty check also keeps below() from a modulo by zero.
Vec2 GestureMaker::anyPoint(const MonkeyAims& aims) {
    const double r = random_.unit();
    if (r < 0.45 && !aims.nodes.empty())
        return near(aims.nodes[std::size_t(random_.below(int(aims.nodes.size())))], 24);
    if (r < 0.85) return Vec2(random_.within(0, window_.width), random_.within(0, window_.height));
    return outside();
}

void GestureMaker::moveAlong(std::vector<InputEvent>& out, int& frame, Vec2 from, Vec2 to, int finger) {
    const int steps = random_.chance(0.8) ? random_.between(2, 12) : random_.between(13, 40);
    // Starts at 1 because the finger is already at `from`; the last step has t = 1 and so ends at
    // `to`.
    for (int i = 1; i <= steps; ++i) {
        if (!random_.chance(0.15)) ++frame;  // else a quick finger: two moves in one frame
        out.push_back({std::uint64_t(frame), InputKind::TouchMove, lerp(from, to, float(i) / float(steps)), finger});
    }
}

// Swings between two opposite points along one random direction. An amplitude of 60 puts them 120
// units apart, before the jitter of up to 4 on each axis.
void GestureMaker::rubAround(std::vector<InputEvent>& out, int& frame, Vec2 centre, int moves, int finger) {
    const float amplitude = random_.within(8, 60);
    const float angle = random_.within(0, 6.2831853f);
    const Vec2 way(std::cos(angle) * amplitude, std::sin(angle) * amplitude);
    for (int i = 0; i < moves; ++i) {
        if (!random_.chance(0.1)) ++frame;
        const float side = (i % 2) ? 1.0f : -1.0f;
        out.push_back({std::uint64_t(frame), InputKind::TouchMove,
                       near(Vec2(centre.x + way.x * side, centre.y + way.y * side), 4), finger});
    }
}

std::vector<InputEvent> GestureMaker::stroke(GestureKind kind, const MonkeyAims& aims, int finger) {
    std::vector<InputEvent> out;
    int frame = 0;
    auto down = [&](Vec2 p) { out.push_back({0, InputKind::TouchDown, p, finger}); };
    auto up = [&](Vec2 p) {
        // Zero is possible, so a tap can go down and up in the same frame.
        frame += random_.between(0, 2);
        out.push_back({std::uint64_t(frame), InputKind::TouchUp, p, finger});
    };
    switch (kind) {
        case GestureKind::LongPress: {
            const Vec2 p = anyPoint(aims);
            down(p);
            frame += random_.between(10, 90);
            up(near(p, 3));
            break;
        }
        case GestureKind::Drag: {
            const Vec2 from = anyPoint(aims), to = anyPoint(aims);
            down(from);
            moveAlong(out, frame, from, to, finger);
            up(to);
            break;
        }
        case GestureKind::Path: {
            Vec2 at = anyPoint(aims);
            down(at);
            for (int legs = random_.between(2, 5); legs > 0; --legs) {
                const Vec2 to = anyPoint(aims);
                moveAlong(out, frame, at, to, finger);
                at = to;
            }
            up(at);
            break;
        }
        case GestureKind::Rub: {
            const Vec2 c = anyPoint(aims);
            down(c);
            rubAround(out, frame, c, random_.chance(0.8) ? random_.between(6, 40) : random_.between(41, 300), finger);
            up(c);
            break;
        }
        case GestureKind::Guided: {
            // What the scene waits for, carried where it goes and rubbed there: deeper states.
            const Vec2 from = aims.next ? near(*aims.next, 6) : anyPoint(aims);
            const Vec2 to = aims.drop ? near(*aims.drop, 10) : anyPoint(aims);
            down(from);
            moveAlong(out, frame, from, to, finger);
            Vec2 end = to;
            // The finger stays down from the drop point to the rub, so the release moves from `to`
            // to the rub's centre.
            if (aims.rub) {
                moveAlong(out, frame, to, *aims.rub, finger);
                rubAround(out, frame, *aims.rub, random_.between(60, 320), finger);
                end = *aims.rub;
            }
            up(end);
            break;
        }
        default: {  // a tap
            const Vec2 p = anyPoint(aims);
            down(p);
            up(p);
            break;
        }
    }
    return out;
}

Gesture GestureMaker::next(const MonkeyAims& aims) {
    Gesture g;
    g.kind = pickKind();
    auto finger = [&] { return random_.chance(0.8) ? 0 : random_.between(1, 9); };
    auto anyStroke = [&] {
        static constexpr GestureKind kinds[] = {GestureKind::Tap,  GestureKind::LongPress, GestureKind::Drag,
                                                GestureKind::Path, GestureKind::Rub,       GestureKind::Guided};
        return kinds[random_.below(int(std::size(kinds)))];
    };
    switch (g.kind) {
        case GestureKind::Pause:
            // A pause has no events, so it returns before the code below that reads events.back().
            g.frames = random_.between(1, 60);
            return g;
        case GestureKind::Back:
            g.events.push_back({0, InputKind::Back, {}, 0});
            if (random_.chance(0.2))
                g.events.push_back({std::uint64_t(random_.between(0, 10)), InputKind::Back, {}, 0});
            break;
        case GestureKind::TwoFingers: {
            // Adding 1 to 3 modulo 4 cannot give `a` again (3 with a draw of 2 gives 6 % 4 = 2),
            // so the two strokes never share a finger.
            const int a = random_.below(4), b = (a + 1 + random_.below(3)) % 4;
            g.events = stroke(anyStroke(), aims, a);
            const std::uint64_t offset = std::uint64_t(random_.between(0, 12));
            for (InputEvent e : stroke(anyStroke(), aims, b)) {
                e.frame += offset;
                g.events.push_back(e);
            }
            // MonkeySegment::play() stops at the first event whose frame is still ahead, so the
            // merged list has to be in frame order. A stable sort keeps one finger's down, moves
            // and up in sequence where they share a frame.
            std::stable_sort(g.events.begin(), g.events.end(),
                             [](const InputEvent& x, const InputEvent& y) { return x.frame < y.frame; });
            break;
        }
        case GestureKind::Cancelled: {
            static constexpr GestureKind kinds[] = {GestureKind::Tap, GestureKind::Drag, GestureKind::Path,
                                                    GestureKind::Rub};
            g.events = stroke(kinds[random_.below(int(std::size(kinds)))], aims, finger());
            // A stroke's last event is its up, so changing the kind still ends the touch and
            // leaves no finger down.
            g.events.back().kind = InputKind::TouchCancel;
            break;
        }
        default:
            g.events = stroke(g.kind, aims, finger());
            break;
    }
    // A short breath after most gestures; now and then a wait that lets a scripted sequence play.
    const int quiet = random_.chance(0.7) ? random_.between(0, 3) : random_.between(4, 45);
    // Frames count from 0, hence the 1: a last event in frame 12 with a quiet of 3 gives 16
    // frames, 0 to 15, three of them after the event.
    g.frames = int(g.events.back().frame) + 1 + quiet;
    return g;
}

}  // namespace vcplay
