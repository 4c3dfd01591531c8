// The settings store: persistence, atomic replacement, damaged files, types.
#include <gtest/gtest.h>
#include <jansson.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "engine/log_lines.h"
#include "engine/temp_folder.h"
#include "stage/io/file_utils.h"
#include "stage/platform/log.h"
#include "stage/storage/settings.h"

using stage::Log;
using stage::Settings;

namespace {

// Gives each test its own folder and a newly loaded store. The store is a process-wide singleton
// that writes into the folder FileUtils names, so both are set up before a test and put back after
// it.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setQuiet(true);
        // Destroying a store saves what it still holds, so a leftover one has to go before the
        // writable path points at this test's folder.
        Settings::destroyInstance();
        stage::FileUtils::getInstance()->setWritablePath(dir.path());
        // The tests count log lines exactly, so lines from earlier work must not remain.
        Log::clear();
    }
    void TearDown() override {
        // The store goes first, while its folder still exists and is still the writable path; the
        // folder itself is removed later, with the fixture object.
        Settings::destroyInstance();
        stage::FileUtils::getInstance()->setWritablePath("");
        Log::setQuiet(false);
    }
    // What an app restart does to the store.
    static Settings* restart() {
        // The destroy saves pending changes and the next getInstance loads from the file. Pointers
        // to the old store are dead after this, so callers continue with the returned one.
        Settings::destroyInstance();
        return Settings::getInstance();
    }
    // Built by the test from its own folder, so comparing it with filePath() checks where the
    // store really writes.
    std::string file() const { return dir / "settings.json"; }

    vc_test::TempFolder dir;
};

TEST_F(SettingsTest, ValuesSurviveARestartWithTheirTypes) {
    Settings* s = Settings::getInstance();
    EXPECT_EQ(s->filePath(), file());
    s->setBoolForKey("touchState", true);
    s->setIntegerForKey("cLevel", -7);
    // The quotes and the newline must be escaped in JSON, and the value must come back with them
    // unescaped.
    s->setStringForKey("rulesMetaResponce", "a|b=c,\"quoted\"\n");
    s->setStringForKey("empty", "");
    ASSERT_TRUE(s->flush());
    EXPECT_FALSE(s->isDirty());

    s = restart();
    EXPECT_TRUE(s->getBoolForKey("touchState", false));
    EXPECT_EQ(s->getIntegerForKey("cLevel", 0), -7);
    EXPECT_EQ(s->getStringForKey("rulesMetaResponce", "NULL"), "a|b=c,\"quoted\"\n");
    // A stored empty string is a value, not a missing key: the default "x" would show if the two
    // were confused.
    EXPECT_EQ(s->getStringForKey("empty", "x"), "");
    EXPECT_EQ(s->getIntegerForKey("never", 42), 42);
}

TEST_F(SettingsTest, DestroyingTheStoreSavesUnflushedChanges) {
    // There is no flush here, so the 3 can reach the second store only through the save made on
    // destruction.
    Settings::getInstance()->setIntegerForKey("cLevel", 3);
    EXPECT_EQ(restart()->getIntegerForKey("cLevel", 0), 3);
}

TEST_F(SettingsTest, AReadOfAnotherTypeGivesTheDefault) {
    Settings* s = Settings::getInstance();
    s->setBoolForKey("b", true);
    s->setIntegerForKey("i", 1);
    s->setStringForKey("s", "1");
    for (int round = 0; round < 2; ++round) {  // in memory, then from the file
        SCOPED_TRACE(round);
        // The defaults tell a refusal from a conversion: true read as a number would give 1, not
        // 9.
        EXPECT_EQ(s->getIntegerForKey("b", 9), 9);
        EXPECT_EQ(s->getStringForKey("b", "d"), "d");
        EXPECT_FALSE(s->getBoolForKey("i", false));
        EXPECT_EQ(s->getStringForKey("i", "d"), "d");
        EXPECT_TRUE(s->getBoolForKey("s", true));
        EXPECT_EQ(s->getIntegerForKey("s", 9), 9);
        // After the first round the same reads run on values loaded from the file, so the types
        // must have survived in the JSON and not just in memory.
        s = restart();
    }
    // A write of another type replaces the value and its type.
    s->setStringForKey("b", "now a string");
    EXPECT_EQ(restart()->getStringForKey("b"), "now a string");
    EXPECT_FALSE(Settings::getInstance()->getBoolForKey("b", false));
}

TEST_F(SettingsTest, StringsKeepEveryByte) {
    static const char raw[] = "not \xff\xfe utf-8 \0 with a nul";
    // The explicit length keeps the nul in the middle of the text; minus one drops only the
    // terminator the compiler adds.
    const std::string bytes(raw, sizeof raw - 1);
    const std::string utf8 = "pr\xc3\xadncesa \xe2\x99\x9b";
    Settings::getInstance()->setStringForKey("bytes", bytes);
    Settings::getInstance()->setStringForKey("utf8", utf8);
    Settings* s = restart();
    // The bytes ff and fe cannot occur in UTF-8, which JSON text requires, so the store has to
    // encode such a string in some way and undo that on loading.
    EXPECT_EQ(s->getStringForKey("bytes"), bytes);
    EXPECT_EQ(s->getStringForKey("utf8"), utf8);
    EXPECT_EQ(Log::lines().size(), 0u);
}

TEST_F(SettingsTest, OnlyChangesMakeTheStoreDirtyButTheObserverSeesEveryWrite) {
    Settings* s = Settings::getInstance();
    std::vector<std::pair<std::string, Settings::Value>> seen;
    s->setWriteObserver([&](const std::string& k, const Settings::Value& v) { seen.emplace_back(k, v); });
    s->setIntegerForKey("cLevel", 2);
    EXPECT_TRUE(s->isDirty());
    ASSERT_TRUE(s->flush());
    // Writing the value already held leaves the store clean, yet the observer is still called,
    // which is why three calls are expected below for two changes.
    s->setIntegerForKey("cLevel", 2);
    EXPECT_FALSE(s->isDirty());
    s->setBoolForKey("cLevel", true);  // same key, other type: a change
    EXPECT_TRUE(s->isDirty());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].first, "cLevel");
    // This is the repeated write of 2. The next entry is true under the same key, and a Value
    // compares by type as well as content.
    EXPECT_EQ(seen[1].second, Settings::Value(2));
    EXPECT_EQ(seen[2].second, Settings::Value(true));
}

TEST_F(SettingsTest, TheFileIsReplacedWholeAndNoTemporaryFileIsLeft) {
    Settings* s = Settings::getInstance();
    for (int i = 0; i < 3; ++i) {
        s->setIntegerForKey("n", i);
        ASSERT_TRUE(s->flush());
        EXPECT_FALSE(vc_test::exists(file() + ".tmp"));
        json_error_t err;
        // Jansson reads the file directly here, so the check does not depend on the store's own
        // loading code.
        json_t* root = json_load_file(file().c_str(), 0, &err);
        ASSERT_NE(root, nullptr) << err.text;
        EXPECT_EQ(json_integer_value(json_object_get(root, "n")), i);
        // Only the root is released: json_object_get lends its result without a new reference.
        json_decref(root);
    }
    // A default-constructed directory iterator marks the end, so this counts the folder's entries.
    // One means settings.json alone, with neither a .tmp nor a .bad beside it.
    auto names = std::distance(std::filesystem::directory_iterator(dir.path()), {});
    EXPECT_EQ(names, 1);
}

TEST_F(SettingsTest, APartialTemporaryFileFromACrashChangesNothing) {
    Settings::getInstance()->setIntegerForKey("cLevel", 5);
    // The destroy puts 5 into the real file, so the 9 in the temporary file written next is a
    // value that must not be picked up.
    Settings::destroyInstance();
    // A write cut short before its rename.
    vc_test::writeFile(file() + ".tmp", "{\"cLevel\": 9, \"touchSt");

    Settings* s = Settings::getInstance();
    EXPECT_EQ(s->getIntegerForKey("cLevel", 0), 5);
    EXPECT_EQ(Log::lines().size(), 0u);
    // The leftover temporary file must not hinder the next save either: the flush succeeds and
    // leaves none behind.
    s->setIntegerForKey("cLevel", 6);
    ASSERT_TRUE(s->flush());
    EXPECT_FALSE(vc_test::exists(file() + ".tmp"));
    EXPECT_EQ(restart()->getIntegerForKey("cLevel", 0), 6);
}

TEST_F(SettingsTest, ADamagedFileGivesDefaultsOneLogLineAndIsKeptAside) {
    // The last case passes its length, eight signature bytes and two nuls, because a plain literal
    // would end at the first nul.
    const std::string cases[] = {
        "",                                        // empty
        "{\"cLevel\": 3, \"touchSt",               // cut short
        "[1, 2, 3]",                               // not an object
        "cLevel=3",                                // not JSON
        std::string("\x89PNG\r\n\x1a\n\0\0", 10),  // not text
    };
    for (const std::string& damaged : cases) {
        SCOPED_TRACE(damaged);
        // The old store must be gone before the damaged file is written, or its save on
        // destruction could replace that file.
        Settings::destroyInstance();
        vc_test::writeFile(file(), damaged);
        Log::clear();

        Settings* s = Settings::getInstance();
        EXPECT_EQ(s->getIntegerForKey("cLevel", -1), -1);
        EXPECT_EQ(vc_test::countLogLinesWith("settings.json"), 1u);
        // Together with the line above, this says that the one line logged is the one naming the
        // file.
        EXPECT_EQ(Log::lines().size(), 1u);
        EXPECT_EQ(vc_test::readFile(file()), damaged);  // untouched until the next write

        s->setIntegerForKey("cLevel", 4);
        ASSERT_TRUE(s->flush());
        // The first write moves the damaged bytes to .bad before the new file takes their place,
        // so nothing the user had is lost.
        EXPECT_EQ(vc_test::readFile(file() + ".bad"), damaged);
        EXPECT_EQ(restart()->getIntegerForKey("cLevel", -1), 4);
        // Still the line from loading: neither the write, the move aside nor the clean reload adds
        // another.
        EXPECT_EQ(Log::lines().size(), 1u);
    }
}

TEST_F(SettingsTest, EntriesOfUnknownTypesAreSkippedAndTheFileIsKeptAside) {
    // The value of "big" fits jansson's 64-bit integers but not a 32-bit int, whose largest value
    // is 2147483647, so the parse succeeds and the store itself has to reject the entry.
    const std::string text = R"({"cLevel": 3, "scale": 2.5, "none": null, "list": [1], "big": 99999999999})";
    vc_test::writeFile(file(), text);
    Settings* s = Settings::getInstance();
    EXPECT_EQ(s->getIntegerForKey("cLevel", 0), 3);
    EXPECT_EQ(s->getIntegerForKey("big", -1), -1);
    EXPECT_EQ(s->getIntegerForKey("scale", -1), -1);
    EXPECT_EQ(vc_test::countLogLinesWith("settings.json"), 1u);
    s->setBoolForKey("touchState", true);
    ASSERT_TRUE(s->flush());
    // The skipped entries are missing from the rewritten file, so the .bad copy is where they
    // survive.
    EXPECT_EQ(vc_test::readFile(file() + ".bad"), text);
    EXPECT_EQ(restart()->getIntegerForKey("cLevel", 0), 3);
}

// A number beyond what jansson can hold fails its whole parse; the store
// must still keep every other entry.
TEST_F(SettingsTest, NumbersOutOfRangeAreSkippedAndTheOtherEntriesKept) {
    // Thirty digits exceed a 64-bit integer and 1e400 exceeds a double, which ends near 1.8e308.
    // The third case hides such numbers in a list ahead of the good keys, with a minus sign and
    // with the E+ spelling.
    const std::string cases[] = {
        R"({"cLevel": 3, "big": 123456789012345678901234567890, "touchState": true})",
        R"({"cLevel": 3, "huge": 1e400, "touchState": true})",
        "{\"list\": [-1e999, 2, 1E+400],\n \"cLevel\": 3,\n \"touchState\": true}",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        Settings::destroyInstance();
        vc_test::writeFile(file(), text);
        Log::clear();
        Settings* s = Settings::getInstance();
        EXPECT_EQ(s->getIntegerForKey("cLevel", 0), 3);
        EXPECT_TRUE(s->getBoolForKey("touchState", false));
        ASSERT_EQ(vc_test::countLogLinesWith("settings.json"), 1u);
        EXPECT_NE(vc_test::logLinesWith("settings.json")[0].find("ignoring them"), std::string::npos);
        s->setIntegerForKey("cap", 1);
        ASSERT_TRUE(s->flush());
        EXPECT_EQ(vc_test::readFile(file() + ".bad"), text);
        EXPECT_EQ(restart()->getIntegerForKey("cLevel", 0), 3);
    }
}

// Whatever is in the file's place that cannot be read gives defaults and one
// line, never an exception; the next write moves it aside and succeeds.
TEST_F(SettingsTest, AnUnreadableFileGivesDefaultsAndIsMovedAsideOnTheNextWrite) {
    // Each make puts its obstacle at the path it is given. The pipe has no writer, so a plain
    // blocking open for reading would hang; the symlink target opens but fails when read from its
    // start.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"a folder over an older copy",
         [](const std::string& p) {
             std::filesystem::create_directory(p);
             vc_test::writeFile(p + ".bad", "older");
         }},
        {"a file that fails to read",
         [](const std::string& p) { std::filesystem::create_symlink("/proc/self/mem", p); }},
        {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings::destroyInstance();
        // remove_all is needed because the previous case may have left a folder, under either
        // name.
        std::filesystem::remove_all(file());
        std::filesystem::remove_all(file() + ".bad");
        c.make(file());
        Log::clear();

        Settings* s = Settings::getInstance();
        EXPECT_EQ(s->getIntegerForKey("cLevel", -1), -1);
        ASSERT_EQ(vc_test::countLogLinesWith("settings.json"), 1u);
        EXPECT_NE(vc_test::logLinesWith("settings.json")[0].find("cannot be read"), std::string::npos);

        s->setIntegerForKey("cLevel", 5);
        ASSERT_TRUE(s->flush());
        EXPECT_EQ(restart()->getIntegerForKey("cLevel", -1), 5);
        // The log was not cleared since loading, so the successful write and the restart added no
        // line about the file.
        EXPECT_EQ(vc_test::countLogLinesWith("settings.json"), 1u);
    }
}

// The frames' writes go to a worker; a later write on the spot must not be
// overtaken by an older one still on its way.
TEST_F(SettingsTest, BackgroundWritesLandInOrderBeforeAWriteOnTheSpot) {
    Settings* s = Settings::getInstance();
    for (int level = 1; level <= 20; ++level) {
        s->setIntegerForKey("cLevel", level);
        s->flushInBackground();
        // Handing the values to the worker already counts as clean; the store does not wait for
        // the disk.
        EXPECT_FALSE(s->isDirty());
    }
    s->setBoolForKey("touchState", true);
    ASSERT_TRUE(s->flush());
    const std::string text = vc_test::readFile(file());
    // Level 20 was the last one queued. An older background write landing after the flush would
    // show a smaller level or lack touchState.
    EXPECT_NE(text.find("\"cLevel\": 20"), std::string::npos) << text;
    EXPECT_NE(text.find("\"touchState\": true"), std::string::npos) << text;
    // Nothing left to write: a background flush does not touch the file again.
    s->flushInBackground();
    EXPECT_EQ(vc_test::readFile(file()), text);
}

TEST_F(SettingsTest, AFailedBackgroundWriteIsLoggedOnceAndWrittenAgain) {
    Settings* s = Settings::getInstance();
    // The folder appears after the store has loaded, so it is not moved aside as an unreadable
    // file found at the start would be, and the writes fail instead.
    std::filesystem::create_directory(file());
    s->setIntegerForKey("cLevel", 1);
    s->flushInBackground();
    EXPECT_FALSE(s->flush());  // waits for the worker, takes in its failure, fails again itself
    s->flushInBackground();
    EXPECT_FALSE(s->flush());
    // A failed background write makes the store dirty again; otherwise the change would never be
    // retried.
    EXPECT_TRUE(s->isDirty());
    // Repeated failures share one line, so a store that is flushed often does not flood the log.
    EXPECT_EQ(vc_test::countLogLinesWith("settings.json"), 1u);

    std::filesystem::remove(file());
    s->flushInBackground();
    // True whether the worker or this call did the writing; the restart below proves that the
    // value is on disk.
    EXPECT_TRUE(s->flush());
    EXPECT_EQ(restart()->getIntegerForKey("cLevel", 0), 1);
}

TEST_F(SettingsTest, AFailedWriteKeepsTheChangesAndLogsOnce) {
    Settings* s = Settings::getInstance();
    // A folder in the file's place makes every rename fail (even for root).
    std::filesystem::create_directory(file());
    s->setIntegerForKey("cLevel", 1);
    EXPECT_FALSE(s->flush());
    EXPECT_FALSE(s->flush());
    EXPECT_TRUE(s->isDirty());
    EXPECT_EQ(vc_test::countLogLinesWith("settings.json"), 1u);
    // A failed rename must also clean up the temporary file it was going to move.
    EXPECT_FALSE(vc_test::exists(file() + ".tmp"));

    std::filesystem::remove(file());
    EXPECT_TRUE(s->flush());
    EXPECT_EQ(restart()->getIntegerForKey("cLevel", 0), 1);
}

}  // namespace
