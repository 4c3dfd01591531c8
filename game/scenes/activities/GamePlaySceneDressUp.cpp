/*
 * Dresses the girl from a paged grid of thumbnails. A tap opens a category, turns a page or picks
 * an item. A pick sends the item's picture towards its target on the body, and onItemArrived then
 * changes the pieces the grid doesn't know about and plays the princess's reaction. The grid's
 * current category links the taps, since a pick belongs to whichever category was opened last. The
 * crown and necklace add a zoom in on opening and a zoom out after arrival, with touches off while
 * the view moves.
 */
#include "scenes/activities/GamePlaySceneDressUp.h"

#include "base/NumberedName.h"
#include "base/Random.h"
#include "stage/action/actions.h"

using stage::Vec2;
using DressUp = GamePlaySceneDressUp;

namespace {

constexpr int kIndex = 8;
constexpr const char* kCentre = "mainGirl/center/";
constexpr const char* kBody = "mainGirl/center/body/";

// The hint: every 11 s the root plays "touch_1", whatever it was playing.
constexpr float kHintWait = 10.0f, kHintAfter = 1.0f;
// The bar comes in 1 s after the entry, one movement sound per button; then the room twinkles.
constexpr float kBarDelay = 1.0f, kButtonGap = 0.33f, kBackgroundAfterBar = 1.33f;
// Sets only how many movement sounds accompany the bar; the grid takes its own button count from
// kCategoryCount.
constexpr int kButtons = 4;
// The zoom takes 0.66 s; a crown or necklace is shown off for 0.86 s before the zoom out.
constexpr float kZoom = 0.66f, kShowOff = 0.86f;
// Where a pair of shoes goes, in the spaces of "Bone_7" and "Bone_6".
const Vec2 kLeftShoe{301.4f, 30.42f}, kRightShoe{333.45f, 5.66f};

constexpr int kTunes = 8;  // "dress-up/mu_" + 0 … 7 + ".mp3"

}  // namespace

// The base gets the address of nodes(), which is a function-local static and so outlives the
// scene. The table row is dereferenced untested, so activityInfo must know kIndex.
DressUp::GamePlaySceneDressUp() : ActivityScene(*activity::activityInfo(kIndex), &nodes()) {}

const ItemGridLayout& DressUp::layout() {
    static const ItemGridLayout grid = [] {
        ItemGridLayout l{.categoryCount = kCategoryCount,
                         .pageCount = kPageCount,
                         .itemsPerPage = kItemsPerPage,
                         .firstCategoryButton = 0,
                         .categoryButtonCount = kCategoryCount,
                         .slotPosition = {{79, 431}, {79, 329}, {79, 226}, {79, 123}}};
        for (int c = 0; c < kCategoryCount; ++c) l.categoryPath.push_back(numberedName("dressUp/item_", c, "/"));
        // Indexed by category, so the order must match the category numbers: bodice, crown, left
        // shoe, necklace. An item that fills several sprites has just one target here; the rest
        // are declared in nodes().
        l.targetPath = {std::string(kBody) + "body_1", std::string(kBody) + "head/hairB/crown",
                        std::string(kCentre) + "Bone_7/Sprite_12", std::string(kBody) + "naeclace"};
        return l;
    }();
    return grid;
}

const SceneNodes& DressUp::nodes() {
    using S = DressUp;
    // The two arms use the same child names and differ only by "Bone_18" and "Bone_18_0". The
    // bodice and left shoe are absent because the grid reaches them as targets.
    static const SceneNodes declared = SceneNodes::Of<S>()
                                           .node(&S::skirt, std::string(kCentre) + "frok/frok")
                                           .node(&S::sleeveLeft, std::string(kBody) + "Bone_18/Sprite_24")
                                           .node(&S::sleeveRight, std::string(kBody) + "Bone_18_0/Sprite_24")
                                           .node(&S::forearmLeft, std::string(kBody) + "Bone_18/Bone_19/Sprite_25")
                                           .node(&S::forearmRight, std::string(kBody) + "Bone_18_0/Bone_19/Sprite_25")
                                           .node(&S::shoeRight, std::string(kCentre) + "Bone_6/Sprite_13");
    return declared;
}

// Piece 0 is the bodice, 1 the skirt, 2 a sleeve and 3 a forearm. Item 3, piece 2 gives
// "dressUp/item_0/3/2.png".
std::string DressUp::dressPiece(int item, int piece) {
    return numberedName("dressUp/item_0/", item, "/") + numberedName("", piece, ".png");
}

std::string DressUp::rightShoe(int item) { return numberedName("dressUp/item_2/0/", item, ".png"); }

// A dress is a folder of pieces, so its bodice stands for it; other categories have one file per
// item, such as "dressUp/item_1/4.png" for category 1, item 4.
std::string DressUp::itemPicture(int category, int item) {
    if (category == kDress) return dressPiece(item, 0);
    return numberedName("dressUp/item_", category, "/") + numberedName("", item, ".png");
}

// ---- creation and entry ----

bool DressUp::initSceneNodes() { return grid.build(); }

void DressUp::startEntrySequence() {
    // The wait comes first, so the first hint plays 10 s after the entry and the next at 21 s.
    runAction(stage::RepeatForever::create(stage::Sequence::create({
        stage::DelayTime::create(kHintWait),
        stage::CallFunc::create([this] { playHint(); }),
        stage::DelayTime::create(kHintAfter),
    })));
    runStage({
        {kBarDelay,
         [this] {
             playEffect("jump_0.mp3", false);
             play(toolPanelTimeline, "inComing");
             // The sounds start 0, 0.33, 0.66 and 0.99 s after the bar sets off; the background
             // loop follows at 1.33 s, once the last has had its gap.
             for (int i = 0; i < kButtons; ++i) playEffectWithDelay("move_sound.mp3", kButtonGap * float(i), this);
         }},
        {kBackgroundAfterBar, [this] { play(rootTimeline, "bgAni", true); }},
    });
}

void DressUp::playHint() {
    // The hint replaces whatever the root plays; a zoom it cuts short would
    // leave her half-way, so that ends at once first.
    if (rootTimeline && rootTimeline->isPlaying()) {
        const std::string playing = rootTimeline->getCurrentAnimationName();
        if (playing == "zoomInGirl" || playing == "zoomOutGirl")
            rootTimeline->step(rootTimeline->animationDuration(playing));
    }
    // The step above covers the animation's whole length, which is at least what remains of it, so
    // the zoom reaches its end from any point.
    play(rootTimeline, "touch_1");
}

// ---- touches ----

bool DressUp::sceneTouchBegan(stage::Touch* touch, stage::Event*, const Vec2&) {
    const Vec2 world = touchInDesign(touch);
    if (const int category = grid.categoryButtonAt(world); category >= 0) {
        // The order decides which control wins where areas overlap: category button, page turn,
        // thumbnail. turnPageAt does the turning itself, which is why its branch is empty.
        openCategory(category);
    } else if (grid.turnPageAt(world)) {
    } else if (const int item = grid.thumbnailAt(world); item >= 0) {
        chooseItem(item);
    }
    // Every choice is a tap: nothing follows the finger.
    return false;
}

void DressUp::openCategory(int category) {
    grid.openCategory(category);
    playEffect("selection.mp3", false);
    if (category != kCrown && category != kNecklace) return;
    // Close to her head while she chooses; the view stays there until one is put on.
    disableSceneTouch();
    play(rootTimeline, "zoomInGirl");
    // Touches return by the clock and not by the timeline's end, so a hint that replaces the zoom
    // can't leave them off. kZoom has to follow the length of "zoomInGirl" if that changes.
    runStage({{kZoom, [this] { enableSceneTouch(); }}});
}

void DressUp::chooseItem(int item) {
    const int category = grid.currentCategory;
    playEffect("selectitem.mp3", false);
    playEffect(numberedName("dress-up/mu_", gameRandom() % kTunes, ".mp3"), false);
    // Only the target's picture is handled here. The thumbnail and target are looked up before
    // gridFunOut closes the grid.
    updateTexture(category, itemPicture(category, item), grid.thumbnailOf(category, item), grid.targetOf(category),
                  item);
    grid.gridFunOut();
}

void DressUp::onItemArrived(int category, const std::string&, stage::Sprite* target, int item) {
    switch (category) {
        case kDress:
            play(princessTimeline, "action5");
            // The bodice (the target) has its piece; the others change with it, both arms alike.
            if (skirt) skirt->setTexture(dressPiece(item, 1));
            for (stage::Sprite* sleeve : {sleeveLeft.get(), sleeveRight.get()})
                if (sleeve) sleeve->setTexture(dressPiece(item, 2));
            for (stage::Sprite* forearm : {forearmLeft.get(), forearmRight.get()})
                if (forearm) forearm->setTexture(dressPiece(item, 3));
            break;
        case kCrown:
            showOffAndZoomOut("action3");
            break;
        case kShoes:
            play(princessTimeline, "action1");
            // The target is the left shoe. The right one has its own picture: item 3 uses
            // "dressUp/item_2/3.png" on the left and "dressUp/item_2/0/3.png" on the right.
            target->setPosition(kLeftShoe);
            if (shoeRight) {
                shoeRight->setVisible(true);
                shoeRight->setPosition(kRightShoe);
                shoeRight->setTexture(rightShoe(item));
            }
            break;
        case kNecklace:
            showOffAndZoomOut("action4");
            break;
        default:
            break;
    }
}

// Expects the view to be zoomed in already, as openCategory leaves it for these two categories.
// The waits follow one another, so touches are off for 0.86 + 0.66 = 1.52 s.
void DressUp::showOffAndZoomOut(const char* princessAnimation) {
    disableSceneTouch();
    play(princessTimeline, princessAnimation);
    runStage({
        {kShowOff, [this] { play(rootTimeline, "zoomOutGirl"); }},
        {kZoom, [this] { enableSceneTouch(); }},
    });
}

// ---- photo ----

void DressUp::hideSceneControls() {
    if (toolPanel) toolPanel->setVisible(false);
    // Hiding the grid covers a photo taken while a category is open.
    if (grid.gridNode) grid.gridNode->setVisible(false);
}

void DressUp::showSceneControls() {
    // The grid stays closed: the next category tap opens it.
    if (toolPanel) toolPanel->setVisible(true);
}

// ---- assets ----

AssetRequirements DressUp::requirements() {
    const activity::ActivityInfo& row = *activity::activityInfo(kIndex);
    AssetRequirements r = requirementsOf(row, &nodes());
    ItemGrid::addRequirements(r, layout(), row, "inComing");
    // These names repeat the strings passed to play() above, so an animation added or renamed
    // there must be changed here too.
    r.sceneFile(row.sceneFile).animations = {"touch_1", "bgAni", "zoomInGirl", "zoomOutGirl"};
    r.sceneFile(row.princessFile).animations = {"blinking", "action1", "action3", "action4", "action5"};
    r.sceneFile(row.toolPanelFile).animations = {"inComing"};
    for (int n = 0; n < kItemCount; ++n) {
        for (int piece = 0; piece < kDressPieces; ++piece) r.files.push_back(dressPiece(n, piece));
        // Starts at kCrown because the loop over pieces has already listed the dress, whose
        // itemPicture is piece 0.
        for (int c = kCrown; c < kCategoryCount; ++c) r.files.push_back(itemPicture(c, n));
        r.files.push_back(rightShoe(n));
    }
    for (const char* sound : {"jump_0.mp3", "move_sound.mp3", "selection.mp3", "selectitem.mp3"})
        r.files.emplace_back(sound);
    // The last number is included, hence kTunes - 1: files 0 to 7, the same range chooseItem draws
    // from with % kTunes.
    for (const std::string& tune : AssetRequirements::numbered("dress-up/mu_", 0, kTunes - 1, ".mp3"))
        r.files.push_back(tune);
    return r;
}
