// End-to-end: the headless player against a promotion server on 127.0.0.1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/local_http_server.h"
#include "pack_locator.h"

namespace {

using vc_test::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int play(const std::string& args) {
    std::string cmd = std::string(VC_PLAY_EXE) + " --quiet --no-photo --no-render " + args + " > /dev/null";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::string withoutEndLine(const std::string& trace) {
    std::size_t last = trace.rfind("\"event\":\"end\"");
    if (last == std::string::npos) return trace;
    return trace.substr(0, trace.rfind('\n', last) + 1);
}

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// The whole line of `trace` where `what` first stands; "" when nowhere.
std::string lineWith(const std::string& trace, const std::string& what) {
    const std::size_t at = trace.find(what);
    if (at == std::string::npos) return "";
    const std::size_t begin = trace.rfind('\n', at) == std::string::npos ? 0 : trace.rfind('\n', at) + 1;
    return trace.substr(begin, trace.find('\n', at) - begin);
}

// The sample promotion folder, as a static server serves it.
LocalHttpServer::Handler sampleFolder() {
    return [](const LocalHttpServer::Request& r) {
        if (r.path.find("..") != std::string::npos) return Reply{404, ""};
        std::ifstream in(std::string(VC_PROMOTION_SAMPLE_DIR) + r.path, std::ios::binary);
        if (!in) return Reply{404, "not here"};
        std::ostringstream body;
        body << in.rdbuf();
        return Reply{200, body.str()};
    };
}

TEST(PromotionPlay, ARecordedRunWithAPromotionServerReplaysToItsOwnTrace) {
    LocalHttpServer server(sampleFolder());
    vcplay::TemporaryFolder dir;
    const std::string rec = dir.path() + "/rec.json", t0 = dir.path() + "/t0.jsonl", t1 = dir.path() + "/t1.jsonl";
    const std::string promotion = " --promotion-server " + server.url("");
    ASSERT_EQ(play("--seconds 12 --record " + rec + " --trace " + t0 + promotion), 0);
    ASSERT_EQ(play("--replay " + rec + " --trace " + t1 + promotion), 0);
    const std::string recorded = readFile(t0);
    EXPECT_EQ(withoutEndLine(recorded), withoutEndLine(readFile(t1)));

    // Both documents came and the three pictures were downloaded and kept.
    for (const char* tag : {"exitLoader", "thumbLoader", "promotionLoader"})
        EXPECT_TRUE(has(recorded, "\"phase\":\"answer\",\"kind\":\"download\",\"tag\":\"" + std::string(tag))) << tag;
    EXPECT_TRUE(has(recorded, "\"key\":\"downloadExitImageComplete\",\"value\":true"));
    EXPECT_TRUE(has(recorded, "\"key\":\"downloadAdImageComplete\",\"value\":true"));
    EXPECT_TRUE(has(recorded, "\"key\":\"exitImagePath\",\"value\":\"<writable>/exitImage.png\""));
    EXPECT_FALSE(has(recorded, "\"error\":"));
    EXPECT_TRUE(has(recorded, "\"scene\":\"MainMenu\""));
}

TEST(PromotionPlay, ThePromotedAppsOfTheExitDialogOpenTheirStorePages) {
    // The main menu's promotion picture is closed with its cross, the back
    // key opens the exit dialog, and its first promoted app is tapped.
    LocalHttpServer server(sampleFolder());
    vcplay::TemporaryFolder dir;
    const std::string trace = dir.path() + "/t.jsonl";
    ASSERT_EQ(play("--replay " + std::string(VC_PLAY_FIXTURES) + "/promotion_menu.json --trace " + trace +
                   " --promotion-server " + server.url("")),
              0);
    const std::string t = readFile(trace);
    // The row of the dialog is random: either one's first app.
    EXPECT_TRUE(has(t, "\"event\":\"url\",\"url\":\"market://details?id=com.brightloom.PonyCare\"") ||
                has(t, "\"event\":\"url\",\"url\":\"market://details?id=com.brightloom.PetVet\""))
        << t;
    // The promotion picture was up before its cross closed it.
    EXPECT_TRUE(has(t, "\"key\":\"isAdShowing\",\"value\":true"));
}

TEST(PromotionPlay, AServerThatIsGoneChangesNeitherTheTimingNorTheWay) {
    std::string gone;
    {
        LocalHttpServer server(sampleFolder());
        gone = server.url("");
    }
    vcplay::TemporaryFolder dir;
    const std::string with = dir.path() + "/with.jsonl", without = dir.path() + "/without.jsonl";
    ASSERT_EQ(play("--seconds 8 --until-scene MainMenu --trace " + with + " --promotion-server " + gone), 0);
    ASSERT_EQ(play("--seconds 8 --until-scene MainMenu --trace " + without), 0);
    const std::string failed = readFile(with);
    EXPECT_TRUE(has(failed, "\"phase\":\"answer\",\"kind\":\"get\""));
    EXPECT_TRUE(has(failed, "\"error\":"));
    EXPECT_FALSE(has(failed, "\"key\":\"rulesMetaResponce\",\"value\":\"adSwitch"));
    // The failure is a warning in the trace, as on standard error.
    EXPECT_TRUE(has(failed, "\"line\":\"promotion: the exit document did not come (status 0)\",\"level\":\"warning\"}"))
        << failed;
    // The main menu comes in at the same frame.
    const std::string menu = "\"scene_entered\",\"scene\":\"MainMenu\"";
    EXPECT_FALSE(lineWith(failed, menu).empty());
    EXPECT_EQ(lineWith(failed, menu), lineWith(readFile(without), menu));
}

}  // namespace
