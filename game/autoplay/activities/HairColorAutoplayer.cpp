/*
 * Plays hair colouring with at most one gesture per paced turn, led by the scene's ready target.
 * Tapping the bowl starts a colour choice, which is handled before the target is looked at.
 * Otherwise a target with a rub area is rubbed, one with a drop place is dragged there, and the
 * rest are tapped. Member flags keep the early release, the wrong table and the extra tap before
 * done to one time each.
 */
#include "autoplay/activities/HairColorAutoplayer.h"

#include <string>
#include <vector>

#include "autoplay/SceneIdentity.h"
#include "autoplay/TouchGate.h"
#include "autoplay/activities/RubGesture.h"
#include "autoplay/activities/TargetInWindow.h"
#include "base/NumberedName.h"
#include "scenes/activities/ActivityScene.h"
#include "stage/scene/node.h"

namespace {

constexpr int kDragFrames = 12;
constexpr int kFullRub = 300;  // 246 counted moves fill the colour from nothing
constexpr int kEarlyRub = 40;
constexpr double kGridComesIn = 1.2;

stage::Node* child(stage::Node* layer, const std::string& parent, const std::string& name) {
    stage::Node* p = findDescendant(layer, parent);
    return p ? p->getChildByName(name) : nullptr;
}

}  // namespace

void HairColorAutoplayer::onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) {
    auto* scene = dynamic_cast<ActivityScene*>(layer);
    if (!scene) {
        fail("the layer " + classNameOf(layer) + " is not an activity scene");
        return;
    }
    // The timer comes last so that a closed gate or the ad card does not use up a turn.
    if (!sceneTouchOpen() || scene->adOverlay() || !pace_.due(sceneTime)) return;

    // The grid is coming in after the bowl: pick the colour.
    if (bowlTappedAt_ >= 0 && !colourChosen_) {
        // A bowl tapped at 5.0 s leaves the grid alone until 6.2 s.
        if (sceneTime - bowlTappedAt_ < kGridComesIn) return;
        if (!input.tapNode(child(layer, "grid", numberedName("item_", colour_))))
            fail("hair colouring has no colour grid");
        colourChosen_ = true;
        return;
    }
    stage::Node* target = scene->nextTarget();
    if (!target || !insideWindow(target)) return;
    const std::string name = target->getName();

    // A negative bowlTappedAt_ means the bowl is still untapped; a later "btn" target falls
    // through to the handling below.
    if (name == "btn" && bowlTappedAt_ < 0) {
        input.tapNode(target);
        bowlTappedAt_ = sceneTime;
        return;
    }
    if (stage::Node* area = scene->rubAreaFor(target)) {
        // The first rub stops after 40 moves and clears the flag, so each later one makes the full
        // 300.
        input.tracePath(rubPath(worldCentreOf(target), area, letGoEarly_ ? kEarlyRub : kFullRub));
        letGoEarly_ = false;
        return;
    }
    if (stage::Node* drop = scene->dropTargetFor(target)) {
        const stage::Vec2 from = worldCentreOf(target);
        if (wrongTableFirst_) {
            // Along the bottom, below both tables, then up onto the other side's table.
            stage::Node* other = findDescendant(layer, drop->getName() == "tableLeft" ? "tableRight" : "tableLeft");
            if (!other) {
                fail("hair colouring has only one table");
                return;
            }
            const stage::Vec2 to = worldCentreOf(other);
            // Level with the start and straight below or above the other table: from (100, 50) to
            // a table at (500, 300) the corner is (500, 50).
            const stage::Vec2 corner{to.x, from.y};
            std::vector<stage::Vec2> path{from};
            for (int k = 1; k <= kDragFrames; ++k) path.push_back(from + (corner - from) * (float(k) / kDragFrames));
            // The second leg has 6 steps, so the path holds 1 + 12 + 6 = 19 points. It starts at k
            // = 1 because the first leg already ends on the corner.
            for (int k = 1; k <= kDragFrames / 2; ++k)
                path.push_back(corner + (to - corner) * (float(k) / (kDragFrames / 2)));
            input.tracePath(path);
            wrongTableFirst_ = false;
            return;
        }
        input.drag(from, worldCentreOf(drop), kDragFrames);
        return;
    }
    // The first time done is ready, "btn_1" is tapped in its place and done waits for a later
    // turn. If that tap is refused, done is tapped at once.
    if (name == "doneBtn" && !shone_) {
        shone_ = true;
        if (input.tapNode(child(layer, "hairColorBtn", "btn_1"))) return;
    }
    if (!input.tapNode(target)) fail("the ready target \"" + name + "\" has an empty box");
}
