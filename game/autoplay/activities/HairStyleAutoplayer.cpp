#include "autoplay/activities/HairStyleAutoplayer.h"

#include <string>

#include "autoplay/SceneIdentity.h"
#include "autoplay/TouchGate.h"
#include "base/NumberedName.h"
#include "base/loadAd.h"
#include "stage/render/texture.h"
#include "stage/scene/node.h"
#include "stage/scene/sprite.h"

namespace {

constexpr int kWrongMove = -1;  // let go over the face, between the two sides

struct Move {
    int tool;  // tray button "btn_" + tool
    int area;  // "touchLoc_" + area, or kWrongMove
};
// Scissors, comb, straightener, roller; areas 0 and 1 are the cut areas, 2 + p lock p.
constexpr Move kScript[] = {
    {0, kWrongMove}, {0, 0}, {0, 1}, {1, 0}, {2, 2}, {3, 6}, {3, 3}, {2, 7},
};
constexpr int kDragFrames = 14;
constexpr int kNextIndex = 5;

// The button is back in the tray and fully in the window (the tray slides in).
bool inTray(const stage::Node* button) {
    if (!button || !button->isVisible()) return false;
    const stage::Vec2 centre = worldCentreOf(button);
    const stage::Rect box = button->getBoundingBox();
    return centre.y - box.size.height / 2 >= 0;
}

// The layer's child showing `picture` (the shared buttons have no names).
stage::Node* childShowing(const stage::Node* layer, const std::string& picture) {
    for (stage::Node* child : layer->getChildren()) {
        auto* sprite = dynamic_cast<stage::Sprite*>(child);
        if (!sprite || !sprite->getTexture()) continue;
        const std::string& path = sprite->getTexture()->getPath();
        if (path.size() >= picture.size() && path.compare(path.size() - picture.size(), picture.size(), picture) == 0)
            return child;
    }
    return nullptr;
}

}  // namespace

void HairStyleAutoplayer::onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) {
    // The ad-loading card takes every touch while it shows.
    auto* scene = dynamic_cast<loadAd*>(layer);
    if (!sceneTouchOpen() || (scene && scene->adOverlay())) return;

    if (move_ >= std::size(kScript)) {
        if (!canPlayActivity(kNextIndex, "hair styling's next button")) return;
        if (!pace_.due(sceneTime)) return;
        if (!input.tapNode(childShowing(layer, "/next_btn.png"))) fail("hair styling has no next button to tap");
        return;
    }

    const Move& move = kScript[move_];
    stage::Node* button = findDescendant(layer, numberedName("btn_", move.tool));
    if (!button) {
        fail("hair styling has no tool button \"" + numberedName("btn_", move.tool) + "\"");
        return;
    }
    if (!inTray(button) || !pace_.due(sceneTime)) return;

    const stage::Vec2 from = worldCentreOf(button);
    if (move.area == kWrongMove) {
        // Up the middle of the face, clear of both sides' areas, and let go there.
        stage::Node* left = findDescendant(layer, "touchLoc_2");
        stage::Node* right = findDescendant(layer, "touchLoc_5");
        if (!left || !right) {
            fail("hair styling has no \"touchLoc_2\" or \"touchLoc_5\"");
            return;
        }
        const stage::Vec2 face = (worldCentreOf(left) + worldCentreOf(right)) * 0.5f;
        input.tracePath({from, {face.x, from.y}, {face.x, (from.y + face.y) / 2}, face});
    } else {
        stage::Node* area = findDescendant(layer, numberedName("touchLoc_", move.area));
        if (!area) {
            fail("hair styling has no \"" + numberedName("touchLoc_", move.area) + "\"");
            return;
        }
        input.drag(from, worldCentreOf(area), kDragFrames);
    }
    ++move_;
}
