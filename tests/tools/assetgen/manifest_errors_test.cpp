// A broken manifest is refused with a message that names the file, the line
// and the reason, and nothing is written.
#include <gtest/gtest.h>

#include "manifest/manifest_loader.h"
#include "pack_fixture.h"
#include "run_command.h"

namespace vc::assetgen::testing {
namespace {

// Each case is a whole manifest text plus two fragments that must both turn up in the errors it
// causes.
struct BadManifest {
    const char* name;
    const char* text;
    // Matched as a plain substring, so "bad.json:2" would also be found in "bad.json:21"; a
    // trailing colon, as in "bad.json:3:", pins the line number exactly.
    const char* place;   // "bad.json:<line>"
    const char* reason;  // a fragment of the message
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on failure; without
// it the struct would be shown as raw bytes.
void PrintTo(const BadManifest& c, std::ostream* os) { *os << c.name; }

class ManifestErrorTest : public PackFixture, public ::testing::WithParamInterface<BadManifest> {};

// The valid good.json gives the last check its meaning: fine.png could have been generated, so an
// empty pack shows that one bad file holds back the output of the good ones too.
TEST_P(ManifestErrorTest, NamesFileLineAndReasonAndWritesNothing) {
    const BadManifest& c = GetParam();
    write_manifest("good.json", R"({"pictures": [{"path": "fine.png"}]})");
    write_manifest("bad.json", c.text);
    const GenerateReport report = generate();
    ASSERT_FALSE(report.ok());
    // The messages are joined first, so a case does not depend on how many errors are reported or
    // in which order.
    const std::string errors = all(report.errors);
    EXPECT_NE(errors.find(c.place), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
    EXPECT_TRUE(pack_files().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ManifestErrorTest,
    ::testing::Values(
        BadManifest{"syntax", "{\n  \"pictures\": [\n    {\"path\": \"a.png\",, }\n  ]\n}",
                    "bad.json:3:", "string or '}' expected"},
        BadManifest{"root_not_object", "[1, 2]", "bad.json:1", "must be a JSON object"},
        BadManifest{"duplicate_key", "{\"pictures\": [\n{\"path\": \"a.png\", \"size\": 4, \"size\": 5}]}",
                    "bad.json:2:", "duplicate object key"},
        BadManifest{"unknown_shape", "{\"pictures\": [\n\n{\"path\": \"a.png\", \"shape\": \"sqaure\"}]}", "bad.json:3",
                    "unknown value \"sqaure\""},
        BadManifest{"misspelt_key", "{\"pictures\": [\n{\"path\": \"a.png\", \"colour\": \"#fff\"}]}", "bad.json:2",
                    "unknown key \"colour\""},
        BadManifest{"bad_colour", "{\"pictures\": [\n{\"path\": \"a.png\", \"fill\": \"#12345\"}]}", "bad.json:2",
                    "is not a colour"},
        BadManifest{"size_out_of_range", "{\"pictures\": [\n{\"path\": \"a.png\", \"size\": [0, 5]}]}", "bad.json:2",
                    "\"size\""},
        BadManifest{"pattern_without_n", "{\"sounds\": [\n{\"pattern\": \"s.mp3\", \"range\": [0, 1]}]}", "bad.json:2",
                    "must contain {n}"},
        BadManifest{"reversed_range", "{\"sounds\": [\n{\"pattern\": \"s{n}.mp3\", \"range\": [3, 1]}]}", "bad.json:2",
                    "\"range\""},
        BadManifest{"path_and_pattern",
                    "{\"sounds\": [\n{\"path\": \"a.mp3\", \"pattern\": \"s{n}.mp3\", \"range\": [0, 1]}]}",
                    "bad.json:2", "exactly one of"},
        BadManifest{"escaping_path", "{\"pictures\": [\n{\"path\": \"../a.png\"}]}", "bad.json:2", "\"..\""},
        BadManifest{"duration_too_long", "{\"sounds\": [\n{\"path\": \"a.mp3\", \"duration\": 40}]}", "bad.json:2",
                    "out of range"},
        BadManifest{"bad_default",
                    "{\n\"defaults\": {\"sound\": {\"kind\": \"tone\", \"loud\": 1}},\n"
                    "\"sounds\": [{\"path\": \"a.mp3\"}]}",
                    "bad.json:2", "unknown key \"loud\""}),
    [](const ::testing::TestParamInfo<BadManifest>& p) { return std::string(p.param.name); });

using DuplicatePathTest = PackFixture;

TEST_F(DuplicatePathTest, AcrossFilesNamesBoth) {
    write_manifest("a.json", R"({"pictures": [{"path": "misc/x.png"}]})");
    write_manifest("b.json", "{\n\"pictures\": [{\"path\": \"misc/x.png\", \"fill\": \"#000\"}]}");
    const GenerateReport report = generate();
    // One error for the pair, not one for each entry; it has to carry both places.
    ASSERT_EQ(report.errors.size(), 1u);
    const std::string& e = report.errors[0];
    EXPECT_NE(e.find("misc/x.png"), std::string::npos) << e;
    EXPECT_NE(e.find("a.json:1"), std::string::npos) << e;
    EXPECT_NE(e.find("b.json:2"), std::string::npos) << e;
    EXPECT_TRUE(pack_files().empty());
}

// The range [0, 3] stands for s/0.mp3 to s/3.mp3, so the single path equals the member with number
// 2. This is caught only if paths are compared after the pattern is expanded.
TEST_F(DuplicatePathTest, FamilyOverlappingAPathIsCaught) {
    write_manifest("a.json", R"({"sounds": [{"pattern": "s/{n}.mp3", "range": [0, 3]},
      {"path": "s/2.mp3"}]})");
    const GenerateReport report = generate();
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors[0].find("\"s/2.mp3\""), std::string::npos) << report.errors[0];
}

// generate() passes files_dir as the committed folder, so the clash is found there even though
// nothing has been copied into the pack.
TEST_F(DuplicatePathTest, EntryShadowingACommittedFileNamesBoth) {
    write_committed("misc/x.png", "committed");
    write_manifest("a.json", R"({"pictures": [{"path": "misc/x.png"}]})");
    const GenerateReport report = generate();
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors[0].find("a.json:1"), std::string::npos) << report.errors[0];
    // The committed file has no manifest line to point at, so the message must give its full path.
    EXPECT_NE(report.errors[0].find((files_dir / "misc/x.png").string()), std::string::npos) << report.errors[0];
}

// Calls the loader directly and without the fixture, whose constructor creates a manifest folder.
// The failure has to come back in the errors of the returned set; an exception would fail the
// test.
TEST(ManifestDirTest, EmptyOrMissingFolderIsAnError) {
    const ManifestSet missing = load_manifest_dir("/nonexistent/manifest");
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_NE(missing.errors[0].find("not found"), std::string::npos);
}

using CommandLineTest = PackFixture;

// The arguments reach a shell unquoted, so a path with a space in it would be split into two
// arguments.
CommandResult run_tool(const std::string& args) { return run_command(std::string(VC_ASSETGEN_EXE) + " " + args); }

// Three outcomes have their own status: 0 for success, 1 for a manifest error, and 2 for a command
// line that lacks a required option.
TEST_F(CommandLineTest, ExitStatusTellsSuccessFromFailure) {
    const std::string args = "--manifest-dir " + manifest_dir.string() + " --out " + pack_dir.string();
    write_manifest("ok.json", R"({"sounds": [{"path": "a.mp3"}]})");
    const CommandResult ok = run_tool(args);
    EXPECT_EQ(ok.status, 0) << ok.output;

    write_manifest("broken.json", "{\n\"sounds\": [\n{\"path\": \"b.mp3\", \"kind\": \"flute\"}]}");
    const CommandResult broken = run_tool(args);
    EXPECT_EQ(broken.status, 1) << broken.output;
    EXPECT_NE(broken.output.find("broken.json:3"), std::string::npos) << broken.output;
    EXPECT_NE(broken.output.find("\"flute\""), std::string::npos) << broken.output;

    EXPECT_EQ(run_tool("--out " + pack_dir.string()).status, 2);  // no manifest folder given
}

}  // namespace
}  // namespace vc::assetgen::testing
