// The build step (build_pack.cmake) mirrors the committed files into the pack
// beside the generated ones and drops copies whose source was deleted.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "pack_fixture.h"
#include "run_command.h"

namespace vc::assetgen::testing {
namespace {

namespace fs = std::filesystem;

// Runs the real script in a separate CMake process, so the tests cover the script and the
// generator program together.
class PackBuildStepTest : public PackFixture {
protected:
    // The -D definitions must come before -P, since CMake runs the script with only the variables
    // defined ahead of it. The paths are not quoted for the shell and so must hold no spaces.
    CommandResult build() {
        return run_command(std::string(VC_CMAKE_COMMAND) + " -DFILES_DIR=" + files_dir.string() +
                           " -DMANIFEST_DIR=" + manifest_dir.string() + " -DPACK_DIR=" + pack_dir.string() +
                           " -DGENERATOR=" + VC_ASSETGEN_EXE + " -DSTAMP=" + (root / "stamp").string() + " -P " +
                           VC_BUILD_PACK_SCRIPT);
    }
    // A file that cannot be opened reads as an empty string, just like an empty file.
    std::string read(const std::string& path) {
        std::ostringstream text;
        text << std::ifstream(pack(path)).rdbuf();
        return text.str();
    }
};

TEST_F(PackBuildStepTest, MirrorsCommittedFilesBesideGeneratedOnes) {
    write_committed("scenes/mainMenu.csb", "{\"v\": 1}");
    write_committed("misc/particles/click.plist", "{}");
    write_manifest("common.json", R"({"sounds": [{"path": "sounds/bg.mp3", "kind": "bed"}]})");
    CommandResult first = build();
    ASSERT_EQ(first.status, 0) << first.output;
    // .pack-files is neither committed nor listed in the manifest; the build step itself leaves it
    // in the pack.
    EXPECT_EQ(pack_files(), (std::vector<std::string>{".pack-files", "misc/particles/click.plist",
                                                      "scenes/mainMenu.csb", "sounds/bg.mp3"}));
    EXPECT_TRUE(fs::exists(root / "stamp"));

    // One committed file changes and another goes away, so the second build has to both overwrite
    // and delete.
    write_committed("scenes/mainMenu.csb", "{\"v\": 2}");
    fs::remove(files_dir / "misc/particles/click.plist");
    CommandResult second = build();
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(read("scenes/mainMenu.csb"), "{\"v\": 2}");
    EXPECT_FALSE(fs::exists(pack("misc/particles/click.plist")));
    // The sound has no source in the committed folder either, yet it must not be taken for a stale
    // copy.
    EXPECT_TRUE(fs::exists(pack("sounds/bg.mp3")));
}

TEST_F(PackBuildStepTest, FailsWhenTheGeneratorFails) {
    write_manifest("common.json", "{\"sounds\": [");
    // Removing a missing file does nothing, so this only makes the starting state explicit.
    fs::remove(root / "stamp");
    const CommandResult result = build();
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.output.find("common.json:1"), std::string::npos) << result.output;
    EXPECT_FALSE(fs::exists(root / "stamp"));  // so the next build tries again
}

}  // namespace
}  // namespace vc::assetgen::testing
