/*
 * Plays crown making as a sequence of steps, with at most one gesture per paced turn. In the Tools
 * step the scene's ready target picks the bar button and useTool makes its drag or rub. When the
 * stone button becomes the target, the scene is no longer asked and step_ alone leads through the
 * frame, the decorations and the done button. A step moves on only when tapWhenShown reports a
 * tap, so a node still outside the window is tried again on a later turn.
 */
#include "autoplay/activities/CrownMakingAutoplayer.h"

#include <string>

#include "autoplay/SceneIdentity.h"
#include "autoplay/TouchGate.h"
#include "autoplay/activities/RubGesture.h"
#include "base/NumberedName.h"
#include "scenes/activities/ActivityScene.h"
#include "stage/scene/node.h"

namespace {

constexpr int kDragFrames = 12;
constexpr int kRubMoves = 200;  // 185 count; the rest find the duster put away
// Button 3 opens the stone frame; the decoration buttons are kFirstDecoration + decoration_, so 4,
// 5 and 6 for decoration_ 0 to 2.
constexpr int kStoneButton = 3, kFirstDecoration = 4, kDecorations = 3;
// Where the hammer is let go the first time: straight up from its button, short of the crown.
constexpr float kShortOfTheCrown = 100;

stage::Node* childOf(stage::Node* layer, const char* parent, const std::string& name) {
    stage::Node* p = findDescendant(layer, parent);
    return p ? p->getChildByName(name) : nullptr;
}

stage::Node* barButton(stage::Node* layer, int b) { return childOf(layer, "gridL", numberedName("btn_", b)); }

// The node's box lies in the 640 × 960 window and is not empty.
bool inWindow(const stage::Node* node) {
    const stage::Rect box = node->getBoundingBox();
    if (box.size.width <= 0 || box.size.height <= 0) return false;
    const stage::Vec2 centre = worldCentreOf(node);
    const stage::Node* parent = node->getParent();
    const stage::Vec2 corner = parent ? parent->convertToWorldSpace({box.getMaxX(), box.getMaxY()})
                                      : stage::Vec2(box.getMaxX(), box.getMaxY());
    // Both points are in world coordinates, so the parent's scale is already in the half size.
    const stage::Vec2 half = corner - centre;
    // The whole box must fit, edges included: a centre at x = 600 with a half width of 50 reaches
    // 650 and is refused, while a half width of 40 just passes.
    return centre.x - half.x >= 0 && centre.x + half.x <= 640 && centre.y - half.y >= 0 && centre.y + half.y <= 960;
}

}  // namespace

int CrownMakingAutoplayer::decorationChoice() const {
    return decoration_ == 0 ? choices_.body : decoration_ == 1 ? choices_.band : choices_.tips;
}

// True only when the tap was made, which callers take as leave to go to the next step. A missing
// node ends the play, with `what` in the text.
bool CrownMakingAutoplayer::tapWhenShown(stage::Node* node, const char* what, AutoplayInput& input) {
    if (!node) {
        fail(std::string("crown making has no ") + what);
        return false;
    }
    if (!inWindow(node)) return false;
    // A refused tap is no failure here; the step stays and the tap is repeated on a later turn.
    return input.tapNode(node);
}

// Makes one gesture a call. For button 0 the first call drags the drill, the second lets the
// hammer go 100 above its start, and later ones drag it to `area`; this relies on the scene still
// naming button 0 after each wrong move.
void CrownMakingAutoplayer::useTool(stage::Node* layer, stage::Node* button, stage::Node* area, AutoplayInput& input) {
    const stage::Vec2 from = worldCentreOf(button);
    if (button == barButton(layer, 0)) {
        if (!triedOutOfTurn_) {
            // The drill before the hammer: the button does not answer.
            triedOutOfTurn_ = true;
            // The flag is already set, so a missing drill just costs this turn and does not fail
            // the play.
            if (stage::Node* drill = barButton(layer, 1))
                input.drag(worldCentreOf(drill), worldCentreOf(area), kDragFrames);
            return;
        }
        if (!letGoOffTheCrown_) {
            letGoOffTheCrown_ = true;
            input.drag(from, from + stage::Vec2(0, kShortOfTheCrown), kDragFrames);
            return;
        }
    }
    if (button == barButton(layer, 2)) {
        input.tracePath(rubPath(from, area, kRubMoves));
        return;
    }
    input.drag(from, worldCentreOf(area), kDragFrames);
}

void CrownMakingAutoplayer::onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) {
    auto* scene = dynamic_cast<ActivityScene*>(layer);
    if (!scene) {
        fail("the layer " + classNameOf(layer) + " is not an activity scene");
        return;
    }
    // The timer is asked last, so time spent behind a closed gate does not use up a turn.
    if (!sceneTakesTouches(layer) || !pace_.due(sceneTime)) return;

    auto frameChild = [layer](const char* name) { return childOf(layer, "frame", name); };
    auto cell = [layer](int k) { return childOf(layer, "gridH", numberedName("d_", k)); };
    if (step_ == Step::Tools) {
        stage::Node* target = scene->nextTarget();
        if (!target) return;
        // Any other target is still a tool. The stone button as target means the tools are done,
        // and the code runs on into the switch to tap it in the same turn.
        if (target != barButton(layer, kStoneButton)) {
            stage::Node* area = scene->dropTargetFor(target);
            if (!area) {
                fail("the ready tool \"" + target->getName() + "\" has no place on the crown");
                return;
            }
            useTool(layer, target, area, input);
            return;
        }
        step_ = Step::OpenFrame;
    }
    switch (step_) {
        case Step::Tools:
            return;
        case Step::OpenFrame:
            if (tapWhenShown(barButton(layer, kStoneButton), "stone button \"btn_3\"", input)) step_ = Step::ColourTab;
            return;
        case Step::ColourTab:
            if (tapWhenShown(frameChild("btn_0"), "colour tab \"frame/btn_0\"", input)) step_ = Step::Colour;
            return;
        case Step::Colour:
            if (tapWhenShown(cell(choices_.colour), "grid cell \"gridH/d_\"", input)) step_ = Step::PatternTab;
            return;
        case Step::PatternTab:
            if (tapWhenShown(frameChild("btn_1"), "pattern tab \"frame/btn_1\"", input)) step_ = Step::Pattern;
            return;
        case Step::Pattern:
            if (tapWhenShown(cell(choices_.pattern), "grid cell \"gridH/d_\"", input)) step_ = Step::SetStone;
            return;
        case Step::SetStone:
            if (tapWhenShown(frameChild("done"), "frame button \"frame/done\"", input)) step_ = Step::Decoration;
            return;
        case Step::Decoration:
            if (tapWhenShown(barButton(layer, kFirstDecoration + decoration_), "decoration button", input))
                step_ = Step::Cell;
            return;
        case Step::Cell:
            if (!tapWhenShown(cell(decorationChoice()), "grid cell \"gridH/d_\"", input)) return;
            // decoration_ is raised only after the tap, because decorationChoice() reads it to
            // pick the cell. From 0 and 1 it goes back to Decoration for the next button; from 2
            // it becomes 3 and the step is Done.
            step_ = ++decoration_ < kDecorations ? Step::Decoration : Step::Done;
            return;
        case Step::Done:
            if (tapWhenShown(findDescendant(layer, "doneBtn"), "done button \"doneBtn\"", input)) step_ = Step::Over;
            return;
        case Step::Over:
            return;
    }
}
