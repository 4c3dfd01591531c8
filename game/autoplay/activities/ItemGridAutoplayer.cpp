/*
 * Plays kScript one tap at a time. On each frame onFrame() first lets check() compare the grid
 * with what the previous tap should have left, then waits for the touch gate, the ad card and
 * notBefore_, looks up the node for the current move and taps it. expectedPage_ is worked out from
 * the script alone and not read from the grid, so a page that turns wrongly shows up as a
 * mismatch. move_ advances only after a tap was delivered; a missing node or a failed check goes
 * to fail().
 */
#include "autoplay/activities/ItemGridAutoplayer.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "autoplay/SceneIdentity.h"
#include "autoplay/TouchGate.h"
#include "base/NumberedName.h"
#include "base/loadAd.h"
#include "stage/render/texture.h"
#include "stage/scene/node.h"
#include "stage/scene/sprite.h"

namespace {

enum class Tap { Category, Up, Down, Thumbnail, Next };
struct Move {
    Tap tap;
    int value = 0;  // the category, or the thumbnail's slot on the page
};
// Pages: 0 → 1 → 2 → 0 (wrapping forwards) → 2 (wrapping back) → 1, then
// kept across the categories: items 4, 5, 2 and 11.
constexpr Move kScript[] = {
    {Tap::Category, 0},  {Tap::Up},          {Tap::Up},           {Tap::Up},           {Tap::Down}, {Tap::Down},
    {Tap::Thumbnail, 0}, {Tap::Category, 1}, {Tap::Thumbnail, 1}, {Tap::Category, 2},  {Tap::Down}, {Tap::Thumbnail, 2},
    {Tap::Category, 3},  {Tap::Up},          {Tap::Up},           {Tap::Thumbnail, 3}, {Tap::Next},
};
constexpr int kPages = 3;        // the look activities' grids
constexpr double kPace = 0.6;    // between taps
constexpr double kFlight = 1.5;  // after a choice: the flight, its sounds and the sparkle

// The grid's thumbnails that show, lowest item first.
std::vector<stage::Node*> shownThumbnails(const stage::Node* grid) {
    std::vector<stage::Node*> shown;
    // A child counts as a thumbnail when it has an item number as its tag and lies at z-order 3,
    // so the z-order here has to match the one the grid gives its thumbnails.
    for (stage::Node* child : grid->getChildren())
        if (child->isVisible() && child->getTag() >= 0 && child->getLocalZOrder() == 3) shown.push_back(child);
    std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->getTag() < b->getTag(); });
    return shown;
}

// The page follows from the lowest item shown: items 4 to 7 give 4 / 4 = 1. With nothing shown the
// result is -1, which equals no expected page, so check() fails.
int shownPage(const stage::Node* grid) {
    const std::vector<stage::Node*> shown = shownThumbnails(grid);
    return shown.empty() ? -1 : shown.front()->getTag() / int(shown.size());
}

// The layer's child showing `picture` (the shared buttons have no names).
stage::Node* childShowing(const stage::Node* layer, const std::string& picture) {
    for (stage::Node* child : layer->getChildren()) {
        auto* sprite = dynamic_cast<stage::Sprite*>(child);
        if (!sprite || !sprite->getTexture()) continue;
        const std::string& path = sprite->getTexture()->getPath();
        // Compares the end of the path only, so the folder does not matter. The slash in
        // "/next_btn.png" keeps a longer file name with the same ending from matching.
        if (path.size() >= picture.size() && path.compare(path.size() - picture.size(), picture.size(), picture) == 0)
            return child;
    }
    return nullptr;
}

bool fullyOnScreen(const stage::Node* node) {
    const stage::Rect box = node->getBoundingBox();
    const stage::Vec2 c = worldCentreOf(node);
    return c.x - box.size.width / 2 >= 0 && c.x + box.size.width / 2 <= 640 && c.y - box.size.height / 2 >= 0 &&
           c.y + box.size.height / 2 <= 960;
}

}  // namespace

// Runs after move_ has gone up, so the tap to judge is kScript[move_ - 1]. checkPending_ is set
// only after that step, which keeps the index from going below 0.
void ItemGridAutoplayer::check(stage::Node* grid) {
    checkPending_ = false;
    const Move& done = kScript[move_ - 1];
    if (done.tap == Tap::Thumbnail) {
        if (grid->isVisible()) fail(activity_ + ": the grid stayed open after an item was chosen");
        return;
    }
    if (!grid->isVisible()) {
        fail(activity_ + ": the grid did not open");
        return;
    }
    if (shownPage(grid) != expectedPage_)
        fail(activity_ + ": the grid shows page " + std::to_string(shownPage(grid)) + ", not page " +
             std::to_string(expectedPage_));
}

void ItemGridAutoplayer::onFrame(stage::Node* layer, AutoplayInput& input, double sceneTime) {
    stage::Node* grid = findDescendant(layer, "grid");
    if (!grid) {
        fail(activity_ + " has no \"grid\"");
        return;
    }
    if (checkPending_) check(grid);
    // check() may just have ended the play, in which case nothing more is tapped.
    if (!finishedBecause().empty()) return;

    // The ad-loading card takes every touch while it shows.
    auto* scene = dynamic_cast<loadAd*>(layer);
    if (!sceneTouchOpen() || (scene && scene->adOverlay()) || sceneTime < notBefore_) return;
    if (move_ >= std::size(kScript)) return;

    const Move& move = kScript[move_];
    stage::Node* target = nullptr;
    switch (move.tap) {
        case Tap::Category: {
            target = findDescendant(layer, numberedName("btn_", move.value));
            if (!target) {
                fail(activity_ + " has no category button \"" + numberedName("btn_", move.value) + "\"");
                return;
            }
            // The bar slides in: wait until the button has landed.
            const stage::Vec2 at = worldCentreOf(target);
            // Landed means the same position as at the last look, so a button needs at least two
            // frames here. The position kept from the previous category's button differs, which
            // makes the next one wait as well.
            const bool landed = at == lastButtonPosition_ && fullyOnScreen(target);
            lastButtonPosition_ = at;
            if (!landed) return;
            break;
        }
        case Tap::Up:
        case Tap::Down:
            target = grid->getChildByName(move.tap == Tap::Up ? "up" : "down");
            // Going down adds kPages - 1 instead of subtracting 1, so the remainder stays in
            // range: from page 0, (0 + 2) % 3 = 2.
            expectedPage_ = (expectedPage_ + (move.tap == Tap::Up ? 1 : kPages - 1)) % kPages;
            break;
        case Tap::Thumbnail: {
            const std::vector<stage::Node*> shown = shownThumbnails(grid);
            // Slot 3 on page 2 with four thumbnails shown is tag 2 * 4 + 3 = 11. If no thumbnail
            // has the tag, target stays null.
            for (stage::Node* thumbnail : shown)
                if (thumbnail->getTag() == expectedPage_ * int(shown.size()) + move.value) target = thumbnail;
            break;
        }
        case Tap::Next:
            if (!canPlayActivity(nextIndex_, activity_ + "'s next button")) return;
            target = childShowing(layer, "/next_btn.png");
            break;
    }
    if (!input.tapNode(target)) {
        fail(activity_ + ": nothing to tap for move " + std::to_string(move_));
        return;
    }
    ++move_;
    // Next leaves the activity, so there is no grid state to check after it.
    checkPending_ = move.tap != Tap::Next;
    notBefore_ = sceneTime + (move.tap == Tap::Thumbnail ? kFlight : kPace);
}
