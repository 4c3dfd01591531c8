// Scene files: the node tree (types, properties, z order, instances), errors
// with file and line, missing pictures, and what describe() reports.
#include <gtest/gtest.h>

#include "engine/content_world.h"
#include "stage/particles/particle_system.h"
#include "stage/scene/sprite.h"
#include "stage/testing/world.h"
#include "stage/timeline/scene_file.h"
#include "stage/ui/button.h"

using stage::Node;
using stage::SceneFile;
using stage::Sprite;
using stage::Vec2;
using stage::testing::findPath;

namespace {

// Loads scene files and inline JSON through SceneFile, then checks the node trees, the log lines
// and the reports that come out. Trees are searched by child name or slash path, and failures by
// looking for a piece of text in the log with linesWith(). Text that cannot be parsed gives a null
// tree, while a reference that cannot be followed costs just its own node and the rest still
// loads. The content member is built anew for each test and also supplies the writable folder for
// files made on the spot.
class SceneFileTest : public ::testing::Test {
protected:
    vc_test::ContentWorld content;
};

TEST_F(SceneFileTest, BuildsTheTreeWithTypesPropertiesAndZOrder) {
    Node* room = SceneFile::createNode("room.csb");
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->getName(), "room");
    EXPECT_EQ(room->getContentSize(), stage::Size(640, 960));
    EXPECT_EQ(room->getAnchorPoint(), Vec2(0, 0));

    // Children in drawing order: local z first, then the order of the file.
    std::vector<std::string> order;
    for (Node* c : room->getChildren()) order.push_back(c->getName());
    // bg has local z -1, panel 2 and mainGirl 3, which fixes the two ends of the list. Particle_2
    // has global z 4 and still comes third, so global z plays no part in the order of children.
    EXPECT_EQ(order, (std::vector<std::string>{"bg", "friend", "Particle_2", "broken", "marker", "panel", "mainGirl"}));

    auto* bg = dynamic_cast<Sprite*>(room->getChildByName("bg"));
    ASSERT_NE(bg, nullptr);
    ASSERT_NE(bg->getTexture(), nullptr);
    EXPECT_EQ(bg->getContentSize(), stage::Size(16, 8));  // from the picture
    EXPECT_EQ(bg->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(bg->getPosition(), Vec2(320, 480));
    EXPECT_EQ(bg->getLocalZOrder(), -1);
    EXPECT_EQ(bg->getOpacity(), 200);
    EXPECT_EQ(bg->getColor(), (stage::Color3B{255, 128, 0}));

    Node* panel = room->getChildByName("panel");
    ASSERT_NE(panel, nullptr);
    // typeid on the dereferenced pointer compares the exact class. A subclass of Node would fail
    // here, while a dynamic_cast would let it through.
    EXPECT_EQ(typeid(*panel), typeid(Node));
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(panel->getLocalZOrder(), 2);
    auto* button = dynamic_cast<stage::Button*>(panel->getChildByName("btn_0"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTag(), 7);
    EXPECT_EQ(button->getContentSize(), stage::Size(16, 8));
    EXPECT_EQ(button->getPosition(), Vec2(30, 40));

    Node* marker = room->getChildByName("marker");
    EXPECT_EQ(marker->getAnchorPoint(), Vec2(0.5f, 1));
    EXPECT_EQ(marker->getRotation(), 45);
    EXPECT_FALSE(marker->isVisible());
    // The two axes are checked apart, since a single scale value would set both to the same
    // number.
    EXPECT_EQ(marker->getScaleX(), 1);
    EXPECT_EQ(marker->getScaleY(), 2);

    auto* particle = dynamic_cast<stage::ParticleSystem*>(room->getChildByName("Particle_2"));
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->getPosition(), Vec2(100, 100));
    EXPECT_EQ(particle->getGlobalZOrder(), 4);
    EXPECT_EQ(particle->config().emissionRate, 20);
}

TEST_F(SceneFileTest, AnInstanceRootCarriesTheInstancesNameAndPlacement) {
    Node* room = SceneFile::createNode("room.csb");
    ASSERT_NE(room, nullptr);
    Node* girl = room->getChildByName("mainGirl");
    ASSERT_NE(girl, nullptr);
    // Given by the instance node...
    EXPECT_EQ(girl->getPosition(), Vec2(300, 200));
    EXPECT_EQ(girl->getScaleX(), 0.5f);
    EXPECT_EQ(girl->getScaleY(), 0.5f);
    EXPECT_EQ(girl->getLocalZOrder(), 3);
    // ...the rest from the instanced file's root.
    EXPECT_EQ(girl->getOpacity(), 128);

    // Nested instances: room → girl.csb → hat.csb, reachable by path.
    Node* hat = girl->getChildByPath({"body", "head", "hat"});
    ASSERT_NE(hat, nullptr);
    EXPECT_EQ(hat->getColor(), (stage::Color3B{10, 20, 30}));
    // The same hat as above, reached this time from the room by one slash path and followed one
    // level further. It shows that names given by instance nodes, such as mainGirl, work as path
    // steps.
    Node* feather = findPath(room, "mainGirl/body/head/hat/feather");
    ASSERT_NE(feather, nullptr);
    EXPECT_EQ(feather->getPosition(), Vec2(0, 12));

    // Two instances of one file are two trees.
    Node* other = room->getChildByName("friend");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getScaleX(), -1);
    // This compares pointers: one shared subtree would give the same blink node twice. It also
    // fails when neither girl has a blink node, as both lookups would then be null.
    EXPECT_NE(other->getChildByPath({"body", "head", "blink"}), girl->getChildByPath({"body", "head", "blink"}));
}

TEST_F(SceneFileTest, AnInstanceThatFailsGivesAnEmptyNodeAndALogLine) {
    Node* room = SceneFile::createNode("room.csb");
    ASSERT_NE(room, nullptr);
    Node* broken = room->getChildByName("broken");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getChildrenCount(), 0u);
    // The placement belongs to the instance node in room.csb, so it is applied even though the
    // file it names gave no content.
    EXPECT_EQ(broken->getPosition(), Vec2(5, 6));
    const auto lines = vc_test::ContentWorld::linesWith("nothere.csb");
    // Must be an ASSERT: back() on an empty vector is undefined, so the test has to end here when
    // no line was logged.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("node \"broken\""), std::string::npos) << lines.back();
}

// A name that resolves to a file whose read fails (here an I/O error) is a
// file that did not load, never an abort.
TEST_F(SceneFileTest, AReferenceToAFileThatFailsToReadLeavesItsNodeEmpty) {
    // On Linux this path exists and can be opened, so finding the file succeeds. Reading from
    // offset 0 then fails because nothing is mapped at that address, which reaches the read error
    // without special permissions or a damaged fixture.
    const char* unreadable = "/proc/self/mem";
    // Each raw literal stops just after the opening quote of a "file" or "picture" value and the
    // next one starts with the closing quote, so the path lands between them. The first piece is
    // wrapped in std::string because two char pointers cannot be joined with +.
    Node* room = SceneFile::createNodeFromText(std::string(R"({"root": {"children": [
        {"type": "instance", "name": "inner", "file": ")") +
                                                   unreadable + R"("},
        {"type": "particle", "name": "sparks", "file": ")" +
                                                   unreadable + R"("},
        {"type": "sprite", "name": "face", "picture": ")" +
                                                   unreadable + R"("}]}})",
                                               "outer");
    ASSERT_NE(room, nullptr);
    for (const char* name : {"inner", "sparks", "face"}) {
        SCOPED_TRACE(name);
        Node* n = room->getChildByName(name);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->getChildrenCount(), 0u);
    }
    EXPECT_EQ(dynamic_cast<Sprite*>(room->getChildByName("face"))->getTexture(), nullptr);
    EXPECT_FALSE(vc_test::ContentWorld::linesWith("could not be read").empty());
    // Asked for directly, the same path has no surrounding tree to leave an empty node in, so the
    // result is null.
    EXPECT_EQ(SceneFile::createNode(unreadable), nullptr);
}

TEST_F(SceneFileTest, RecursiveInstancingStopsWithAnEmptyNode) {
    Node* a = SceneFile::createNode("loop_a.csb");
    ASSERT_NE(a, nullptr);
    // loop_a holds toB, whose file holds toA, which asks for loop_a again. The cut comes at that
    // second loop_a: the toA node exists but gets no children.
    Node* toA = findPath(a, "toB/toA");
    ASSERT_NE(toA, nullptr);
    EXPECT_EQ(toA->getChildrenCount(), 0u);
    EXPECT_EQ(vc_test::ContentWorld::linesWith("instances itself").size(), 1u);

    // Starts the loop from an outer text that is not part of it. The cut depends on a file being
    // inside itself, not on the depth, so me/toB/toA is still reached.
    Node* self = SceneFile::createNodeFromText(
        R"({"root": {"children": [{"type": "instance", "name": "me", "file": "loop_a.csb"}]}})", "outer");
    ASSERT_NE(self, nullptr);
    EXPECT_NE(findPath(self, "me/toB/toA"), nullptr);
}

TEST_F(SceneFileTest, AChainOfInstancesTooLongStopsWithAnEmptyNode) {
    // chain_0 instances chain_1, which instances chain_2, ... : no file twice.
    const std::string folder = content.world().writablePath() + "chain/";
    // Forty files are more than the limit of 32 needs. The last one names chain_40.csb, which is
    // not written, but loading stops long before it.
    for (int i = 0; i < 40; ++i)
        vc_test::writeFile(folder + "chain_" + std::to_string(i) + ".csb",
                           R"({"root": {"children": [{"type": "instance", "name": "next", "file": "chain_)" +
                               std::to_string(i + 1) + R"(.csb"}]}})");
    // The instances name bare files such as chain_1.csb, so the folder has to be a search path
    // before the first load.
    stage::FileUtils::getInstance()->addSearchPath(folder);
    Node* n = SceneFile::createNode("chain_0.csb");
    ASSERT_NE(n, nullptr);
    int depth = 0;
    while (Node* next = n->getChildByName("next")) n = next, ++depth;
    // The root of chain_0 is depth 0 and each "next" adds one, so the node at depth 31 holds the
    // content of chain_31. Its child at depth 32 would need chain_32, the first file refused, and
    // stays empty.
    EXPECT_EQ(depth, 32);
    EXPECT_EQ(n->getChildrenCount(), 0u);
    EXPECT_EQ(vc_test::ContentWorld::linesWith("nests instances more than 32 deep").size(), 1u);
    // No file occurs twice in the chain, so the guard against loops must stay silent and the depth
    // limit alone must stop it.
    EXPECT_TRUE(vc_test::ContentWorld::linesWith("instances itself").empty());
}

// Seven files, each instancing the next ten times, would build a million
// nodes: the tree is refused, whole, with one line; a thousand still build.
TEST_F(SceneFileTest, ATreeOfTooManyNodesOnceInstancedIsRefused) {
    const std::string folder = content.world().writablePath() + "fan/";
    // Levels 0 to 6 each name the file of the next level ten times. Level 6 therefore points at
    // fan_7.csb, which is written after the loop as a single node and ends the fan.
    for (int level = 0; level < 7; ++level) {
        std::string children;
        for (int k = 0; k < 10; ++k)
            children += std::string(k ? "," : "") + R"({"type": "instance", "name": "i)" + std::to_string(k) +
                        R"(", "file": "fan_)" + std::to_string(level + 1) + R"(.csb"})";
        vc_test::writeFile(folder + "fan_" + std::to_string(level) + ".csb",
                           R"({"root": {"children": [)" + children + "]}}");
    }
    vc_test::writeFile(folder + "fan_7.csb", R"({"root": {"name": "leaf"}})");
    stage::FileUtils::getInstance()->addSearchPath(folder);

    // The nesting is far below 32 and no file contains itself, so the node count is the one limit
    // that can refuse this tree. Unlike a failed instance, which leaves an empty node, it gives no
    // tree at all.
    EXPECT_EQ(SceneFile::createNode("fan_0.csb"), nullptr);
    // Counted before describe() runs on the same file, so the one line comes from createNode().
    EXPECT_EQ(vc_test::ContentWorld::linesWith("fan_0.csb\" makes more than 20000 nodes").size(), 1u);
    SceneFile::Contents contents;
    std::string error;
    // describe() keeps to the same node limit but hands the reason back in its error argument.
    EXPECT_FALSE(SceneFile::describe("fan_0.csb", contents, error));
    EXPECT_NE(error.find("more than 20000 nodes"), std::string::npos) << error;

    Node* thousand = SceneFile::createNode("fan_4.csb");  // 1 + 10 + 100 + 1000 nodes
    ASSERT_NE(thousand, nullptr);
    // Takes the last child twice and then a leaf, which shows that the fan was built to its full
    // depth and not cut short.
    EXPECT_NE(findPath(thousand, "i9/i9/i0"), nullptr);
}

TEST_F(SceneFileTest, EveryLoadIsAnIndependentTree) {
    Node* first = SceneFile::createNode("room.csb");
    Node* second = SceneFile::createNode("room.csb");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    // Changes one tree after both are loaded. If the two shared nodes, bg in the second tree would
    // move to (1, 1) as well.
    first->getChildByName("bg")->setPosition(1, 1);
    EXPECT_EQ(second->getChildByName("bg")->getPosition(), Vec2(320, 480));
}

TEST_F(SceneFileTest, AMissingPictureGivesASpriteWithoutPicture) {
    Node* room = SceneFile::createNode("room.csb");
    ASSERT_NE(room, nullptr);
    auto* icon = dynamic_cast<Sprite*>(findPath(room, "panel/icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getTexture(), nullptr);
    // With no texture there is no picture to take a size from, as bg does with its 16 x 8, yet the
    // sprite still has a size to lay out with.
    EXPECT_EQ(icon->getContentSize(), stage::Size(30, 40));
    const auto lines = vc_test::ContentWorld::linesWith("pics/missing.png");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("\"icon\""), std::string::npos) << lines.back();
}

TEST_F(SceneFileTest, AMalformedFileGivesNullAndOneLineWithFileAndLine) {
    // The count below is exact, so lines logged before this point must not be in it.
    stage::Log::clear();
    EXPECT_EQ(SceneFile::createNode("broken.csb"), nullptr);
    // A second request for the same file through the other entry point. It has to fail too, but
    // without adding a line.
    EXPECT_EQ(SceneFile::createTimeline("broken.csb"), nullptr);
    const auto lines = vc_test::ContentWorld::linesWith("broken.csb");
    ASSERT_EQ(lines.size(), 1u);  // the failed parse is remembered
    // The line has to hold the path of the file that was found, not just the short name that was
    // asked for.
    EXPECT_NE(lines[0].find(vc_test::ContentWorld::fixture("scene_files/broken.csb")), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("line 6"), std::string::npos) << lines[0];
}

TEST_F(SceneFileTest, BadTextNamesTheLineAndTheReason) {
    struct Case {
        const char* text;
        // Counted from 1. A 0 skips the line check, as for the empty text, where just the reason
        // is compared.
        int line;
        const char* reason;
    } cases[] = {
        {"{\n  \"root\": {\n    \"name\": \"x\",,\n  }\n}", 3, "string or '}' expected"},
        {"{\n  \"root\": {\n    \"position\": \"left\"\n  }\n}", 3, "\"position\" of the root node must be [x, y]"},
        {"{\n  \"root\": { \"name\": \"n\",\n    \"opacity\": true }\n}", 3,
         "\"opacity\" of node \"n\" must be a number"},
        {"{\n  \"root\": {\n    \"type\": \"spritee\"\n  }\n}", 3, "unknown node type \"spritee\""},
        {"{ \"root\": {},\n  \"animations\": { \"a\": [10, 5] } }", 2, "animation \"a\" needs 0 <= start <= end"},
        {"{ \"tracks\": { \"n\": { \"position\":\n  [[0, [1, 2], \"bouncy\"]] } } }", 2, "unknown ease \"bouncy\""},
        {"{ \"tracks\": { \"n\": { \"opacity\": [[0.5, 10]] } } }", 1, "must be a whole number"},
        {"{ \"root\": { \"children\": [\n {\"type\": \"instance\", \"name\": \"i\"} ] } }", 2, "needs a \"file\""},
        {"[1, 2]", 1, "must hold one JSON object"},
        {"{ \"root\": {} } trailing", 1, "end of file expected"},
        {"", 0, "expected"},
    };
    for (const Case& c : cases) {
        // Every case uses the name bad.csb, so without clearing, the second case would already
        // find two lines.
        stage::Log::clear();
        EXPECT_EQ(SceneFile::createNodeFromText(c.text, "bad.csb"), nullptr) << c.text;
        const auto lines = vc_test::ContentWorld::linesWith("bad.csb");
        ASSERT_EQ(lines.size(), 1u) << c.text;
        if (c.line > 0) {
            EXPECT_NE(lines[0].find("line " + std::to_string(c.line) + ":"), std::string::npos) << lines[0];
        }
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    }
}

TEST_F(SceneFileTest, ForgivingFormsAndUnknownKeys) {
    const char* text = R"({
  "root": { "children": [
    { "name": "a", "color": [255, 128, 0], "scale": [2, 3], "postion": [1, 1] },
    { "name": "b", "color": "#FF8000", "scale": 2, "opacity": 300 },
    { "type": "sprite", "name": "c" }
  ] }
})";
    Node* root = SceneFile::createNodeFromText(text, "forgiving.csb");
    ASSERT_NE(root, nullptr);
    Node* a = root->getChildByName("a");
    Node* b = root->getChildByName("b");
    // The list and the hex form mean the same colour: FF is 255, 80 is 128 and 00 is 0.
    EXPECT_EQ(a->getColor(), b->getColor());
    // A list gives x and y apart, so y is 3; the single 2 of node "b" goes to both axes.
    EXPECT_EQ(a->getScaleY(), 3);
    EXPECT_EQ(b->getScaleY(), 2);
    EXPECT_EQ(b->getOpacity(), 255);  // clamped
    // The unknown key is skipped with a warning and not taken for "position", so the node stays at
    // the origin.
    EXPECT_EQ(a->getPosition(), Vec2(0, 0));
    auto* c = dynamic_cast<Sprite*>(root->getChildByName("c"));
    ASSERT_NE(c, nullptr);
    // A sprite that names no picture is valid and simply has no texture.
    EXPECT_EQ(c->getTexture(), nullptr);
    const auto warnings = vc_test::ContentWorld::linesWith("unknown key \"postion\"");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("line 3"), std::string::npos) << warnings[0];
}

TEST_F(SceneFileTest, DescribeListsNodePathsAnimationsAndFiles) {
    SceneFile::Contents contents;
    std::string error;
    ASSERT_TRUE(SceneFile::describe("room.csb", contents, error)) << error;
    auto has = [](const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    };
    for (const char* path :
         {"panel", "panel/btn_0", "mainGirl", "mainGirl/body/head/blink", "friend/body/head/hat/feather", "broken"})
        EXPECT_TRUE(has(contents.nodePaths, path)) << path;
    // The root is not listed, and the other paths start below it, without "room/" in front.
    EXPECT_FALSE(has(contents.nodePaths, "room"));
    // The list covers files named inside instanced files, such as hat.csb, and files that cannot
    // be found, such as nothere.csb. It tells what is referred to, not what was loaded.
    for (const char* file :
         {"pics/red.png", "pics/missing.png", "girl.csb", "spark.plist", "nothere.csb", "hat.csb", "pics/blue.png"})
        EXPECT_TRUE(has(contents.referencedFiles, file)) << file;

    // Its own references, typed and placed; the princess file's hat is the princess file's.
    using Kind = SceneFile::Reference::Kind;
    // Kind, file and node must match in one and the same entry, so girl.csb counts separately for
    // mainGirl and for friend.
    auto names = [&](Kind kind, const std::string& file, const std::string& node) {
        return std::any_of(contents.references.begin(), contents.references.end(), [&](const SceneFile::Reference& r) {
            return r.kind == kind && r.file == file && r.node == node;
        });
    };
    EXPECT_TRUE(names(Kind::Picture, "pics/missing.png", "panel/icon"));
    EXPECT_TRUE(names(Kind::SceneFile, "girl.csb", "mainGirl"));
    EXPECT_TRUE(names(Kind::SceneFile, "girl.csb", "friend"));
    EXPECT_TRUE(names(Kind::ParticleFile, "spark.plist", "Particle_2"));
    // hat.csb is among the referenced files above but must not be among the references, which hold
    // just what room.csb itself names.
    EXPECT_FALSE(names(Kind::SceneFile, "hat.csb", "mainGirl/body/head/hat"));

    // The same contents object is used again. The exact lists below hold only if describe()
    // replaces what the room left there and does not add to it.
    ASSERT_TRUE(SceneFile::describe("anim.csb", contents, error)) << error;
    EXPECT_EQ(contents.animations, (std::vector<std::string>{"blink", "move", "spin"}));
    EXPECT_EQ(contents.trackPaths, (std::vector<std::string>{"box", "pic", "group/inner", "ghost/node", ""}));
    // Must be an ASSERT, as the lines below read index 2. They also rely on the order: the
    // references made by a track come after that of the node.
    ASSERT_EQ(contents.references.size(), 3u);  // the node's picture and the track's two
    EXPECT_TRUE(contents.references[2].byTrack);
    EXPECT_EQ(contents.references[2].file, "pics/blue.png");
    EXPECT_EQ(contents.references[2].node, "pic");

    // A failed describe() returns false and puts the line number, or the name of the absent file,
    // into error.
    EXPECT_FALSE(SceneFile::describe("broken.csb", contents, error));
    EXPECT_NE(error.find("line 6"), std::string::npos) << error;
    EXPECT_FALSE(SceneFile::describe("absent.csb", contents, error));
    EXPECT_NE(error.find("absent.csb"), std::string::npos) << error;
}

}  // namespace
