// The layout lint on a made-up scene: touch targets in their pose at rest,
// checked against the window, a fingertip's size and the placed buttons.
#include "LayoutLint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "picture/png_encoder.h"
#include "stage/io/file_utils.h"
#include "stage/testing/world.h"
#include "stage/timeline/scene_file.h"

namespace {

namespace fs = std::filesystem;

// A 100 × 100 block flies in from the right ("in"); a 60 × 60 dot sits in a
// panel instance that slides up from below the window ("up", the panel file's own).
const char* kScene = R"({
  "root": { "name": "scene", "children": [
    { "name": "block", "picture": "big.png", "position": [900, 500] },
    { "name": "dot", "picture": "small.png", "position": [600, 900] },
    { "type": "instance", "name": "panel", "file": "panel.csb" } ] },
  "animations": { "in": [0, 30] },
  "tracks": { "block": { "position": [[0, [900, 500]], [30, [320, 500]]] } }
})";
// The root itself starts 300 below the window, so the key rests at y 100 − 300 = −200 until "up"
// has run, and at y 100 after it. The track's empty name addresses the root node.
const char* kPanel = R"({
  "root": { "name": "panel", "position": [0, -300], "children": [
    { "name": "key", "picture": "big.png", "position": [320, 100] } ] },
  "animations": { "up": [0, 20] },
  "tracks": { "": { "position": [[0, [0, -300]], [20, [0, 0]]] } }
})";

// Each test fills req_ with touch targets and buttons, then calls lint(); SetUp has already
// written the same small pack and named the scene.
class LayoutLintTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string root = world_.writablePath() + "pack/";
        fs::create_directories(root);
        // Each temporary stream closes at the end of its statement, so the file is complete on
        // disk before anything reads it.
        std::ofstream(root + "scene.csb") << kScene;
        std::ofstream(root + "panel.csb") << kPanel;
        writePng(root + "big.png", 100, 100);
        writePng(root + "small.png", 60, 60);
        writePng(root + "button.png", 80, 80);
        // The scenes name their pictures without a folder, so the root has to be the folder that
        // holds both.
        stage::FileUtils::getInstance()->setResourceRoot(root);
        req_.scene = "Room";
    }
    // The scene cache is static and outlives the fixture; emptying it keeps a scene parsed in one
    // test out of the next.
    void TearDown() override { stage::SceneFile::clearCache(); }
    // Writes an opaque white picture, four bytes a pixel; only its size matters to these tests. It
    // returns void because ASSERT_TRUE may only be used in such a function, and a failure there
    // leaves this helper but not SetUp.
    static void writePng(const std::string& path, int w, int h) {
        vc::assetgen::Image image{w, h, std::vector<std::uint8_t>(std::size_t(w * h * 4), 255)};
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(vc::assetgen::encode_png(image, bytes, error)) << error;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }
    std::vector<std::string> lint() {
        std::vector<std::string> out;
        for (const Finding& f : lintLayout({req_}, nullptr)) out.push_back(describe(f));
        return out;
    }

    stage::testing::World world_;
    AssetRequirements req_;
};

TEST_F(LayoutLintTest, TargetsInTheirRestPoseThatFitPass) {
    // A target is judged where its animation ends: the block at (320, 500) covers [270, 450 – 370,
    // 550], and the key at (320, 100) covers [270, 50 – 370, 150]. Both would be outside the
    // window at their starting positions.
    req_.touchTargets = {{"scene.csb", {{"", "in"}}, {"block"}}, {"scene.csb", {{"panel", "up"}}, {"panel/key"}}};
    req_.buttons = {{"home", "button.png", 60, 900}, {"sound", "button.png", 140, 900}};  // edges touch: fine
    EXPECT_EQ(lint(), std::vector<std::string>{});
}

TEST_F(LayoutLintTest, EachRuleNamesTheTargetItsBoxAndTheCode) {
    req_.touchTargets = {{"scene.csb", {}, {"block", "dot"}}, {"scene.csb", {}, {"panel/key"}}};
    // Home spans x 560 to 640 and ends exactly on the window's edge, which is allowed; sound spans
    // 610 to 690 and is not. At 80 × 80 both are just large enough for a fingertip.
    req_.buttons = {{"home", "button.png", 600, 900}, {"sound", "button.png", 650, 900}};
    // The whole list is compared, so a change in the order of the findings fails here as much as a
    // change in wording. With no rest pose given, the block stays at x 900 and the key at y −200.
    EXPECT_EQ(lint(),
              (std::vector<std::string>{
                  "button.png: the sound button reaches outside the 640 × 960 window ([610, 860 – 690, 940]); "
                  "named by the code of Room",
                  "button.png: the sound button overlaps the home button ([610, 860 – 690, 940] and [560, 860 – "
                  "640, 940]); named by the code of Room",
                  "scene.csb: touch target \"block\" reaches outside the 640 × 960 window ([850, 450 – 950, "
                  "550]); named by the code of Room",
                  "scene.csb: touch target \"dot\" is smaller than a fingertip (60 × 60, at least 80 × 80 is "
                  "needed); named by the code of Room",
                  "scene.csb: touch target \"dot\" overlaps the home button ([570, 870 – 630, 930] and [560, "
                  "860 – 640, 940]); named by the code of Room",
                  "scene.csb: touch target \"dot\" overlaps the sound button ([570, 870 – 630, 930] and [610, "
                  "860 – 690, 940]); named by the code of Room",
                  "scene.csb: touch target \"panel/key\" reaches outside the 640 × 960 window ([270, -250 – "
                  "370, -150]); named by the code of Room"}));
}

TEST_F(LayoutLintTest, ARestPoseTheFileLacksIsAFinding) {
    req_.touchTargets = {{"scene.csb", {{"panel", "down"}, {"block", "in"}}, {"block"}}};
    const std::vector<std::string> found = lint();
    // More than two findings are allowed, as the block is still a target and may be reported for
    // its box as well; the check also guards the two indexed reads below.
    ASSERT_GE(found.size(), 2u) << ::testing::PrintToString(found);
    EXPECT_EQ(found[0].rfind("scene.csb: no rest pose \"down\" on \"panel\"", 0), 0u) << found[0];
    EXPECT_EQ(found[1].rfind("scene.csb: no rest pose \"in\" on \"block\"", 0), 0u) << found[1];  // not an instance
}

}  // namespace
