// Search paths, lookups, whole-file reads, the writable folder, atomic writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/log_lines.h"
#include "engine/temp_folder.h"
#include "stage/io/file_utils.h"
#include "stage/platform/log.h"

using stage::FileUtils;
using stage::Log;

namespace {

// Gives each test its own resource root and a new FileUtils instance, because search paths and the
// record of names already logged would otherwise carry over.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        FileUtils::destroyInstance();
        files = FileUtils::getInstance();
        files->setResourceRoot(root.path());
        // Cleared last, so the tests count only the lines they cause themselves.
        Log::clear();
    }
    void TearDown() override {
        FileUtils::destroyInstance();
        Log::setQuiet(false);
    }

    vc_test::TempFolder root;
    // Borrowed from the singleton; it dangles once destroyInstance has run in TearDown.
    FileUtils* files = nullptr;
};

TEST_F(FilesTest, TheFirstFolderThatHoldsTheNameWins) {
    vc_test::TempFolder outside;
    // Each file holds the name of its folder, apart from deep.txt, so the text read back tells
    // which copy the lookup chose.
    vc_test::writeFile(root / "top.txt", "root");
    vc_test::writeFile(root / "misc/top.txt", "misc");
    vc_test::writeFile(root / "misc/both.txt", "misc");
    vc_test::writeFile(root / "sounds/both.txt", "sounds");
    vc_test::writeFile(root / "sounds/only.txt", "sounds");
    vc_test::writeFile(outside / "far.txt", "outside");
    vc_test::writeFile(root / "misc/sub/deep.txt", "deep");

    struct Case {
        std::vector<std::string> added;
        std::string name, expected;
    } cases[] = {
        {{"misc", "sounds"}, "both.txt", "misc"},
        {{"sounds", "misc"}, "both.txt", "sounds"},
        {{"misc", "sounds"}, "top.txt", "root"},  // the root comes before every added folder
        {{"misc", "sounds"}, "only.txt", "sounds"},
        {{"misc", outside.path()}, "far.txt", "outside"},  // absolute folders are used as they are
        {{"misc"}, "sub/deep.txt", "deep"},
        {{"misc"}, "sub/../both.txt", "misc"},  // ".." that stays inside the folder is fine
        {{}, outside / "far.txt", "outside"},   // absolute names too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves just the resource root, so the folders of one case can't answer for the next.
        files->setSearchPaths({});
        for (const std::string& p : c.added) files->addSearchPath(p);
        std::string full = files->fullPathForFilename(c.name);
        ASSERT_FALSE(full.empty());
        EXPECT_EQ(vc_test::readFile(full), c.expected);
        EXPECT_EQ(files->getStringFromFile(c.name), c.expected);
        EXPECT_TRUE(files->isFileExist(c.name));
    }
    // Lookups that succeed add nothing to the log.
    EXPECT_EQ(Log::lines().size(), 0u);
}

TEST_F(FilesTest, SearchPathsListTheRootFirstEachEndingInASlash) {
    files->addSearchPath("misc");
    files->addSearchPath("/abs/folder/");
    // A relative folder is placed under the root, an absolute one is kept, and a slash is added
    // only where it is missing.
    std::vector<std::string> expected{root.path(), root / "misc/", "/abs/folder/"};
    EXPECT_EQ(files->getSearchPaths(), expected);
    // The root is given last here but still comes out first, and once.
    files->setSearchPaths({"sounds", root.path()});  // naming the root again adds nothing
    expected = {root.path(), root / "sounds/"};
    EXPECT_EQ(files->getSearchPaths(), expected);
}

TEST_F(FilesTest, AMissingNameGivesNothingAndIsLoggedOnce) {
    files->addSearchPath("misc");
    // Three rounds of three lookups make nine failures, yet one log line per name is allowed.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(files->fullPathForFilename("ghost.png"), "");
        EXPECT_EQ(files->getStringFromFile("ghost.png"), "");
        EXPECT_TRUE(files->getDataFromFile("ghost.png").empty());
    }
    EXPECT_EQ(files->fullPathForFilename("other.png"), "");
    EXPECT_EQ(vc_test::countLogLinesWith("ghost.png"), 1u);
    EXPECT_EQ(vc_test::countLogLinesWith("other.png"), 1u);
    // Asking whether a file exists is no failure.
    EXPECT_FALSE(files->isFileExist("quiet.png"));
    // Unlike fullPathForFilename, this lookup reports a missing file by its empty result alone.
    EXPECT_EQ(files->fullPathIfExists("quiet.png"), "");
    EXPECT_EQ(vc_test::countLogLinesWith("quiet.png"), 0u);
    // A file that appears later is found.
    vc_test::writeFile(root / "misc/ghost.png", "x");
    // The earlier failures may be remembered for logging, but not as the answer to a later lookup.
    EXPECT_EQ(files->fullPathForFilename("ghost.png"), root / "misc/ghost.png");
}

TEST_F(FilesTest, NamesThatClimbOutOfTheFoldersAreRefused) {
    vc_test::writeFile(root / "inside/secret.txt", "secret");
    // Moves the root one level down, so there is a real parent folder for the names to climb into.
    files->setResourceRoot(root / "inside");
    vc_test::writeFile(root / "misc/x.txt", "x");
    files->addSearchPath("../misc");  // folders may be anywhere; names may not climb
    // The second name goes down one level and up two, so it still ends outside. The last one leads
    // back to a file that does exist under the root, and is refused because it leaves the folder
    // on the way.
    for (const char* name : {"../secret.txt", "a/../../secret.txt", "..", "../inside/secret.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(files->fullPathForFilename(name), "");
        EXPECT_EQ(files->getStringFromFile(name), "");
        // The quotes make the match exact: without them, "../secret.txt" would also match the line
        // for "a/../../secret.txt". The two failed calls share one line.
        EXPECT_EQ(vc_test::countLogLinesWith(std::string("\"") + name + "\""), 1u);
    }
    EXPECT_EQ(files->getStringFromFile("x.txt"), "x");
}

TEST_F(FilesTest, WholeFilesAreReadByteForByte) {
    // The length is passed because the text contains a zero byte, where a plain C string would end
    // after four of the eight bytes.
    const std::string bytes("\x89PNG\0\r\n\xff", 8);
    vc_test::writeFile(root / "blob.bin", bytes);
    EXPECT_EQ(files->getStringFromFile("blob.bin"), bytes);
    std::vector<std::uint8_t> data = files->getDataFromFile("blob.bin");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    vc_test::writeFile(root / "empty.txt", "");
    // An empty file and a missing one both read as "", so the path is what tells them apart.
    EXPECT_EQ(files->fullPathForFilename("empty.txt"), root / "empty.txt");
    EXPECT_EQ(files->getStringFromFile("empty.txt"), "");
    // Folders are not files.
    std::filesystem::create_directory(root / "folder");
    EXPECT_EQ(files->fullPathForFilename("folder"), "");
}

TEST_F(FilesTest, TheWritableFolderIsCreatedOnDemand) {
    files->setWritablePath(root / "save/slot");
    // The folder was given without a closing slash and comes back with one, so a file name can be
    // appended directly.
    EXPECT_EQ(files->getWritablePath(), root / "save/slot/");
    EXPECT_TRUE(std::filesystem::is_directory(root / "save/slot"));

    // The default lies under $XDG_DATA_HOME.
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied at once, because the setenv call below may invalidate the pointer that getenv
    // returned.
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
    // An empty path switches back to the default folder.
    files->setWritablePath("");
    EXPECT_EQ(files->getWritablePath(), root / "xdg/velvetcrest/");
    EXPECT_TRUE(std::filesystem::is_directory(root / "xdg/velvetcrest"));
    // The environment belongs to the whole process, so the old value is put back, or the variable
    // removed if there was none.
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST_F(FilesTest, AtomicWritesReplaceWholeAndLeaveNoTemporaryFile) {
    const std::string path = root / "photo.png";
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, "first", 5));
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, "second!", 7));
    EXPECT_EQ(vc_test::readFile(path), "second!");
    EXPECT_FALSE(vc_test::exists(path + ".tmp"));

    // Into a folder that does not exist: refused, logged, nothing left over.
    EXPECT_FALSE(FileUtils::writeFileAtomically(root / "no/such/x.png", "x", 1));
    EXPECT_EQ(vc_test::countLogLinesWith("no/such/x.png"), 1u);
    std::string why;
    // With a string to receive the reason, the failure is handed to the caller and not logged, so
    // the count below stays at 1.
    EXPECT_FALSE(FileUtils::writeFileAtomically(root / "no/such/x.png", "x", 1, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(vc_test::countLogLinesWith("no/such/x.png"), 1u);  // the caller took the reason
    // The failed writes elsewhere leave the earlier file as it was.
    EXPECT_EQ(vc_test::readFile(path), "second!");
}

}  // namespace
