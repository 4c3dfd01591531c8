/*
 * Runs a free-choice make-up screen on top of ItemGrid. After the entry delay the tool bar slides
 * in, and from then on a tap either opens a category, turns a page or picks a thumbnail. A pick
 * hands the picture to updateTexture with its thumbnail and the target on the face, and
 * onItemArrived then sets the target's scale. The category numbers tie everything together: grid
 * layout, picture folders, target paths and scales are all indexed by them.
 */
#include "scenes/activities/GamePlaySceneMakeUp.h"

#include "base/NumberedName.h"
#include "base/Random.h"

using stage::Vec2;
using MakeUp = GamePlaySceneMakeUp;

namespace {

constexpr int kIndex = 7;
constexpr const char* kHead = "girl/center/body/head/";

// The bar comes in 2 s after the entry; one landing sound per button as it lands.
constexpr float kBarDelay = 2.0f;
constexpr float kLandings[] = {0.833f, 1.163f, 1.493f, 1.823f};

constexpr int kTunes = 8;  // "dress-up/mu_" + 0 … 7 + ".mp3"

}  // namespace

MakeUp::GamePlaySceneMakeUp() : ActivityScene(*activity::activityInfo(kIndex)) {}

// Static because the grid member is initialised with it while the scene is still being
// constructed; the layout is built on the first call and shared by every later scene.
const ItemGridLayout& MakeUp::layout() {
    static const ItemGridLayout grid = [] {
        ItemGridLayout l{.categoryCount = kCategoryCount,
                         .pageCount = kPageCount,
                         .itemsPerPage = kItemsPerPage,
                         .firstCategoryButton = 0,
                         .categoryButtonCount = kCategoryCount,
                         .slotPosition = {{79, 431}, {79, 329}, {79, 226}, {79, 123}}};
        for (int c = 0; c < kCategoryCount; ++c) l.categoryPath.push_back(numberedName("makeUp/item_", c, "/"));
        // The order must follow Category: entry 0 is the target for kLips, entry 3 the one for
        // kEarrings.
        for (const char* target : {"lips", "lensB/lens_6", "bash", "earingBLeft/complete_earring"})
            l.targetPath.push_back(std::string(kHead) + target);
        return l;
    }();
    return grid;
}

std::string MakeUp::itemPicture(int category, int item) {
    return numberedName("makeUp/item_", category, "/") + numberedName("", item, ".png");
}

// Earrings fall to the default and get back the scale they already have; without a target the
// answer is 1 by 1.
Vec2 MakeUp::appliedScale(int category, const stage::Sprite* target) {
    switch (category) {
        case kLips:
            return {1.5f, 1.5f};
        case kLenses:
            return {1.65f, 1.55f};
        case kFaceLayer:
            return {1.0f, 1.0f};
        default:
            return target ? Vec2(target->getScaleX(), target->getScaleY()) : Vec2(1, 1);
    }
}

// ---- creation and entry ----

bool MakeUp::initSceneNodes() { return grid.build(); }

void MakeUp::startEntrySequence() {
    runStage({{kBarDelay, [this] {
                   play(toolPanelTimeline, "item_in");
                   playEffect("jump_0.mp3", false);
                   for (float landing : kLandings) playEffectWithDelay("move_sound.mp3", landing, this);
               }}});
}

// ---- touches ----

bool MakeUp::sceneTouchBegan(stage::Touch* touch, stage::Event*, const Vec2&) {
    const Vec2 world = touchInDesign(touch);
    // The tests run in order and the first hit wins. The empty page branch is deliberate: the
    // condition itself makes the call, and a hit there keeps the tap from reaching the thumbnails.
    if (const int category = grid.categoryButtonAt(world); category >= 0) {
        grid.openCategory(category);
        playEffect("selection.mp3", false);
    } else if (grid.turnPageAt(world)) {
    } else if (const int item = grid.thumbnailAt(world); item >= 0) {
        chooseItem(item);
    }
    // Every choice is a tap: nothing follows the finger.
    return false;
}

// The thumbnail is looked up before the grid is told to close, and the category is read once so
// that picture, thumbnail and target agree.
void MakeUp::chooseItem(int item) {
    const int category = grid.currentCategory;
    playEffect("selectitem.mp3", false);
    playEffect(numberedName("dress-up/mu_", gameRandom() % kTunes, ".mp3"), false);
    updateTexture(category, itemPicture(category, item), grid.thumbnailOf(category, item), grid.targetOf(category),
                  item);
    grid.gridFunOut();
}

void MakeUp::onItemArrived(int category, const std::string&, stage::Sprite* target, int) {
    const Vec2 scale = appliedScale(category, target);
    target->setScale(scale.x, scale.y);
}

// ---- photo ----

void MakeUp::hideSceneControls() {
    if (toolPanel) toolPanel->setVisible(false);
    if (grid.gridNode) grid.gridNode->setVisible(false);
}

void MakeUp::showSceneControls() {
    // The grid stays closed: the next category tap opens it.
    if (toolPanel) toolPanel->setVisible(true);
}

// ---- assets ----

AssetRequirements MakeUp::requirements() {
    const activity::ActivityInfo& row = *activity::activityInfo(kIndex);
    AssetRequirements r = requirementsOf(row, nullptr);
    ItemGrid::addRequirements(r, layout(), row, "item_in");
    r.sceneFile(row.princessFile).animations = {"blinking"};
    r.sceneFile(row.toolPanelFile).animations = {"item_in"};
    // Every picture of every category: 4 categories with 3 pages of 4 items make 48 files.
    for (int c = 0; c < kCategoryCount; ++c)
        for (int n = 0; n < kItemCount; ++n) r.files.push_back(itemPicture(c, n));
    for (const char* sound : {"jump_0.mp3", "move_sound.mp3", "selection.mp3", "selectitem.mp3"})
        r.files.emplace_back(sound);
    // The same range the random pick in chooseItem draws from, 0 to kTunes - 1.
    for (const std::string& tune : AssetRequirements::numbered("dress-up/mu_", 0, kTunes - 1, ".mp3"))
        r.files.push_back(tune);
    return r;
}
