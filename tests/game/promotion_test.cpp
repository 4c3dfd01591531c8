// The promotion downloader against a real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "engine/local_http_server.h"
#include "engine/png_bytes.h"
#include "engine/temp_folder.h"
#include "game/support/flow_support.h"
#include "host/Promotion.h"
#include "host/PromotionServer.h"
#include "scenes/flow/Splash.h"
#include "stage/net/http_client.h"
#include "stage/platform/log.h"
#include "stage/testing/world.h"

namespace {

using vc_test::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

// The paths below are built from this string when the program starts, so it must stay above them.
const std::string kFolder = "/brightloom_extra/universal/";
const std::string kExitDoc = kFolder + "back_exit.xml";
const std::string kStartDoc = kFolder + "start_universal_portrait.txt";
const std::string kExitText = "<ids>com.a.one,com.a.two,com.a.three,com.a.four</ids><img>exit_icons.png</img>";
// The thumbnail is named relative to the document and the picture by an absolute path; both must
// end up in the same folder on the server.
const std::string kStartText =
    "one=off|two=on|useCase=3|load=4|show=1|apps=com.n.one,com.n.two,com.n.three,com.n.four|"
    "thumb=new_apps.png|promoted=com.p.one|picture=/brightloom_extra/universal/promotion.png";

class PromotionTest : public ::testing::Test {
protected:
    // The handler answers from the page table, so a test decides each reply by path. The server's
    // address is set before a test first asks for the promotion object.
    PromotionTest() : server([this](const LocalHttpServer::Request& r) { return route(r); }) {
        stage::Log::setQuiet(true);
        setPromotionServer(server.url(""));
        resetAsTheSplashDoes();
    }
    // The promotion and the HTTP client go first, while the world and the server, which are
    // members, still exist.
    ~PromotionTest() override {
        Promotion::destroyInstance();
        stage::HttpClient::destroyInstance();
        setPromotionServer("");
        stage::Log::setQuiet(false);
    }

    // Replaces an earlier reply for the same path, which lets a test first set up the whole
    // promotion and then break one part, even between two calls.
    void serve(const std::string& path, Reply reply) {
        std::lock_guard lock(mutex);
        pages[path] = std::move(reply);
    }
    void serveThePromotion() {
        serve(kExitDoc, {200, kExitText});
        serve(kStartDoc, {200, kStartText});
        serve(kFolder + "exit_icons.png", {200, exitIcons});
        serve(kFolder + "new_apps.png", {200, newApps});
        serve(kFolder + "promotion.png", {200, picture});
    }
    Reply route(const LocalHttpServer::Request& r) {
        std::lock_guard lock(mutex);
        auto it = pages.find(r.path);
        // An unlisted path is answered with 404, so a document a test leaves out counts as a
        // failed download. The reply is copied while the lock is held.
        return it == pages.end() ? Reply{404, "not here"} : it->second;
    }
    std::vector<std::string> pathsAsked() const {
        std::vector<std::string> paths;
        for (const auto& r : server.requests()) paths.push_back(r.path);
        return paths;
    }

    // The text "NULL" is the stored marker for no document or image, not a missing key. Settings
    // are found by exact spelling, so the keys must match the game's, laodingImages included.
    void resetAsTheSplashDoes() {
        stage::Settings& s = world.settings();
        for (const char* key :
             {"rulesMetaResponce", "rulesExitMetaResponce", "exitImagePath", "adImagePath", "newImagePath"})
            s.setStringForKey(key, "NULL");
        s.setBoolForKey("laodingImages", true);
        for (const char* key : {"downloadAdImageComplete", "downloadExitImageComplete", "downloadThumbImageComplete"})
            s.setBoolForKey(key, false);
    }
    // A new launch: a new object, the splash's resets.
    void relaunch() {
        Promotion::destroyInstance();
        resetAsTheSplashDoes();
    }

    // Runs the world frame by frame until the condition holds. Replies come over a real socket, so
    // each frame also sleeps 5 ms of real time; 1200 frames give at least 6 s, longer than the 4 s
    // time-out. The condition is asked once more at the end, so success on the last frame counts.
    bool stepUntil(const std::function<bool()>& done, int frames = 1200) {
        for (int i = 0; i < frames && !done(); ++i) {
            world.step();
            ::usleep(5000);
        }
        return done();
    }
    // Gives late or unwanted work about 150 ms to show itself before a test claims that nothing
    // more happened.
    void idle(int frames = 30) {
        for (int i = 0; i < frames; ++i) {
            world.step();
            ::usleep(5000);
        }
    }
    // The count belongs to the current promotion object and includes images that failed, so it
    // tells when attempts are over, not that they succeeded.
    bool notified(int count) {
        return stepUntil([&] { return Promotion::instance()->notificationCount() >= count; });
    }

    // The default "?" keeps a key that was never written apart from one holding "NULL".
    std::string stored(const char* key) const { return world.settings().getStringForKey(key, "?"); }
    bool flag(const char* key) const { return world.settings().getBoolForKey(key, false); }
    std::string writable(const char* name) const { return world.writablePath() + name; }
    // Nothing the downloads left behind but the named files.
    std::vector<std::string> filesInWritable() const {
        // Temporary files are listed as well, so a download broken off halfway shows up as a
        // leftover.
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(world.writablePath()))
            if (e.path().extension() == ".png" || e.path().extension() == ".tmp")
                names.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting makes the list comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The first member, so it is destroyed last, after the server.
    stage::testing::World world;
    // The three images differ in size and so in bytes, which exposes a download saved under the
    // wrong name.
    const std::string exitIcons = vc_test::pngBytes(400, 400);
    const std::string newApps = vc_test::pngBytes(240, 240);
    const std::string picture = vc_test::pngBytes(640, 960);
    // Guards the page table, which tests write and the server's handler reads.
    std::mutex mutex;
    std::map<std::string, Reply> pages;
    // Declared last, so it is built after the mutex and table its handler uses and destroyed
    // before them.
    LocalHttpServer server;
};

TEST_F(PromotionTest, AServedPromotionIsStoredAndItsImagesDownloaded) {
    serveThePromotion();
    Promotion::instance()->callForLinks();
    // One notification for each image: exit, thumbnail and picture.
    ASSERT_TRUE(notified(3));
    idle();

    // The documents are stored word for word, while the image settings change from the marker to
    // the path of the saved file.
    EXPECT_EQ(stored("rulesExitMetaResponce"), kExitText);
    EXPECT_EQ(stored("rulesMetaResponce"), kStartText);
    EXPECT_EQ(world.settings().getIntegerForKey("useCase"), 3);
    EXPECT_EQ(world.settings().getIntegerForKey("load"), 4);
    EXPECT_EQ(world.settings().getIntegerForKey("show"), 1);
    EXPECT_EQ(stored("exitImagePath"), writable("exitImage.png"));
    EXPECT_EQ(stored("adImagePath"), writable("adImage.png"));
    EXPECT_EQ(stored("newImagePath"), writable("newImage.png"));
    EXPECT_TRUE(flag("downloadExitImageComplete"));
    EXPECT_TRUE(flag("downloadAdImageComplete"));
    EXPECT_TRUE(flag("downloadThumbImageComplete"));
    EXPECT_TRUE(flag("laodingImages"));
    EXPECT_EQ(vc_test::readFile(writable("exitImage.png")), exitIcons);
    EXPECT_EQ(vc_test::readFile(writable("newImage.png")), newApps);
    EXPECT_EQ(vc_test::readFile(writable("adImage.png")), picture);
    EXPECT_EQ(filesInWritable(), (std::vector<std::string>{"adImage.png", "exitImage.png", "newImage.png"}));
    EXPECT_EQ(Promotion::instance()->exitDocument().appIds[3], "com.a.four");
    EXPECT_EQ(Promotion::instance()->startDocument().promotedAppId, "com.p.one");

    // All is here: calling again asks for nothing more.
    const std::size_t before = server.requests().size();
    Promotion::instance()->callForLinks();
    idle();
    EXPECT_EQ(server.requests().size(), before);
}

TEST_F(PromotionTest, DocumentsThatFailLeaveTheDefaults) {
    struct Case {
        const char* name;
        Reply reply;
    } cases[] = {
        {"404", {404, "not here"}},
        {"500", {500, "broken"}},
        {"accepts and never answers (the 4 s time-out)", {200, "", Reply::Mode::Stall}},
        {"closes mid-body", {200, kExitText, Reply::Mode::CutShort}},
        {"a huge body", {200, std::string(8192, 'x'), Reply::Mode::Endless}},
        {"a redirect loop", {302, "", Reply::Mode::Whole, {"Location: " + kExitDoc}}},
        {"not text", {200, std::string("<ids>\0\0\0", 8)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        relaunch();
        // A value no document here contains, so finding it again proves that a failed document did
        // not touch it.
        world.settings().setIntegerForKey("useCase", 2);
        serve(kExitDoc, c.reply);
        Reply start = c.reply;
        // The start document must redirect to itself; with the copied header it would lead to the
        // exit document instead.
        if (start.mode == Reply::Mode::Whole && start.status == 302) start.headers = {"Location: " + kStartDoc};
        serve(kStartDoc, start);
        Promotion::instance()->callForLinks();
        // This flag starts as true and turns false when the documents fail. It is the signal to
        // wait for, since without images no notification ever comes.
        ASSERT_TRUE(stepUntil([&] { return !flag("laodingImages"); }));
        idle();
        EXPECT_EQ(stored("rulesExitMetaResponce"), "NULL");
        EXPECT_EQ(stored("rulesMetaResponce"), "NULL");
        EXPECT_EQ(world.settings().getIntegerForKey("useCase"), 2);
        EXPECT_FALSE(flag("downloadExitImageComplete"));
        EXPECT_EQ(Promotion::instance()->notificationCount(), 0);  // no image was asked for
        EXPECT_TRUE(world.logged("promotion: the exit document"));
        EXPECT_TRUE(filesInWritable().empty());
    }
}

TEST_F(PromotionTest, HostileImagesAreNeitherKeptNorCountedComplete) {
    // A real 400 × 400 image, reused below with a header claiming 40000 × 40000 and in a reply cut
    // off midway.
    const std::string good = vc_test::pngBytes(400, 400);
    struct Case {
        const char* name;
        Reply reply;
    } cases[] = {
        {"404", {404, "not here"}},
        {"not a PNG under a .png name", {200, "<html>a page</html>"}},
        {"a decompression bomb", {200, vc_test::withClaimedSize(good, 40000, 40000)}},
        {"wider than a picture may be", {200, vc_test::pngBytes(2049, 4)}},
        {"a huge body", {200, std::string(1 << 16, 'x'), Reply::Mode::Endless}},
        {"closes mid-body", {200, good, Reply::Mode::CutShort}},
        {"a redirect loop", {302, "", Reply::Mode::Whole, {"Location: /loop"}}},
    };
    // The looping reply points here, so this path has to redirect to itself for the loop to close.
    serve("/loop", {302, "", Reply::Mode::Whole, {"Location: /loop"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        relaunch();
        // Only the exit document is served. The start document gets a 404 and names no images, so
        // the single notification must be the exit image's.
        serve(kExitDoc, {200, kExitText});
        serve(kFolder + "exit_icons.png", c.reply);
        Promotion::instance()->callForLinks();
        ASSERT_TRUE(notified(1));
        idle();
        EXPECT_FALSE(flag("downloadExitImageComplete"));
        // The document itself arrived intact; its image's failure is what sets it back to the
        // marker.
        EXPECT_EQ(stored("rulesExitMetaResponce"), "NULL");  // the exit dialog shows its default form
        EXPECT_TRUE(world.logged("promotion: no exit image"));
        EXPECT_TRUE(filesInWritable().empty());
    }
}

TEST_F(PromotionTest, AFailedImageResetsOnlyTheDocumentThatNamedIt) {
    serveThePromotion();
    serve(kFolder + "promotion.png", {404, "gone"});
    Promotion::instance()->callForLinks();
    // The missing picture still counts, so the total is three as on success.
    ASSERT_TRUE(notified(3));
    idle();
    EXPECT_EQ(stored("rulesExitMetaResponce"), kExitText);
    EXPECT_TRUE(flag("downloadExitImageComplete"));
    EXPECT_TRUE(flag("downloadThumbImageComplete"));
    // The start document is set back because one of its two images failed, even though its
    // thumbnail is complete. The exit document, whose image came through, is kept.
    EXPECT_EQ(stored("rulesMetaResponce"), "NULL");
    EXPECT_FALSE(flag("downloadAdImageComplete"));
}

TEST_F(PromotionTest, AnEmptyAddressStartsNoDownloadButAMissingImageMarkerDoes) {
    serve(kStartDoc, {200, "a=on|b=on|useCase=1"});  // fewer than nine fields: no image addresses
    serve(kExitDoc, {200, "<ids>com.a.one,com.a.two,com.a.three,com.a.four</ids>"});
    Promotion::instance()->callForLinks();
    ASSERT_TRUE(notified(1));
    idle();
    EXPECT_EQ(Promotion::instance()->notificationCount(), 1);  // the exit image's attempt, which fails
    EXPECT_EQ(world.settings().getIntegerForKey("useCase"), 1);
    // A start document without image addresses has nothing that can fail, so it stays stored. The
    // exit document is reset, because its missing address is still treated as a failed image.
    EXPECT_EQ(stored("rulesMetaResponce"), "a=on|b=on|useCase=1");
    EXPECT_EQ(stored("rulesExitMetaResponce"), "NULL");
    // Just the two documents: the attempt without an address never reached the server.
    EXPECT_EQ(pathsAsked().size(), 2u);
}

TEST_F(PromotionTest, TheExitImageIsFetchedUntilItIsComplete) {
    serveThePromotion();
    serve(kFolder + "exit_icons.png", {500, "busy"});
    Promotion::instance()->callForLinks();
    ASSERT_TRUE(notified(3));
    idle();
    EXPECT_FALSE(flag("downloadExitImageComplete"));

    // The exit dialog's call: the exit document again, and its image once more.
    serve(kFolder + "exit_icons.png", {200, exitIcons});
    // Marks where the second round begins in the server's list of requests.
    const std::size_t before = server.requests().size();
    Promotion::instance()->callForLinks();
    // The same object goes on counting, so the retried image is the fourth notification.
    ASSERT_TRUE(notified(4));
    idle();
    EXPECT_TRUE(flag("downloadExitImageComplete"));
    EXPECT_EQ(stored("rulesExitMetaResponce"), kExitText);
    const std::vector<std::string> paths = pathsAsked();
    // Only the unfinished part is repeated, document first and then its image; the start document
    // and its two images are not asked for again.
    EXPECT_EQ(std::vector<std::string>(paths.begin() + long(before), paths.end()),
              (std::vector<std::string>{kExitDoc, kFolder + "exit_icons.png"}));
}

TEST_F(PromotionTest, TheFormsCanAskForADocumentAgain) {
    serveThePromotion();
    std::string body;
    ASSERT_TRUE(Promotion::requestExitDocument(
        [&](stage::HttpClient*, stage::HttpResponse* r) { body = r->getResponseDataString(); }));
    // The callback writes into a local variable, so the test has to wait here for the answer
    // before that variable goes out of scope. Text in it is the sign that the answer came.
    ASSERT_TRUE(stepUntil([&] { return !body.empty(); }));
    EXPECT_EQ(body, kExitText);
    EXPECT_EQ(stored("rulesExitMetaResponce"), "NULL");  // only the promotion's own answer is stored
}

TEST_F(PromotionTest, WithoutAServerNothingIsAsked) {
    serveThePromotion();
    // The pages stay available, so an empty request list shows that nothing was asked, not that
    // nothing was found.
    setPromotionServer("");
    Promotion::instance()->callForLinks();
    EXPECT_FALSE(Promotion::requestStartDocument([](stage::HttpClient*, stage::HttpResponse*) {}));
    idle();
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(world.logged("no promotion server"));
    // An address with another scheme is refused, and the empty one set before stays in force.
    EXPECT_FALSE(setPromotionServer("ftp://127.0.0.1/"));
    EXPECT_EQ(promotionServer(), "");
}

TEST_F(PromotionTest, TheSplashDropsADocumentAnsweredAfterItsFiveSeconds) {
    vc_test::GameSearchPaths paths;
    serve(kExitDoc, {200, kExitText});
    serve(kFolder + "exit_icons.png", {200, exitIcons});
    serve(kStartDoc, {200, kStartText, Reply::Mode::Held});  // half now, the rest when released
    // The splash starts the downloads itself; the test never calls for them.
    ASSERT_NE(vc_test::runFirst<Splash>(world, Splash::createScene()), nullptr);
    // The exit document and its image must finish inside the splash's time, hence the smaller
    // limit of 140 frames; the check below confirms that the clock is still under 5 s.
    ASSERT_TRUE(stepUntil([&] { return flag("downloadExitImageComplete"); }, 140));
    EXPECT_LT(world.time(), 5.0);
    // Moves the world's clock to 5.05 s however far the frames got: from 1.5 s it adds 3.55. Only
    // then is the second half of the start document released.
    world.advance(5.05 - world.time());
    server.release();
    idle();
    EXPECT_EQ(stored("rulesExitMetaResponce"), kExitText);  // came in time
    EXPECT_EQ(stored("rulesMetaResponce"), "NULL");         // came too late
    // Reading with -1 as the default shows that no use case was stored at all.
    EXPECT_EQ(world.settings().getIntegerForKey("useCase", -1), -1);
}

}  // namespace
