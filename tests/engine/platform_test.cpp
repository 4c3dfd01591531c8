// The log (formatting, tags, sinks, memory) and the URL opener.
#include <gtest/gtest.h>

#include "stage/platform/log.h"
#include "stage/platform/url_opener.h"

using stage::Log;
using stage::UrlOpener;

namespace {

// Sends lines and addresses through the log and the URL opener and compares what was kept with
// what the callbacks got. Both keep their state in static functions, so kept lines, sinks, the
// quiet flag, the platform level and the hook outlive a test. Tests therefore clear what they are
// about to count and put back what they changed. Callbacks that refer to local variables have to
// be removed before the test returns.
TEST(LogTest, LinesAreFormattedKeptAndHandedToSinks) {
    Log::setQuiet(true);
    Log::clear();
    std::vector<std::pair<std::string, std::string>> seen;
    int id = Log::addSink([&](const stage::LogLine& line) { seen.emplace_back(line.tag, line.text); });
    stage::log("next level = %d", 4);
    stage::logTagged("main", "%s %.1f", "start", 0.5);
    // Long enough to show that formatting does not cut a line to a small fixed buffer.
    std::string longLine(1000, 'x');
    stage::log("%s!", longLine.c_str());
    Log::removeSink(id);
    stage::log("after removal");

    ASSERT_EQ(seen.size(), 3u);
    // A plain log call has an empty tag. The tag reaches sinks separately and is not part of the
    // kept text, as "start 0.5" shows below.
    EXPECT_EQ(seen[0], std::make_pair(std::string(), std::string("next level = 4")));
    EXPECT_EQ(seen[1], std::make_pair(std::string("main"), std::string("start 0.5")));
    EXPECT_EQ(seen[2].second, longLine + "!");
    std::vector<std::string> expected{"next level = 4", "start 0.5", longLine + "!", "after removal"};
    EXPECT_EQ(Log::lines(), expected);
    EXPECT_TRUE(Log::contains("level = 4"));
    EXPECT_FALSE(Log::contains("level = 5"));
    Log::clear();
    EXPECT_TRUE(Log::lines().empty());
    Log::setQuiet(false);
}

TEST(LogTest, ASinkMayLogAndRemoveItself) {
    Log::setQuiet(true);
    Log::clear();
    int id = 0;
    int calls = 0;
    // The id is captured by reference because addSink returns it only after the lambda is made.
    // Removal comes before the nested log call, so the echo does not come back to this sink. "one"
    // thus gives "one" and "echo one", while "two" finds no sink left.
    id = Log::addSink([&](const stage::LogLine& line) {
        ++calls;
        Log::removeSink(id);
        stage::log("echo %s", line.text.c_str());
    });
    stage::log("one");
    stage::log("two");
    EXPECT_EQ(calls, 1);
    std::vector<std::string> expected{"one", "echo one", "two"};
    EXPECT_EQ(Log::lines(), expected);
    Log::setQuiet(false);
}

TEST(LogTest, ThePlatformSinkGetsItsLevelAndWhatIsMoreSevere) {
    using stage::LogLevel;
    std::vector<std::pair<LogLevel, std::string>> platform, all;
    Log::setPlatformSink([&](const stage::LogLine& line) { platform.emplace_back(line.level, line.text); });
    const int id = Log::addSink([&](const stage::LogLine& line) { all.emplace_back(line.level, line.text); });
    // Each row lists what gets through at a platform level. The tagged line "t" has no level of
    // its own and passes along with Info.
    struct Case {
        LogLevel platformLevel;
        std::vector<std::string> reaching;
    } cases[] = {
        {LogLevel::Error, {"e"}},
        {LogLevel::Warning, {"e", "w"}},
        {LogLevel::Info, {"e", "w", "i", "t"}},
        {LogLevel::Debug, {"e", "w", "i", "t", "d"}},
    };
    for (const Case& c : cases) {
        platform.clear();
        all.clear();
        Log::setPlatformLevel(c.platformLevel);
        stage::logError("e");
        stage::logWarning("w");
        stage::log("i");
        stage::logTagged("tag", "t");
        stage::logDebug("d");
        std::vector<std::string> reached;
        for (const auto& [level, text] : platform) reached.push_back(text);
        EXPECT_EQ(reached, c.reaching) << stage::logLevelName(c.platformLevel);
        // Sinks and the kept lines get every line, whatever the platform's level.
        ASSERT_EQ(all.size(), 5u);
        EXPECT_EQ(all[0].first, LogLevel::Error);
        EXPECT_EQ(all[1].first, LogLevel::Warning);
        EXPECT_EQ(all[2].first, LogLevel::Info);
        EXPECT_EQ(all[4].first, LogLevel::Debug);
    }
    // Quiet keeps even errors from the platform, not from the sinks.
    platform.clear();
    // The level is still Debug from the last row, so only the quiet flag can be what holds the
    // error back.
    Log::setQuiet(true);
    stage::logError("e");
    Log::setQuiet(false);
    EXPECT_TRUE(platform.empty());
    EXPECT_EQ(all.back().second, "e");

    // Both callbacks write to local vectors, so they must be gone before the test returns.
    Log::removeSink(id);
    Log::setPlatformSink(nullptr);
    Log::setPlatformLevel(LogLevel::Info);
}

TEST(LogTest, StandardErrorSaysTheLevelOfAllButTheGamesOwnLines) {
    // At the usual Info level the debug line would not be printed.
    Log::setPlatformLevel(stage::LogLevel::Debug);
    ::testing::internal::CaptureStderr();
    stage::log("next level = %d", 2);
    stage::logTagged("main", "start");
    stage::logWarning("file \"%s\" not found", "a.png");
    stage::logAt(stage::LogLevel::Error, "settings", "writing failed");
    stage::logDebug("detail");
    const std::string err = ::testing::internal::GetCapturedStderr();
    Log::setPlatformLevel(stage::LogLevel::Info);
    // The level comes first, then the tag, then the text, and a part that is absent takes its
    // colon with it. Info lines carry no level.
    EXPECT_EQ(err,
              "next level = 2\nmain: start\nwarning: file \"a.png\" not found\nerror: settings: writing failed\n"
              "debug: detail\n");
}

TEST(UrlOpenerTest, RecordsEveryAddressAndAsksTheHook) {
    UrlOpener::clear();
    // Without a hook, opening counts as a success; with one, the hook's answer is returned. The
    // address is recorded either way, even when the hook refuses.
    EXPECT_TRUE(UrlOpener::open("market://search?q=pub:Brightloom"));
    std::vector<std::string> asked;
    UrlOpener::setHook([&](const std::string& url) {
        asked.push_back(url);
        return false;
    });
    EXPECT_FALSE(UrlOpener::open("market://details?id=x"));
    UrlOpener::setHook(nullptr);
    std::vector<std::string> expected{"market://search?q=pub:Brightloom", "market://details?id=x"};
    EXPECT_EQ(UrlOpener::opened(), expected);
    EXPECT_EQ(asked, std::vector<std::string>{"market://details?id=x"});
    UrlOpener::clear();
    EXPECT_TRUE(UrlOpener::opened().empty());
}

}  // namespace
