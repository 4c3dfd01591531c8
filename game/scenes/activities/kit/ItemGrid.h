#pragma once
// The item grid of the look activities (make-up, dress-up): a bar of category
// buttons in the tool panel, and a grid node holding pages of thumbnails (one
// sprite per category, page and slot, tagged with its item number) with two
// page arrows. A category button opens the grid on that category at the page
// the player was on (the page is kept across categories); the arrows wrap;
// a thumbnail chooses its item, which the scene flies onto the category's
// target on the princess.
//
// What answers a touch follows what each node shows: a category button while
// it is visible; an arrow by its own visibility, so it turns the page even
// while the grid is hidden; a thumbnail only while it and the grid are shown.
//
//   ItemGrid grid{*this, layout()};       // a member of the scene
//   bool initSceneNodes() override { return grid.build(); }
//   ... if (int c = grid.categoryButtonAt(p); c >= 0) grid.openCategory(c);

#include <string>
#include <vector>

#include "base/AssetRequirements.h"
#include "stage/core/ref.h"
#include "stage/math/geometry.h"
#include "stage/scene/node.h"
#include "stage/scene/sprite.h"

class ActivityScene;
namespace activity {
struct ActivityInfo;
}

// The shape of one scene's grid, fixed at creation.
struct ItemGridLayout {
    int categoryCount = 0;
    int pageCount = 0;
    int itemsPerPage = 0;
    // The category buttons are the tool panel's children "btn_" + (firstCategoryButton + i).
    int firstCategoryButton = 0;
    int categoryButtonCount = 0;
    std::vector<std::string> categoryPath;  // per category, its pictures' folder; thumbnails are in its "small/"
    std::vector<stage::Vec2> slotPosition;  // per slot of a page, in the grid's space
    std::vector<std::string> targetPath;    // per category, the princess's sprite below the scene file's root
};

class ItemGrid : public ItemGridLayout {
public:
    static constexpr int kMaxCategories = 10, kMaxPages = 10, kMaxSlots = 10;
    static constexpr const char* kGridNode = "grid";  // child of the scene file's root, with "up" and "down"

    ItemGrid(ActivityScene& scene, const ItemGridLayout& layout);
    ItemGrid(const ItemGrid&) = delete;
    ItemGrid& operator=(const ItemGrid&) = delete;

    // At creation, once the tool panel is found: the category buttons, the
    // grid and its arrows, the targets, and the thumbnails, added to the grid
    // at z 3. False (with a log line each) when a node is missing.
    bool build();

    // Shows the current page of the current category, every other thumbnail hidden.
    void gridFun();
    // Hides every thumbnail, then the grid.
    void gridFunOut();

    // --- touches; `world` is the touch in design (world) space ---
    // The category button the touch is on; -1 when none.
    int categoryButtonAt(const stage::Vec2& world) const;
    // The category becomes current and the grid shows its page.
    void openCategory(int category);
    // An arrow under the touch turns the page ("up" forwards, "down" back,
    // both wrapping) and shows it; false when the touch is on neither.
    bool turnPageAt(const stage::Vec2& world);
    // The item number of the current category's thumbnail the touch is on; -1 when none.
    int thumbnailAt(const stage::Vec2& world) const;

    int currentCategory = 0, currentPage = 0;

    // --- nodes (null where the files lack them) ---
    stage::RefPtr<stage::Sprite> categoryButtons[kMaxCategories];
    stage::RefPtr<stage::Sprite> thumbnail[kMaxCategories][kMaxPages][kMaxSlots];
    stage::RefPtr<stage::Sprite> categoryTarget[kMaxCategories];
    stage::RefPtr<stage::Node> gridNode, gridUp, gridDown;

    stage::Sprite* thumbnailOf(int category, int item) const;
    stage::Sprite* targetOf(int category) const;
    bool isOpen() const { return gridNode && gridNode->isVisible(); }

    // categoryPath[category] + "small/" + item + ".png".
    std::string thumbnailPicture(int category, int item) const;

    // What the grid asks of the scene file and of the pack, added to `r`: the
    // grid, its arrows, the category buttons (touch targets once the bar has
    // played `barAnimation`), the targets and every thumbnail.
    static void addRequirements(AssetRequirements& r, const ItemGridLayout& layout, const activity::ActivityInfo& row,
                                const char* barAnimation);

private:
    bool validCategory(int category) const { return category >= 0 && category < categoryCount; }
    void hideAllThumbnails();

    ActivityScene& scene_;
};
