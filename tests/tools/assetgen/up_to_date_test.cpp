// A second run writes nothing; a change rewrites only what it touches; the
// pack never keeps files that no manifest lists any more.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "pack/pack_index.h"
#include "pack_fixture.h"

namespace vc::assetgen::testing {
namespace {

namespace fs = std::filesystem;

// Each test starts from a pack that has just been generated, with the time of each file noted, and
// then runs the generator again.
class UpToDateTest : public PackFixture {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on a
    // complete first run. The four files are two pictures and the two members of the sound family.
    void SetUp() override {
        write_manifest("m.json", kManifest);
        const GenerateReport first = generate();
        ASSERT_TRUE(first.ok()) << all(first.errors);
        ASSERT_EQ(first.written, 4u);
        times_ = modification_times();
    }

    std::map<std::string, fs::file_time_type> modification_times() const {
        std::map<std::string, fs::file_time_type> times;
        for (const std::string& f : pack_files()) times[f] = fs::last_write_time(pack(f));
        // pack_files() leaves the index out, so it is added by name; a needless rewrite of the
        // index then shows up too.
        times[PackIndex::kFileName] = fs::last_write_time(pack(PackIndex::kFileName));
        return times;
    }

    static constexpr const char* kManifest = R"({
    "pictures": [{"path": "misc/a.png", "label": "A"}, {"path": "misc/b.png"}],
    "sounds": [{"pattern": "sounds/s_{n}.mp3", "range": [0, 1], "kind": "chime"}]
  })";
    std::map<std::string, fs::file_time_type> times_;
};

TEST_F(UpToDateTest, SecondRunWritesNothing) {
    const GenerateReport again = generate();
    ASSERT_TRUE(again.ok()) << all(again.errors);
    EXPECT_EQ(again.written, 0u);
    EXPECT_EQ(again.up_to_date, 4u);
    // Compares times as well as the counts above, so a file rewritten without being counted is
    // noticed.
    EXPECT_EQ(modification_times(), times_);
}

// Only b.png gains a fill. Its first pixel must have the new red value, while the unchanged sound
// must keep its old time, not merely the same content.
TEST_F(UpToDateTest, ChangedEntryIsTheOnlyOneRewritten) {
    write_manifest("m.json", R"({
    "pictures": [{"path": "misc/a.png", "label": "A"}, {"path": "misc/b.png", "fill": "#123456"}],
    "sounds": [{"pattern": "sounds/s_{n}.mp3", "range": [0, 1], "kind": "chime"}]
  })");
    const GenerateReport report = generate();
    ASSERT_TRUE(report.ok()) << all(report.errors);
    EXPECT_EQ(report.written, 1u);
    EXPECT_EQ(decode_png(pack("misc/b.png"))->at(0, 0)[0], 0x12);
    EXPECT_EQ(fs::last_write_time(pack("sounds/s_0.mp3")), times_["sounds/s_0.mp3"]);
}

// The manifest and the index still agree about this entry, so the generator has to look for the
// file itself to see that it is gone.
TEST_F(UpToDateTest, DeletedFileIsWrittenAgain) {
    fs::remove(pack("sounds/s_1.mp3"));
    const GenerateReport report = generate();
    EXPECT_EQ(report.written, 1u);
    EXPECT_TRUE(fs::is_regular_file(pack("sounds/s_1.mp3")));
}

// Three of the four files lose their entry: misc/b.png and both sounds.
TEST_F(UpToDateTest, EntryDroppedFromTheManifestIsRemovedFromThePack) {
    write_manifest("m.json", R"({"pictures": [{"path": "misc/a.png", "label": "A"}]})");
    const GenerateReport report = generate();
    ASSERT_TRUE(report.ok()) << all(report.errors);
    EXPECT_EQ(report.removed, 3u);
    EXPECT_EQ(pack_files(), std::vector<std::string>{"misc/a.png"});
}

TEST_F(UpToDateTest, CommittedFilesAreNeverRemoved) {
    // A committed file that the copy step put in the pack is not the generator's.
    write_committed("notes/readme.txt", "hello");
    // Puts the file in place by hand, as the copy step would; copy_file() does not create missing
    // folders.
    fs::create_directories(pack("notes"));
    fs::copy_file(files_dir / "notes/readme.txt", pack("notes/readme.txt"));
    // Dropping entries makes this a run that really removes files, so the survival of the
    // committed one means something.
    write_manifest("m.json", R"({"pictures": [{"path": "misc/a.png", "label": "A"}]})");
    ASSERT_TRUE(generate().ok());
    EXPECT_TRUE(fs::is_regular_file(pack("notes/readme.txt")));
}

TEST_F(UpToDateTest, DamagedIndexRewritesEverythingWithAWarning) {
    // Opening the stream empties the old index. The bad text is on the second line, which is the
    // line the warning must name.
    std::ofstream(pack(PackIndex::kFileName)) << "velvetcrest-assetgen index 1\nnot a stamp\n";
    const GenerateReport report = generate();
    ASSERT_TRUE(report.ok()) << all(report.errors);
    // With the index unreadable nothing counts as current, so all four files are written again,
    // but the run still succeeds.
    EXPECT_EQ(report.written, 4u);
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find(":2: damaged"), std::string::npos) << report.warnings[0];
    EXPECT_EQ(generate().written, 0u);  // and the index is whole again
}

// Without force this run would write nothing, since no input has changed. The search goes through
// subfolders as well, where the generated files are.
TEST_F(UpToDateTest, ForceRewritesEverythingAndLeavesNoTemporaryFiles) {
    const GenerateReport report = generate(/*force=*/true);
    EXPECT_EQ(report.written, 4u);
    for (const auto& e : fs::recursive_directory_iterator(pack_dir)) {
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
}

}  // namespace
}  // namespace vc::assetgen::testing
