// The log (formatting, tags, sinks, memory) and the URL opener.
#include <gtest/gtest.h>

#include "stage/platform/log.h"
#include "stage/platform/url_opener.h"

using stage::Log;
using stage::UrlOpener;

namespace {

TEST(LogTest, LinesAreFormattedKeptAndHandedToSinks) {
    Log::setQuiet(true);
    Log::clear();
    std::vector<std::pair<std::string, std::string>> seen;
    int id = Log::addSink([&](const std::string& tag, const std::string& line) { seen.emplace_back(tag, line); });
    stage::log("next level = %d", 4);
    stage::logTagged("main", "%s %.1f", "start", 0.5);
    std::string longLine(1000, 'x');
    stage::log("%s!", longLine.c_str());
    Log::removeSink(id);
    stage::log("after removal");

    ASSERT_EQ(seen.size(), 3u);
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
    id = Log::addSink([&](const std::string&, const std::string& line) {
        ++calls;
        Log::removeSink(id);
        stage::log("echo %s", line.c_str());
    });
    stage::log("one");
    stage::log("two");
    EXPECT_EQ(calls, 1);
    std::vector<std::string> expected{"one", "echo one", "two"};
    EXPECT_EQ(Log::lines(), expected);
    Log::setQuiet(false);
}

TEST(UrlOpenerTest, RecordsEveryAddressAndAsksTheHook) {
    UrlOpener::clear();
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
