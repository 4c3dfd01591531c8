/*
 * Lays out a paged grid of thumbnails for several categories, with a button bar to choose the
 * category and two arrows to turn pages. The constructor trims the layout, build finds the scene's
 * nodes and creates the sprites, and from then on showing a page is only a matter of visibility.
 * openCategory and turnPageAt change the current category or page and redraw through gridFun. The
 * lookups by point take world coordinates and answer -1 or false on a miss.
 */
#include "scenes/activities/kit/ItemGrid.h"

#include <algorithm>

#include "base/NumberedName.h"
#include "scenes/activities/ActivityScene.h"
#include "scenes/activities/ActivityTable.h"
#include "stage/platform/log.h"

using stage::Vec2;

namespace {

// The box is in the parent's space, so the world point is converted there first, not into the
// node's own space.
bool contains(const stage::Node* node, const Vec2& world) {
    if (!node) return false;
    const stage::Node* parent = node->getParent();
    const Vec2 local = parent ? parent->convertToNodeSpace(world) : world;
    return node->getBoundingBox().containsPoint(local);
}

}  // namespace

// The cuts apply to this grid's own copy of the layout. Five categories with three entries in
// categoryPath become three, which keeps later indexing in bounds.
ItemGrid::ItemGrid(ActivityScene& scene, const ItemGridLayout& layout) : ItemGridLayout(layout), scene_(scene) {
    // The arrays hold at most ten of each; a layout asking for more is cut there.
    categoryCount = std::clamp(categoryCount, 0, std::min(kMaxCategories, int(categoryPath.size())));
    pageCount = std::clamp(pageCount, 0, kMaxPages);
    itemsPerPage = std::clamp(itemsPerPage, 0, std::min(kMaxSlots, int(slotPosition.size())));
    categoryButtonCount = std::clamp(categoryButtonCount, 0, kMaxCategories);
}

std::string ItemGrid::thumbnailPicture(int category, int item) const {
    if (!validCategory(category)) return {};
    return categoryPath[std::size_t(category)] + numberedName("small/", item, ".png");
}

// Carries on past a lacking button, arrow or target so that one run reports them all, and returns
// false at the end. Without the grid node it stops at once, since the thumbnails are that node's
// children.
bool ItemGrid::build() {
    bool complete = true;
    stage::Node* panel = scene_.toolPanel.get();
    for (int i = 0; i < categoryButtonCount; ++i) {
        const std::string name = numberedName("btn_", firstCategoryButton + i);
        categoryButtons[i] = panel ? dynamic_cast<stage::Sprite*>(panel->getChildByName(name)) : nullptr;
        if (!categoryButtons[i]) {
            stage::logWarning("activity %d: no category button \"%s\" in the tool panel", scene_.info.index,
                              name.c_str());
            complete = false;
        }
    }

    gridNode = scene_.findSceneNode(kGridNode);
    if (!gridNode) return false;
    gridUp = gridNode->getChildByName("up");
    gridDown = gridNode->getChildByName("down");
    if (!gridUp || !gridDown) {
        stage::logWarning("activity %d: the grid lacks its arrow \"%s\"", scene_.info.index, gridUp ? "down" : "up");
        complete = false;
    }

    // targetPath may be shorter than the categories; those beyond it simply have no target and do
    // not count as lacking.
    for (int c = 0; c < categoryCount && c < int(targetPath.size()); ++c) {
        categoryTarget[c] = scene_.findSceneNode<stage::Sprite>(targetPath[std::size_t(c)]);
        if (!categoryTarget[c]) complete = false;
    }

    for (int c = 0; c < categoryCount; ++c)
        for (int p = 0; p < pageCount; ++p)
            for (int s = 0; s < itemsPerPage; ++s) {
                // Items number straight through a category's pages: with 6 per page, slot 1 of
                // page 2 is item 13. thumbnailAt and thumbnailOf rely on the same formula.
                const int item = p * itemsPerPage + s;
                // A thumbnail the pack lacks leaves its slot empty; the sprite logs it.
                stage::Sprite* sprite = stage::Sprite::create(thumbnailPicture(c, item));
                if (!sprite) {
                    stage::logWarning("activity %d: no thumbnail \"%s\"", scene_.info.index,
                                      thumbnailPicture(c, item).c_str());
                    continue;
                }
                // Pages and categories share these positions, so sprites lie on top of each other
                // and gridFun must show just one page.
                sprite->setPosition(slotPosition[std::size_t(s)]);
                sprite->setTag(item);
                gridNode->addChild(sprite, 3);
                thumbnail[c][p][s] = sprite;
            }
    return complete;
}

void ItemGrid::hideAllThumbnails() {
    for (auto& category : thumbnail)
        for (auto& page : category)
            for (auto& slot : page)
                if (slot) slot->setVisible(false);
}

void ItemGrid::gridFun() {
    hideAllThumbnails();
    // The bound is the array's size; a page past pageCount has only empty slots and shows nothing.
    if (!validCategory(currentCategory) || currentPage < 0 || currentPage >= kMaxPages) return;
    for (int s = 0; s < itemsPerPage; ++s) {
        // An effect meant to accompany the page change has to start after gridFun, not before it.
        scene_.stopAllEffect();
        if (stage::Sprite* slot = thumbnail[currentCategory][currentPage][s].get()) slot->setVisible(true);
    }
}

// The current category and page are kept for the next opening.
void ItemGrid::gridFunOut() {
    hideAllThumbnails();
    if (gridNode) gridNode->setVisible(false);
}

// Returns the place in the bar counted from 0, not the number in the node's name: with
// firstCategoryButton 5, the button numbered 7 gives 2.
int ItemGrid::categoryButtonAt(const Vec2& world) const {
    for (int i = 0; i < categoryButtonCount; ++i) {
        const stage::Sprite* button = categoryButtons[i].get();
        if (button && button->isVisible() && contains(button, world)) return i;
    }
    return -1;
}

// The page is not reset, so a category opens at the page last turned to, even if that was in
// another one.
void ItemGrid::openCategory(int category) {
    if (!validCategory(category)) return;
    currentCategory = category;
    if (gridNode) gridNode->setVisible(true);
    gridFun();
}

// "up" goes forward and "down" back, both wrapping round: with 3 pages, 2 is followed by 0 and 0
// is preceded by 2. The first check also keeps the modulo from dividing by zero.
bool ItemGrid::turnPageAt(const Vec2& world) {
    if (pageCount <= 0) return false;
    if (gridUp && gridUp->isVisible() && contains(gridUp.get(), world)) {
        currentPage = (currentPage + 1) % pageCount;
    } else if (gridDown && gridDown->isVisible() && contains(gridDown.get(), world)) {
        currentPage = currentPage == 0 ? pageCount - 1 : currentPage - 1;
    } else {
        return false;
    }
    gridFun();
    return true;
}

int ItemGrid::thumbnailAt(const Vec2& world) const {
    if (!isOpen() || !validCategory(currentCategory)) return -1;
    // Pages not on show are scanned too, but their slots are hidden and cannot match.
    for (int p = 0; p < pageCount; ++p)
        for (int s = 0; s < itemsPerPage; ++s) {
            const stage::Sprite* slot = thumbnail[currentCategory][p][s].get();
            if (slot && slot->isVisible() && contains(slot, world)) return p * itemsPerPage + s;
        }
    return -1;
}

// Undoes the numbering from build: with 6 per page, item 13 is page 2, slot 1. Null also for a
// slot whose picture could not be created.
stage::Sprite* ItemGrid::thumbnailOf(int category, int item) const {
    if (!validCategory(category) || itemsPerPage <= 0 || item < 0 || item >= pageCount * itemsPerPage) return nullptr;
    return thumbnail[category][item / itemsPerPage][item % itemsPerPage].get();
}

stage::Sprite* ItemGrid::targetOf(int category) const {
    return validCategory(category) ? categoryTarget[category].get() : nullptr;
}

void ItemGrid::addRequirements(AssetRequirements& r, const ItemGridLayout& layout, const activity::ActivityInfo& row,
                               const char* barAnimation) {
    // Building a std::string from a null pointer is undefined, hence the empty text instead.
    const std::string toolPanel = row.toolPanel ? row.toolPanel : "";
    std::vector<std::string>& paths = r.sceneFile(row.sceneFile).nodePaths;
    const std::string up = std::string(kGridNode) + "/up", down = std::string(kGridNode) + "/down";
    paths.insert(paths.end(), {kGridNode, up, down});
    std::vector<std::string> buttons;
    for (int i = 0; i < layout.categoryButtonCount; ++i)
        buttons.push_back(toolPanel + "/" + numberedName("btn_", layout.firstCategoryButton + i));
    paths.insert(paths.end(), buttons.begin(), buttons.end());
    paths.insert(paths.end(), layout.targetPath.begin(), layout.targetPath.end());

    // The buttons are listed with the bar's animation, the arrows separately without one.
    r.touchTargets.push_back({row.sceneFile, {{toolPanel, barAnimation}}, buttons});
    r.touchTargets.push_back({row.sceneFile, {}, {up, down}});

    // These names must stay in step with thumbnailPicture, which builds the paths that build
    // loads.
    for (int c = 0; c < layout.categoryCount && c < int(layout.categoryPath.size()); ++c)
        for (int item = 0; item < layout.pageCount * layout.itemsPerPage; ++item)
            r.files.push_back(layout.categoryPath[std::size_t(c)] + numberedName("small/", item, ".png"));
}
