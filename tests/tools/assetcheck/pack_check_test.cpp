// A small pack that uses every kind of reference: each way of breaking it
// gives one finding that names the pack path, the problem and the referrer.
#include "PackCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PackOrigins.h"
#include "picture/png_encoder.h"
#include "sound/synth.h"
#include "sound/wav_encoder.h"
#include "stage/io/file_utils.h"
#include "stage/particles/particle_config.h"
#include "stage/testing/world.h"
#include "stage/timeline/scene_file.h"

namespace {

namespace fs = std::filesystem;

// Gives the bytes of an evenly coloured picture with four bytes a pixel. The check inside is an
// EXPECT because an ASSERT cannot stand in a function that returns a value; on failure the caller
// gets whatever was encoded.
std::vector<std::uint8_t> pngBytes(int width, int height) {
    vc::assetgen::Image image{width, height, std::vector<std::uint8_t>(std::size_t(width * height * 4), 200)};
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(vc::assetgen::encode_png(image, bytes, error)) << error;
    return bytes;
}

// A default SoundSpec is enough: the tests need a sound that loads, not a particular one.
std::vector<std::uint8_t> wavBytes() {
    vc::assetgen::SoundSpec spec;
    return vc::assetgen::encode_wav(vc::assetgen::synthesize(spec), vc::assetgen::kSampleRate);
}

// Makes the parent folders first, since an ofstream does not create them and would fail without a
// word. Binary mode keeps the bytes from being changed on platforms that translate line ends.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
void writeFile(const std::string& path, const std::string& text) {
    writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}
// Cuts off the second half and leaves the start intact, so a picture or sound still looks like its
// format at the front and fails only when its data is read.
void halve(const std::string& path) { fs::resize_file(path, fs::file_size(path) / 2); }

// The references differ in kind so that each can be broken alone: door.png is named by a node,
// door_open.png only by a track's keyframe, spark.plist by a particle node and girl.csb by an
// instance. The knob has no picture and matters only as the target of a track.
const char* kRoom = R"({
  "root": { "name": "room", "children": [
    { "name": "door", "picture": "room/door.png", "children": [ { "name": "knob" } ] },
    { "type": "particle", "name": "spark", "file": "fx/spark.plist" },
    { "type": "instance", "name": "girl", "file": "girl.csb" } ] },
  "animations": { "open": [0, 30] },
  "tracks": {
    "door": { "picture": [[0, "room/door.png"], [20, "room/door_open.png"]] },
    "door/knob": { "opacity": [[0, 0], [30, 255]] } }
})";
// The face is reached from the room as "girl/face", through the instance, while its own track
// calls it plain "face".
const char* kGirl = R"({ "root": { "name": "girl", "children": [ { "name": "face", "picture": "room/face.png" } ] },
  "tracks": { "face": { "opacity": [[0, 0], [10, 255]] } } })";
// This picture is named by neither scene, so it is found only by reading the particle file.
const char* kSpark = R"({ "emissionRate": 5, "picture": "room/dot.png" })";

// pack/ holds scenes/ and sounds/, searched like the game's folders.
class PackCheckTest : public ::testing::Test {
protected:
    // Builds the complete pack and the matching requirements before each test, so a test only has
    // to break one thing and starts from no findings.
    void SetUp() override {
        root_ = world_.writablePath() + "pack/";
        write("scenes/room.csb", kRoom);
        write("scenes/girl.csb", kGirl);
        write("scenes/fx/spark.plist", kSpark);
        for (const char* picture : {"room/door.png", "room/door_open.png", "room/face.png", "room/dot.png"})
            write(std::string("scenes/") + picture, pngBytes(20, 30));
        // The name ends in .mp3 but the content is WAV; the check goes by the content, as the case
        // with an "ID3" file shows.
        write("sounds/ding.mp3", wavBytes());
        // Lies at the pack root and is named by nothing, to be reported as unused.
        write("stray.png", pngBytes(4, 4));
        stage::FileUtils* files = stage::FileUtils::getInstance();
        files->setResourceRoot(root_);
        // With these folders "room.csb" is found as scenes/room.csb and "ding.mp3" as
        // sounds/ding.mp3. Findings on a file that exists use the full pack path, while a missing
        // one is named as it was asked for.
        files->setSearchPaths({"scenes", "sounds"});
        requirements_.scene = "Room";
        requirements_.files = {"ding.mp3"};
        // The node paths cover a top node, a child and a node inside an instanced file. Tests that
        // remove one of these nodes must shorten this list too.
        requirements_.sceneFiles = {{"room.csb", {"door", "door/knob", "girl/face"}, {"open"}}};
        requirements_.pictureSizes = {{"room/door.png", 20, 30}};
    }
    // Both caches are static, and the tests rewrite files under the same names, so a parsed file
    // left behind could hide the next test's breakage.
    void TearDown() override {
        stage::SceneFile::clearCache();
        stage::ParticleConfig::clearCache();
    }

    void write(const std::string& path, const std::string& text) { writeFile(root_ + path, text); }
    void write(const std::string& path, const std::vector<std::uint8_t>& bytes) { writeFile(root_ + path, bytes); }
    void truncate(const std::string& path) { halve(root_ + path); }

    // Runs the whole check anew on each call and gives the findings as text. Unused files are left
    // out, so a breakage that merely orphans another file adds no line here. Without origins, a
    // missing file's line ends in kNoOrigin.
    std::vector<std::string> lines(const PackOrigins* origins = nullptr) {
        std::vector<std::string> out;
        for (const Finding& f : checkPack({requirements_}, origins).findings) out.push_back(describe(f));
        return out;
    }

    stage::testing::World world_;
    std::string root_;
    AssetRequirements requirements_;
};

TEST_F(PackCheckTest, ACompletePackHasNoFindingsAndListsWhatNothingUses) {
    const PackReport report = checkPack({requirements_}, nullptr);
    // Reports each finding as its own failure, which shows the text where comparing a count would
    // not.
    for (const Finding& f : report.findings) ADD_FAILURE() << describe(f);
    EXPECT_EQ(report.unused, std::vector<std::string>{"stray.png"});
    // Three data files (room.csb, girl.csb, spark.plist), four pictures and one sound make 8;
    // stray.png is not read.
    EXPECT_EQ(report.filesRead, 8u);
}

// One way to break the pack. The function gets the requirements by reference as well as the pack's
// root, so a case can remove a file, ask for something the pack lacks, or do both.
struct Breakage {
    const char* name;
    std::function<void(const std::string& root, AssetRequirements& req)> breakIt;
    std::string start;  // the finding's pack path, problem and (where it is fixed) detail
    std::string end;    // its referrer and origin
};

// googletest finds this by argument lookup and uses it to print the parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const Breakage& b, std::ostream* os) { *os << b.name; }

// PackCheckTest is already a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PackBreakageTest : public PackCheckTest, public ::testing::WithParamInterface<Breakage> {};

// SetUp has built the complete pack by now, so whatever is found comes from breakIt. Exactly one
// finding is required: a single fault must not draw further ones after it.
TEST_P(PackBreakageTest, GivesOneFindingNamingFileAndReferrer) {
    GetParam().breakIt(root_, requirements_);
    const std::vector<std::string> found = lines();
    // Must stop the test on failure, as the next line reads the first element.
    ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
    const std::string& line = found[0];
    EXPECT_EQ(line.rfind(GetParam().start, 0), 0u) << line;
    // Tests that the line ends with the expected text. The length comes first because size() −
    // end.size() is unsigned: 10 − 12 would wrap to a huge position and compare would throw.
    EXPECT_TRUE(line.size() >= GetParam().end.size() &&
                line.compare(line.size() - GetParam().end.size(), std::string::npos, GetParam().end) == 0)
        << line;
}

using Req = AssetRequirements;
// Ends the finding for a file that is absent and has no known source. The cases whose file is
// present but faulty do not carry it. Being a std::string, it can be appended to the literals in
// the table.
const std::string kNoOrigin = "; no manifest entry or committed file makes it (docs/asset-pack.md)";

// The last argument turns each case's name into part of the test's name, so names must be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PackBreakageTest,
    ::testing::Values(
        Breakage{"picture_only_a_track_names",
                 [](const std::string& root, Req&) { fs::remove(root + "scenes/room/door_open.png"); },
                 "room/door_open.png: missing picture (looked up as \"room/door_open.png\" in the pack root, scenes/, "
                 "sounds/)",
                 "; named by scenes/room.csb, the track of \"door\"" + kNoOrigin},
        Breakage{"picture_of_an_instanced_file",
                 [](const std::string& root, Req&) { fs::remove(root + "scenes/room/face.png"); },
                 "room/face.png: missing picture", "; named by scenes/girl.csb, node \"face\"" + kNoOrigin},
        Breakage{"picture_of_a_particle_file",
                 [](const std::string& root, Req&) { fs::remove(root + "scenes/room/dot.png"); },
                 "room/dot.png: missing picture", "; named by scenes/fx/spark.plist, its particle picture" + kNoOrigin},
        Breakage{"instanced_scene_file",
                 [](const std::string& root, Req& req) {
                     fs::remove(root + "scenes/girl.csb");
                     // The default requirements also ask for "girl/face", which cannot be reached
                     // once girl.csb is gone and would be a second finding. Asking for the door
                     // alone leaves just the missing file.
                     req.sceneFiles[0].nodePaths = {"door"};
                 },
                 "girl.csb: missing scene file", "; named by scenes/room.csb, node \"girl\"" + kNoOrigin},
        Breakage{"truncated_picture", [](const std::string& root, Req&) { halve(root + "scenes/room/door.png"); },
                 "scenes/room/door.png: picture does not load (cannot decode",
                 "; named by scenes/room.csb, node \"door\""},
        Breakage{"truncated_sound", [](const std::string& root, Req&) { halve(root + "sounds/ding.mp3"); },
                 "sounds/ding.mp3: sound does not load (not a WAV sound the mixer plays: Could not read data of WAVE "
                 "data chunk)",
                 "; named by the code of Room"},
        Breakage{"sound_that_is_no_wav",
                 [](const std::string& root, Req&) { writeFile(root + "sounds/ding.mp3", std::string("ID3 an mp3")); },
                 "sounds/ding.mp3: sound does not load (not a WAV sound the mixer plays",
                 "; named by the code of Room"},
        Breakage{"broken_particle_file",
                 [](const std::string& root, Req&) { writeFile(root + "scenes/fx/spark.plist", std::string("{")); },
                 "scenes/fx/spark.plist: particle file does not load (particle file \"scenes/fx/spark.plist\" line 1",
                 "; named by scenes/room.csb, node \"spark\""},
        Breakage{"picture_of_the_wrong_size",
                 [](const std::string& root, Req&) { writeFile(root + "scenes/room/door.png", pngBytes(10, 10)); },
                 "scenes/room/door.png: wrong picture size (10 × 10, the code needs 20 × 30)",
                 "; named by the code of Room"},
        Breakage{"node_only_a_track_names",
                 [](const std::string& root, Req& req) {
                     // The code must stop asking for "door/knob" here, or the removed node would
                     // be reported once for the track and once for the code.
                     req.sceneFiles[0].nodePaths = {"door"};
                     // Has to match kRoom character for character: if it is not found, erase
                     // throws for a position past the end. The leading comma goes with it so that
                     // the rest stays valid JSON.
                     const std::string knob = ", \"children\": [ { \"name\": \"knob\" } ]";
                     std::string text = kRoom;
                     writeFile(root + "scenes/room.csb", text.erase(text.find(knob), knob.size()));
                 },
                 "scenes/room.csb: a track names no node \"door/knob\" (its keyframes are skipped in the game)",
                 "; named by scenes/room.csb, its timeline"},
        Breakage{"node_the_code_names",
                 [](const std::string&, Req& req) { req.sceneFiles[0].nodePaths.push_back("window"); },
                 "scenes/room.csb: no node \"window\"", "; named by the code of Room"},
        Breakage{"animation_the_code_plays",
                 [](const std::string&, Req& req) { req.sceneFiles[0].animations.push_back("close"); },
                 "scenes/room.csb: no animation \"close\"", "; named by the code of Room"}),
    [](const ::testing::TestParamInfo<Breakage>& p) { return std::string(p.param.name); });

// With origins given, a finding also says where the file comes from: a manifest entry with its
// line, or a committed file. All three kinds of outcome are set up at once.
TEST_F(PackCheckTest, FindingsNameTheManifestEntryOrCommittedFileBehindAFile) {
    const std::string manifests = world_.writablePath() + "manifest/";
    fs::create_directories(manifests);
    std::ofstream(manifests + "room.json") << "{\"pictures\": [\n{\"path\": \"scenes/room/door_open.png\"},\n"
                                              "{\"path\": \"scenes/room/door.png\"}]}";
    // The committed folder mirrors the pack's layout, so scenes/room.csb below it stands for the
    // same path in the pack.
    const std::string committed = world_.writablePath() + "files/";
    fs::create_directories(committed + "scenes");
    std::ofstream(committed + "scenes/room.csb") << kRoom;
    const PackOrigins origins(manifests, committed);

    fs::remove(root_ + "scenes/room/door_open.png");  // generated, but the pack lacks it
    // This picture is still in the pack but does not decode, so its finding names the entry
    // without the advice to build again that the missing one gets.
    truncate("scenes/room/door.png");
    requirements_.sceneFiles[0].animations.push_back("close");
    const std::vector<std::string> found = lines(&origins);
    ASSERT_EQ(found.size(), 3u) << ::testing::PrintToString(found);
    // Looks a finding up by how it starts, so the test does not depend on their order.
    auto lineOf = [&](const std::string& start) {
        for (const std::string& l : found)
            if (l.rfind(start, 0) == 0) return l;
        // No match gives an empty string, in which find returns npos, so the expectation fails
        // cleanly. Both returns must have the type std::string for the lambda's return type to be
        // deduced.
        return std::string();
    };
    EXPECT_NE(lineOf("scenes/room.csb: no animation").find("; committed as " + committed + "scenes/room.csb"),
              std::string::npos);
    EXPECT_NE(lineOf("scenes/room/door.png: picture does not load").find("; made by " + manifests + "room.json:3"),
              std::string::npos);
    EXPECT_NE(lineOf("scenes/room/door_open.png: missing picture")
                  .find("; made by " + manifests + "room.json:2, but the pack lacks it: build the pack again"),
              std::string::npos);
}

// When the scene cannot be parsed, the nodes and animation the code asks for cannot be looked up
// either; they must not add findings of their own.
TEST_F(PackCheckTest, AMalformedSceneFileIsOneFindingWithTheParsersReason) {
    // Replaces the good file from SetUp with JSON that ends where the root's value should begin.
    write("scenes/room.csb", std::string("{ \"root\": "));
    const std::vector<std::string> found = lines();
    ASSERT_EQ(found.size(), 1u) << ::testing::PrintToString(found);
    EXPECT_NE(found[0].find("scenes/room.csb: scene file does not load (scene file"), std::string::npos) << found[0];
    EXPECT_NE(found[0].find("line 1"), std::string::npos) << found[0];
}

}  // namespace
