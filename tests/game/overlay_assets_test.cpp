// The overlays' scene files on the real asset pack, placed the way their code
// places them: at frame 0 nothing of them shows in the window, and each
// animation ends with the dialog's buttons inside the window, fully shown and
// apart (world-space boxes).
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "game/support/flow_support.h"
#include "stage/director/director.h"
#include "stage/scene/scene.h"
#include "stage/scene/sprite.h"
#include "stage/testing/world.h"
#include "stage/timeline/scene_file.h"
#include "stage/timeline/timeline.h"

namespace {

using stage::Node;
using stage::Rect;
using stage::Vec2;
using stage::testing::findPath;
using stage::testing::World;

const Rect kWindow(0, 0, 640, 960);
// The code counts the promotion picture as shown from this opacity; a button
// that ends fainter than that reads as not there.
constexpr int kShownOpacity = 251;

Rect worldBox(const Node* node) {
    return node->getNodeToWorldTransform().apply(Rect(Vec2(0, 0), node->getContentSize()));
}

// Overlap with a positive area: boxes that only touch along an edge are apart,
// and an empty box (a node at scale 0) overlaps nothing.
bool overlaps(const Rect& a, const Rect& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

bool inside(const Rect& box, const Rect& outer) {
    return box.getMinX() >= outer.getMinX() && box.getMaxX() <= outer.getMaxX() && box.getMinY() >= outer.getMinY() &&
           box.getMaxY() <= outer.getMaxY();
}

bool shownInTree(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

std::string describe(const Rect& r) {
    return "(" + std::to_string(r.getMinX()) + ", " + std::to_string(r.getMinY()) + ") .. (" +
           std::to_string(r.getMaxX()) + ", " + std::to_string(r.getMaxY()) + ")";
}

// Pictures of `node`'s tree that would draw something inside the window.
void collectDrawnInWindow(const Node* node, const std::string& path, std::vector<std::string>& out) {
    auto* sprite = dynamic_cast<const stage::Sprite*>(node);
    if (sprite && sprite->getTexture() && shownInTree(node) && node->getDisplayedOpacity() > 0 &&
        overlaps(worldBox(node), kWindow))
        out.push_back(path + " at " + describe(worldBox(node)));
    for (const Node* child : node->getChildren())
        collectDrawnInWindow(child, path.empty() ? child->getName() : path + "/" + child->getName(), out);
}

void collectSpritesWithoutPicture(const Node* node, const std::string& path, std::vector<std::string>& out) {
    auto* sprite = dynamic_cast<const stage::Sprite*>(node);
    if (sprite && !sprite->getTexture()) out.push_back(path);
    for (const Node* child : node->getChildren())
        collectSpritesWithoutPicture(child, path.empty() ? child->getName() : path + "/" + child->getName(), out);
}

bool isExitDialog(const std::string& file) { return file.rfind("exitMenu", 0) == 0; }

class OverlayAssets : public ::testing::Test {
protected:
    void SetUp() override {
        scene = stage::Scene::create();
        stage::Director::getInstance()->runWithScene(scene);
    }

    // The file's tree added to the running scene as its code adds it, with its
    // timeline paused at frame 0.
    Node* load(const std::string& file) {
        Node* node = stage::SceneFile::createNode(file);
        timeline = stage::SceneFile::createTimeline(file);
        if (!node || !timeline) return nullptr;
        node->setPosition(320, 480);
        if (isExitDialog(file)) {
            node->setAnchorPoint(Vec2(0.5f, 0.5f));
            if (Node* question = findPath(node, "text/Sprite_1")) question->setPositionY(question->getPositionY() + 80);
        } else if (Node* link = findPath(node, "modal/link")) {
            link->setPositionX(link->getPositionX() + 6);
        }
        node->setGlobalZOrder(20);
        scene->addChild(node, 0);
        node->runAction(timeline);
        timeline->gotoFrameAndPause(0);
        return node;
    }

    void playToEnd(const std::string& animation) {
        ASSERT_TRUE(timeline->hasAnimation(animation)) << animation;
        timeline->play(animation, false);
        world.advance(timeline->animationDuration(animation) + 2 * world.frame());
    }

    World world;
    vc_test::GameSearchPaths paths;
    stage::Scene* scene = nullptr;
    stage::Timeline* timeline = nullptr;
};

const char* const kFiles[] = {"exitMenu.csb", "exitMenuPort.csb", "mainAdPort.csb"};

// A picture path that does not resolve would give an empty sprite, which the
// frame-0 check below would wrongly count as out of sight.
TEST_F(OverlayAssets, EveryPictureLoadsAndNothingShowsAtFrameZero) {
    for (const char* file : kFiles) {
        SCOPED_TRACE(file);
        Node* node = load(file);
        ASSERT_NE(node, nullptr);
        world.step();
        std::vector<std::string> empty, drawn;
        collectSpritesWithoutPicture(node, "", empty);
        EXPECT_TRUE(empty.empty()) << "without picture: " << testing::PrintToString(empty);
        collectDrawnInWindow(node, "", drawn);
        EXPECT_TRUE(drawn.empty()) << "shows at frame 0: " << testing::PrintToString(drawn);
        node->removeFromParentAndCleanup(true);
    }
}

struct OverlayCase {
    std::string file;
    std::string before;  // played to its end first ("" none)
    std::string animation;
    // Inside the window, fully shown, no two boxes overlapping. None: the
    // animation takes everything out of sight again.
    std::vector<std::string> buttons;
    // Inside the window and fully shown, allowed to hold buttons (a picture and its cross).
    std::vector<std::string> alsoShown;
};

void PrintTo(const OverlayCase& c, std::ostream* os) {
    *os << c.file << " " << (c.before.empty() ? "" : c.before + " then ") << c.animation;
}

std::string caseName(const ::testing::TestParamInfo<OverlayCase>& info) {
    std::string name = info.param.file.substr(0, info.param.file.find('.')) + "_" + info.param.animation;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

class OverlayAnimation : public OverlayAssets, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(OverlayAnimation, EndsWithButtonsInsideTheWindowAndApartOrAllOutOfSight) {
    const OverlayCase& c = GetParam();
    Node* node = load(c.file);
    ASSERT_NE(node, nullptr);
    if (!c.before.empty()) playToEnd(c.before);
    playToEnd(c.animation);

    if (c.buttons.empty()) {
        std::vector<std::string> drawn;
        collectDrawnInWindow(node, "", drawn);
        EXPECT_TRUE(drawn.empty()) << "still shows: " << testing::PrintToString(drawn);
        return;
    }

    auto checkShown = [&](const std::string& path) -> const Node* {
        const Node* n = findPath(node, path);
        if (!n) {
            ADD_FAILURE() << "no node " << path;
            return nullptr;
        }
        const Rect box = worldBox(n);
        EXPECT_TRUE(shownInTree(n)) << path << " is hidden";
        EXPECT_GE(n->getDisplayedOpacity(), kShownOpacity) << path;
        EXPECT_GT(box.size.width * box.size.height, 0) << path << " has an empty box";
        EXPECT_TRUE(inside(box, kWindow)) << path << " at " << describe(box);
        return n;
    };
    for (const std::string& path : c.alsoShown) checkShown(path);
    std::vector<const Node*> buttons;
    for (const std::string& path : c.buttons) buttons.push_back(checkShown(path));
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            if (!buttons[i] || !buttons[j]) continue;
            EXPECT_FALSE(overlaps(worldBox(buttons[i]), worldBox(buttons[j])))
                << c.buttons[i] << " " << describe(worldBox(buttons[i])) << " overlaps " << c.buttons[j] << " "
                << describe(worldBox(buttons[j]));
        }
    }
}

const std::vector<std::string> kExitButtons = {"text/yes", "text/no"};
const std::vector<std::string> kExitPortButtons = {"text/yes", "text/no", "text/rateus", "text/exitAd_0",
                                                   "text/exitAd_1"};
const std::vector<std::string> kPolicyButtons = {"modal/cross", "modal/link", "modal/btnOk"};

INSTANTIATE_TEST_SUITE_P(Overlays, OverlayAnimation,
                         ::testing::Values(
                             // The question is no button, but it must not cover one.
                             OverlayCase{"exitMenu.csb", "", "exitIn", {"text/yes", "text/no", "text/Sprite_1"}, {}},
                             OverlayCase{"exitMenu.csb", "exitIn", "exitOut", {}, {}},
                             OverlayCase{"exitMenuPort.csb",
                                         "",
                                         "exitIn",
                                         {"text/yes", "text/no", "text/rateus", "text/exitAd_0", "text/exitAd_1",
                                          "text/Sprite_1"},
                                         {}},
                             OverlayCase{"exitMenuPort.csb", "exitIn", "exitOut", {}, {}},
                             OverlayCase{"mainAdPort.csb", "", "adIncoming", {"ad/cross"}, {"ad"}},
                             OverlayCase{"mainAdPort.csb", "adIncoming", "adOutGoing", {}, {}},
                             OverlayCase{"mainAdPort.csb", "", "policyInComing", kPolicyButtons, {}},
                             OverlayCase{"mainAdPort.csb", "policyInComing", "policyOutGoing", {}, {}}),
                         caseName);

// The thumbnail and the privacy button sit on the main menu once the code
// shows them; their boxes must stay clear of the menu's own targets.
TEST_F(OverlayAssets, ThumbnailAndPrivacyButtonStayClearOfTheMainMenusTargets) {
    Node* menu = stage::SceneFile::createNode("mainMenu.csb");
    ASSERT_NE(menu, nullptr);
    scene->addChild(menu, 0);
    struct Arrival {
        const char* node;
        const char* file;
    };
    for (const Arrival& a :
         {Arrival{"playBtn", "playBtn.csb"}, Arrival{"moreFun", "moreFun.csb"}, Arrival{"title", "title.csb"}}) {
        Node* target = findPath(menu, a.node);
        stage::Timeline* arrival = stage::SceneFile::createTimeline(a.file);
        ASSERT_TRUE(target && arrival) << a.node;
        target->runAction(arrival);
        arrival->play("inComing", false);
    }
    // The sound button the main menu adds in code, at (60, 700).
    stage::Sprite* sound = stage::Sprite::create("soundOn.png");
    ASSERT_NE(sound, nullptr);
    sound->setPosition(60, 700);
    scene->addChild(sound, 2);

    Node* overlay = load("mainAdPort.csb");
    ASSERT_NE(overlay, nullptr);
    Node* thumbnail = findPath(overlay, "newImg");
    Node* frame = findPath(overlay, "newImg/newAppImages");
    Node* privacy = findPath(overlay, "privacyBtn");
    ASSERT_TRUE(thumbnail && frame && privacy);
    for (Node* n : {thumbnail, frame, privacy}) {
        n->setVisible(true);
        n->setOpacity(255);
    }
    frame->setPosition(60.22f, 67.58f);
    world.advance(1.0);

    const std::vector<std::pair<std::string, Rect>> menuTargets = {
        {"playBtn", worldBox(findPath(menu, "playBtn"))},
        {"moreFun", worldBox(findPath(menu, "moreFun"))},
        {"title", worldBox(findPath(menu, "title"))},
        {"sound", worldBox(sound)},
    };
    for (Node* n : {thumbnail, privacy}) {
        const Rect box = worldBox(n);
        EXPECT_TRUE(inside(box, kWindow)) << n->getName() << " at " << describe(box);
        for (const auto& [name, target] : menuTargets)
            EXPECT_FALSE(overlaps(box, target))
                << n->getName() << " " << describe(box) << " overlaps " << name << " " << describe(target);
    }
    EXPECT_TRUE(inside(worldBox(frame), kWindow)) << describe(worldBox(frame));
    EXPECT_FALSE(overlaps(worldBox(thumbnail), worldBox(privacy)));
}

}  // namespace
