/*
 * Writes a small pack to disk before each test, runs findMissingAssets on hand-made requirements
 * and compares the report with what the pack lacks. The fixture writes the files first and then
 * points the shared FileUtils at them, so the checker finds them by bare name. The cases cover a
 * mix of present and absent items, a scene file that does not parse, and a complete pack.
 */
#include "AssetCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "stage/io/file_utils.h"
#include "stage/testing/world.h"

namespace {

// A tiny pack in the world's writable folder: one scene file and one picture name.
class AssetCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string root = world_.writablePath() + "pack/";
        std::filesystem::create_directories(root + "scenes");
        write(root + "scenes/room.csb", R"({
          "root": { "name": "room", "children": [
            { "name": "door", "children": [ { "name": "knob" } ] } ] },
          "animations": { "open": [0, 30] }
        })");
        write(root + "scenes/broken.csb", "{ \"root\": ");
        // These tests only need the file to be found, so its bytes need not be playable sound.
        write(root + "present.mp3", "RIFF");
        stage::FileUtils::getInstance()->setResourceRoot(root);
        stage::FileUtils::getInstance()->addSearchPath("scenes");
    }
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    stage::testing::World world_;
};

TEST_F(AssetCheckTest, ReportsExactlyWhatIsMissing) {
    AssetRequirements req;
    req.scene = "Room";
    req.files = {"present.mp3", "absent.png"};
    // The second scene file asks for node "x" too, yet one line is expected for it: an absent
    // scene file is reported once, without its nodes.
    req.sceneFiles = {{"room.csb", {"door", "door/knob", "door/hinge"}, {"open", "close"}}, {"nowhere.csb", {"x"}, {}}};
    std::vector<std::string> lines;
    for (const MissingAsset& m : findMissingAssets({req})) lines.push_back(describeMissing(m));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Room: missing file absent.png", "Room: missing node room.csb: door/hinge",
                         "Room: missing animation room.csb: close", "Room: missing scene file nowhere.csb"}));
}

TEST_F(AssetCheckTest, AMalformedSceneFileIsReportedWithTheReason) {
    AssetRequirements req;
    req.scene = "Broken";
    req.sceneFiles = {{"broken.csb", {"a"}, {}}};
    const auto missing = findMissingAssets({req});
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].what, "scene file");
    // Checks only that some reason is given, so the parser's wording can change freely.
    EXPECT_FALSE(missing[0].detail.empty());
}

TEST_F(AssetCheckTest, ACompletePackReportsNothing) {
    AssetRequirements req;
    req.scene = "Room";
    req.files = {"present.mp3"};
    req.sceneFiles = {{"room.csb", {"door/knob"}, {"open"}}};
    EXPECT_TRUE(findMissingAssets({req}).empty());
}

}  // namespace
