// The HTTP client and the file downloader against a server of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <thread>

#include "engine/local_http_server.h"
#include "engine/temp_folder.h"
#include "stage/director/director.h"
#include "stage/net/answer_delivery.h"
#include "stage/net/downloader.h"
#include "stage/net/http_client.h"
#include "stage/net/net_observer.h"
#include "stage/net/url.h"
#include "stage/platform/log.h"
#include "stage/testing/world.h"

using stage::Downloader;
using stage::DownloadError;
using stage::DownloadTask;
using stage::HttpClient;
using stage::HttpRequest;
using stage::HttpResponse;
using vc_test::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

namespace {

// What a response callback saw.
struct Seen {
    bool called = false;
    bool onMainThread = false;
    bool succeeded = false;
    // Starts at -1 so that a callback that never ran can be told from a failed exchange, which
    // reports 0 when no status arrived.
    long code = -1;
    std::string body, tag, error;
};

class NetTest : public ::testing::Test {
protected:
    NetTest() { stage::Log::setQuiet(true); }
    // The client, the observer, the answer delay and the quiet log are shared by the whole
    // process, so they are put back here or they would leak into the next test. This body runs
    // before the world member is destroyed, so the client goes first.
    ~NetTest() override {
        HttpClient::destroyInstance();
        stage::setNetObserver(nullptr);
        stage::setFixedAnswerDelay(-1);
        stage::Log::setQuiet(false);
    }

    // Steps frames until `done` holds; false when it never did (bounded).
    bool stepUntil(const std::function<bool()>& done, int frames = 600) {
        // The condition is tested before each step, so no frame runs when it already holds. With
        // the default of 600 frames and 5 ms of sleep each, a test gives up after a little over
        // three seconds; the test after the loop catches what the last frame brought.
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            world.step();
            ::usleep(5000);
        }
        return done();
    }
    // Steps a few frames, letting the workers run in between.
    void idle(int frames = 20) {
        // Unlike stepUntil this has no early way out: it spends at least 100 ms by default, which
        // gives a callback that must not come the time to show itself.
        for (int i = 0; i < frames; ++i) {
            world.step();
            ::usleep(5000);
        }
    }

    // The callback writes through the seen pointer, so that object has to outlive the exchange or
    // the client. Call this on the thread that steps the frames, because its id is what the
    // callback's thread is compared with.
    HttpRequest request(const std::string& url, Seen* seen, const std::string& tag = "Get Response") {
        HttpRequest r;
        r.setUrl(url);
        r.setTag(tag);
        const auto mainThread = std::this_thread::get_id();
        r.setResponseCallback([seen, mainThread](HttpClient* client, HttpResponse* response) {
            seen->called = true;
            // True only if both hold: the callback runs on the thread that built the request, and
            // the client passed in is the current shared instance.
            seen->onMainThread = std::this_thread::get_id() == mainThread && client == HttpClient::getInstance();
            seen->succeeded = response->isSucceed();
            seen->code = response->getResponseCode();
            seen->body = response->getResponseDataString();
            seen->tag = response->getHttpRequest()->getTag();
            seen->error = response->getErrorBuffer();
        });
        return r;
    }

    stage::testing::World world;
};

// Apart from /missing, the answer spells out what the server received, as method, path and body
// with spaces between. A GET without a body therefore ends in a space, as in "GET /1 ".
LocalHttpServer::Handler echo() {
    return [](const LocalHttpServer::Request& r) {
        if (r.path == "/missing") return Reply{404, "no such page"};
        return Reply{200, r.method + " " + r.path + " " + r.body};
    };
}

TEST_F(NetTest, RequestsAreAnsweredOnTheMainThreadAtAFrame) {
    LocalHttpServer server(echo());
    struct Case {
        HttpRequest::Type type;
        std::string path, data;
        long code;
        std::string body;
    } cases[] = {
        {HttpRequest::Type::Get, "/brightloom_extra/universal/back_exit.xml", "", 200,
         "GET /brightloom_extra/universal/back_exit.xml "},
        {HttpRequest::Type::Post, "/form", "a=1&b=2", 200, "POST /form a=1&b=2"},
        {HttpRequest::Type::Get, "/missing", "", 404, "no such page"},  // an answer, whatever its status
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Seen seen;
        HttpRequest r = request(server.url(c.path), &seen, "tag " + c.path);
        r.setRequestType(c.type);
        r.setRequestData(c.data);
        // One request is finished before the next is sent, so the callback is done with this
        // turn's local Seen before it goes out of scope.
        HttpClient::getInstance()->send(r);
        EXPECT_FALSE(seen.called);  // never from inside send
        ASSERT_TRUE(stepUntil([&] { return seen.called; }));
        EXPECT_TRUE(seen.onMainThread);
        // Holds for the 404 row too: success means that a complete answer came back, and the
        // status has to be read from the response code.
        EXPECT_TRUE(seen.succeeded);
        EXPECT_EQ(seen.code, c.code);
        EXPECT_EQ(seen.body, c.body);
        EXPECT_EQ(seen.tag, "tag " + c.path);
    }
}

TEST_F(NetTest, ACallbackMaySendTheNextRequest) {
    LocalHttpServer server(echo());
    std::vector<std::string> bodies;
    // The function refers to itself by reference, so it has to stay in scope until the chain ends.
    // The number is captured by value, since the parameter is gone by the time the answer arrives.
    std::function<void(int)> sendNext = [&](int i) {
        HttpRequest r;
        r.setUrl(server.url("/" + std::to_string(i)));
        r.setResponseCallback([&, i](HttpClient*, HttpResponse* response) {
            bodies.push_back(response->getResponseDataString());
            if (i < 3) sendNext(i + 1);
        });
        HttpClient::getInstance()->send(r);
    };
    sendNext(1);
    ASSERT_TRUE(stepUntil([&] { return bodies.size() == 3; }));
    // The order is certain because each request is sent only from the callback of the one before;
    // the chain stops at 3.
    EXPECT_EQ(bodies, (std::vector<std::string>{"GET /1 ", "GET /2 ", "GET /3 "}));
}

TEST_F(NetTest, OnlyHttpAddressesAreFetched) {
    LocalHttpServer server(echo());
    const std::string port = std::to_string(server.port());
    // Most of these carry the port of the running server, so a fetch that was wrongly tried would
    // show in its request list. The last entry begins with "http" but is another scheme, which a
    // mere prefix test would let through.
    const std::vector<std::string> urls{
        "ftp://127.0.0.1:" + port + "/x", "file:///etc/passwd",       "",
        "gopher://127.0.0.1:" + port,     "127.0.0.1:" + port + "/x", "httpx://127.0.0.1:" + port};
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        Seen seen;
        HttpClient::getInstance()->send(request(url, &seen));
        // A refused address takes the same route as a real answer: the callback comes in a later
        // frame, not from inside send, so callers need no special case.
        EXPECT_FALSE(seen.called);
        ASSERT_TRUE(stepUntil([&] { return seen.called; }));
        EXPECT_FALSE(seen.succeeded);
        // No exchange took place, so there is no status to report and the code is 0, with the
        // reason in the error text.
        EXPECT_EQ(seen.code, 0);
        EXPECT_FALSE(seen.error.empty());
    }
    EXPECT_TRUE(server.requests().empty());
    // Upper-case schemes are still http.
    Seen seen;
    HttpClient::getInstance()->send(request("HTTP://127.0.0.1:" + port + "/up", &seen));
    ASSERT_TRUE(stepUntil([&] { return seen.called; }));
    EXPECT_EQ(seen.code, 200);
}

TEST_F(NetTest, FailuresAndTimeOutsGiveAResponseWithoutAnswer) {
    LocalHttpServer stalling([](const LocalHttpServer::Request&) { return Reply{200, "", Reply::Mode::Stall}; });
    LocalHttpServer cutting([](const LocalHttpServer::Request&) { return Reply{200, "half", Reply::Mode::CutShort}; });
    vc_test::FullListener unreachable;
    std::string refusedUrl;
    {
        // This server lives only to the end of the block. Its address is kept, so a later
        // connection goes to a port where it no longer listens.
        LocalHttpServer gone(echo());
        refusedUrl = gone.url("/x");
    }
    struct Case {
        const char* name;
        std::string url;
        double connect, read;  // seconds; the request's own
    } cases[] = {
        {"no answer within the read time-out", stalling.url("/slow"), 0, 0.3},
        {"no connection within the connection time-out", unreachable.url("/x"), 0.3, 0},
        {"connection refused", refusedUrl, 0, 0},
        {"body cut short", cutting.url("/cut"), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        HttpRequest r = request(c.url, &seen);
        // Each of the first two rows sets just the time-out it is about, 0.3 seconds, and leaves
        // the other at 0, so the failure can be put down to one cause.
        r.setConnectTimeout(c.connect);
        r.setReadTimeout(c.read);
        HttpClient::getInstance()->send(r);
        ASSERT_TRUE(stepUntil([&] { return seen.called; }));
        // Cut-off bodies count as failures even though a 200 status was sent, in contrast to a
        // complete 404, which counts as a success.
        EXPECT_FALSE(seen.succeeded);
        EXPECT_FALSE(seen.error.empty());
        EXPECT_TRUE(world.logged("Get Response"));
    }
}

TEST_F(NetTest, ShutDownAbandonsPendingRequestsWithoutCallingBack) {
    LocalHttpServer stalling([](const LocalHttpServer::Request&) { return Reply{200, "", Reply::Mode::Stall}; });
    LocalHttpServer fast(echo());
    Seen inFlight, answered, queued;
    // The three requests stand for three stages at shut-down: one whose server never answers, one
    // that may already be answered, and one sent just before the client goes.
    HttpClient::getInstance()->send(request(stalling.url("/in-flight"), &inFlight));
    HttpClient::getInstance()->send(request(fast.url("/answered"), &answered));
    // Let both reach their servers; the fast answer may already wait for the next frame.
    ASSERT_TRUE(stepUntil([&] { return stalling.requests().size() == 1 && fast.requests().size() == 1; }));
    HttpClient::getInstance()->send(request(fast.url("/queued"), &queued));
    // No frame runs between the last send and this call, so the queued request cannot have been
    // delivered yet.
    HttpClient::destroyInstance();
    idle();
    EXPECT_FALSE(inFlight.called);
    EXPECT_FALSE(queued.called);
    // Whether or not /answered was delivered before the shut-down, nothing arrives after it.
    bool answeredBefore = answered.called;
    // The first idle may not be compared with anything for /answered, since either outcome is
    // allowed; this second one shows that the state no longer changes.
    idle();
    EXPECT_EQ(answered.called, answeredBefore);

    // A new client works as before.
    Seen again;
    // Asking for the instance after it was destroyed creates a fresh client, which must not
    // inherit the shut-down state of the old one.
    HttpClient::getInstance()->send(request(fast.url("/again"), &again));
    ASSERT_TRUE(stepUntil([&] { return again.called; }));
    EXPECT_EQ(again.body, "GET /again ");
}

TEST_F(NetTest, ACompletionWaitingForItsFrameIsDroppedAtShutDown) {
    LocalHttpServer fast(echo());
    Seen seen;
    HttpClient::getInstance()->send(request(fast.url("/x"), &seen));
    // No frame runs: the answer can only wait in the main-thread queue.
    for (int i = 0; i < 200 && fast.requests().empty(); ++i) ::usleep(5000);
    ::usleep(50000);
    // The loop above waits up to a second for the server to see the request, and the further 50 ms
    // lets the answer travel back. World is not stepped meanwhile, since a frame would deliver the
    // answer and leave nothing to drop.
    HttpClient::destroyInstance();
    idle();
    EXPECT_FALSE(seen.called);
}

TEST_F(NetTest, CapsTimeOutsAndRedirectsEndAnExchange) {
    // The cap is set to 1000 bytes below, so the 5000-byte and the endless body both exceed it.
    // The path /loop redirects to itself and can end only through the redirect limit.
    LocalHttpServer server([](const LocalHttpServer::Request& r) {
        if (r.path == "/announced") return Reply{200, std::string(5000, 'a')};
        if (r.path == "/endless") return Reply{200, std::string(4096, 'e'), Reply::Mode::Endless};
        if (r.path == "/loop") return Reply{302, "", Reply::Mode::Whole, {"Location: /loop"}};
        if (r.path == "/elsewhere") return Reply{302, "", Reply::Mode::Whole, {"Location: /here"}};
        if (r.path == "/silent") return Reply{200, "", Reply::Mode::Stall};
        return Reply{200, "here"};
    });
    struct Case {
        const char* path;
        bool succeeded, overCap;
        long code;
        std::size_t served;  // requests the server saw
    } cases[] = {
        {"/announced", false, true, 200, 1}, {"/endless", false, true, 200, 1},
        {"/loop", false, false, 302, 6},  // the first and five redirects
        {"/silent", false, false, 0, 1},  // connected, then no byte: the stall time-out
        {"/elsewhere", true, false, 200, 2},
    };
    std::size_t before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Seen seen;
        HttpRequest r = request(server.url(c.path), &seen);
        // Both limits belong to the request and are set for every row, so the row that succeeds
        // also shows that a small, prompt answer is not hindered by them.
        r.setMaxResponseBytes(1000);
        r.setStallTimeout(0.3);
        HttpClient::getInstance()->send(r);
        ASSERT_TRUE(stepUntil([&] { return seen.called; }));
        EXPECT_EQ(seen.succeeded, c.succeeded);
        // The code is the last status received, even on failure: 200 for bodies over the cap,
        // because the status came before the body, 302 for the loop, and 0 for the silent server.
        EXPECT_EQ(seen.code, c.code);
        // A body that breaks the cap is not handed over beyond it, so this holds for the failed
        // rows as well.
        EXPECT_LE(seen.body.size(), 1000u);
        EXPECT_EQ(seen.error.empty(), c.succeeded) << seen.error;
        // The server is shared by all rows and its list keeps growing, so each row counts only
        // what was added since the last. For /elsewhere that is 2: the redirect and the page it
        // leads to.
        EXPECT_EQ(server.requests().size() - before, c.served);
        before = server.requests().size();
    }
}

TEST_F(NetTest, AFixedDelayHandsEachAnswerOverAtItsFrame) {
    LocalHttpServer server([](const LocalHttpServer::Request& r) {
        return Reply{200, r.path, Reply::Mode::Whole, {}, r.path == "/slow" ? 300 : 0};
    });
    // Must be set before the sends, since it decides the frame in which an answer is due: the
    // frame of sending plus 4. Network speed then no longer affects when callbacks run.
    stage::setFixedAnswerDelay(4);
    std::vector<std::pair<std::string, std::uint64_t>> answers;  // body, frame
    auto send = [&](const std::string& path) {
        HttpRequest r;
        r.setUrl(server.url(path));
        r.setResponseCallback([&](HttpClient*, HttpResponse* response) {
            // The frame number is read inside the callback, so it records the delivery itself and
            // not the moment the bytes arrived.
            answers.push_back({response->getResponseDataString(), stage::Director::getInstance()->getFrameCount()});
        });
        HttpClient::getInstance()->send(r);
    };
    const std::uint64_t start = stage::Director::getInstance()->getFrameCount();
    send("/slow");  // the frame that is due waits for it
    send("/fast");  // held back until its frame, after the one sent before it
    // Refused without any network traffic, yet it keeps to the same schedule and to its place in
    // the order of sending.
    send("ftp://x/refused");
    for (int i = 0; i < 3; ++i) {
        world.step();
        ::usleep(20000);
    }
    EXPECT_TRUE(answers.empty());
    // Three steps have brought nothing; this is the fourth, frame start + 4, and it has to deliver
    // all three answers in the order they were sent.
    world.step();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], std::make_pair(std::string("/slow"), start + 4));
    EXPECT_EQ(answers[1], std::make_pair(std::string("/fast"), start + 4));
    EXPECT_EQ(answers[2].second, start + 4);

    // A request sent in a later frame is due later.
    world.step(2);
    send("/fast");
    world.step(3);
    EXPECT_EQ(answers.size(), 3u);
    world.step();
    ASSERT_EQ(answers.size(), 4u);
    // Two more steps lead from start + 4 to start + 6, where the request is sent, and the delay of
    // 4 makes it due at start + 10. That is why three steps are not enough and the fourth is.
    EXPECT_EQ(answers[3].second, start + 10);
}

TEST_F(NetTest, TheObserverSeesRequestsAnswersAndWhatShutDownDropped) {
    LocalHttpServer server([](const LocalHttpServer::Request& r) {
        if (r.path == "/silent") return Reply{200, "", Reply::Mode::Stall};
        return r.path == "/missing" ? Reply{404, "gone"} : Reply{200, "twelve bytes"};
    });
    std::vector<stage::NetEvent> events;
    // The observer writes into a local vector. The client is destroyed within this test, so its
    // last events still find the vector alive.
    stage::setNetObserver([&](const stage::NetEvent& e) { events.push_back(e); });
    Seen a, b, c;
    HttpClient::getInstance()->send(request(server.url("/doc"), &a, "first"));
    HttpClient::getInstance()->send(request(server.url("/missing"), &b, "second"));
    HttpClient::getInstance()->send(request(server.url("/silent"), &c, "third"));
    ASSERT_TRUE(stepUntil([&] { return a.called && b.called; }));
    // The third request is still waiting for its silent server, so it is the one that gets dropped
    // here. The observer is told, but the request's own callback is not run.
    HttpClient::destroyInstance();

    using Phase = stage::NetEvent::Phase;
    // Three requests, two answers and one drop make six. An event is reported for a request even
    // when its callback never comes.
    ASSERT_EQ(events.size(), 6u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(events[i].phase, Phase::Request);
    EXPECT_EQ(events[2].tag, "third");
    // The first two answers may arrive in either order, so they are looked up by tag. The search
    // starts at index 3 to pass over the request events, which carry the same tags; the tag asked
    // for must be there.
    auto answerFor = [&](const std::string& tag) {
        return *std::find_if(events.begin() + 3, events.end(), [&](const auto& e) { return e.tag == tag; });
    };
    EXPECT_EQ(answerFor("first").phase, Phase::Answer);
    EXPECT_EQ(answerFor("first").status, 200);
    // Counts the bytes of the body: "twelve bytes" has 12 characters, and "gone" below has 4.
    EXPECT_EQ(answerFor("first").bytes, 12);
    EXPECT_EQ(answerFor("first").error, "");
    EXPECT_EQ(answerFor("second").status, 404);
    EXPECT_EQ(answerFor("second").bytes, 4);
    EXPECT_EQ(events[5].phase, Phase::Dropped);
    EXPECT_EQ(events[5].url, server.url("/silent"));
    EXPECT_FALSE(c.called);
}

// ---- the downloader ----

class DownloaderTest : public NetTest {
protected:
    // The callbacks only record what they are given. The downloader belongs to the derived
    // fixture, so it is destroyed before the base destructor shuts down the client and before the
    // world goes.
    DownloaderTest() {
        downloader = Downloader::create();
        downloader->onProgress = [this](const DownloadTask& t, std::int64_t received, std::int64_t total) {
            progress.push_back({received, total});
        };
        downloader->onSuccess = [this](const DownloadTask& t) { successes.push_back(t); };
        downloader->onError = [this](const DownloadError& e) { errors.push_back(e); };
    }
    std::string dest(const std::string& name) const { return world.writablePath() + name; }

    std::shared_ptr<Downloader> downloader;
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    std::vector<DownloadTask> successes;
    std::vector<DownloadError> errors;
};

// The temporary files of downloads to `path` ("<path>.XXXXXX.tmp").
std::vector<std::string> tempFilesOf(const std::string& path) {
    std::vector<std::string> found;
    const std::filesystem::path p(path);
    std::error_code ec;
    // With the error code passed in, a folder that does not exist gives an empty range instead of
    // an exception. The failed-unit test relies on this, as one of its targets lies in a missing
    // folder.
    for (const auto& entry : std::filesystem::directory_iterator(p.parent_path(), ec)) {
        const std::string name = entry.path().filename().string(), base = p.filename().string() + ".";
        // The length test demands at least one character between the dot and the ending. For
        // "a.png" the base "a.png." has 6 characters, so a name needs more than 10; "a.png.tmp"
        // has 9 and does not count.
        if (name.size() > base.size() + 4 && name.starts_with(base) && name.ends_with(".tmp"))
            found.push_back(entry.path().string());
    }
    return found;
}

// The bytes rise by 7, and by 8 at each multiple of 251: byte 250 is 214 and byte 251 is 222. The
// extra step keeps the pattern from repeating every 256 bytes, so a lost or misplaced block shows
// up. Zero bytes occur too, which would expose handling as C strings.
std::string pictureBytes() {
    std::string s(300000, '\0');
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = char(i * 7 + i / 251);
    return s;
}

TEST_F(DownloaderTest, AFileIsWrittenUnderATemporaryNameAndRenamedWhenWhole) {
    const std::string bytes = pictureBytes();
    // The held reply stops part of the way until release is called, which gives the test a steady
    // moment to look at the folder during the transfer.
    LocalHttpServer server([&](const LocalHttpServer::Request&) { return Reply{200, bytes, Reply::Mode::Held}; });
    const std::string path = dest("exitImage.png");
    downloader->batchDownloadAsync({{server.url("/img.png"), path, "the address"}}, "exitLoader");

    // Half of it has arrived: only the temporary file exists.
    ASSERT_TRUE(
        stepUntil([&] { return !progress.empty() && progress.back().first >= std::int64_t(bytes.size() / 2); }));
    const std::vector<std::string> temps = tempFilesOf(path);
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_GT(std::filesystem::file_size(temps[0]), 0u);
    EXPECT_FALSE(vc_test::exists(path));
    EXPECT_TRUE(successes.empty());

    // From here the rest of the body can arrive. The target name must not exist earlier, so that
    // whoever finds the file finds a whole one.
    server.release();
    ASSERT_TRUE(stepUntil([&] { return !successes.empty(); }));
    EXPECT_EQ(vc_test::readFile(path), bytes);
    EXPECT_TRUE(tempFilesOf(path).empty());
    ASSERT_EQ(successes.size(), 1u);
    EXPECT_EQ(successes[0].srcUrl, server.url("/img.png"));
    EXPECT_EQ(successes[0].storagePath, path);
    EXPECT_EQ(successes[0].customId, "the address");
    EXPECT_EQ(successes[0].batchTag, "exitLoader");
    EXPECT_TRUE(errors.empty());

    ASSERT_FALSE(progress.empty());
    // The last report says that everything has arrived, 300000 of 300000 bytes, and the loop below
    // checks that the received count never goes back.
    EXPECT_EQ(progress.back(), std::make_pair(std::int64_t(bytes.size()), std::int64_t(bytes.size())));
    for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_LE(progress[i - 1].first, progress[i].first);
}

TEST_F(DownloaderTest, AFailedUnitReportsOnceAndLeavesTheOldFileAlone) {
    LocalHttpServer server([](const LocalHttpServer::Request& r) {
        if (r.path == "/cut") return Reply{200, "partial picture", Reply::Mode::CutShort};
        if (r.path == "/good") return Reply{200, "new picture"};
        return Reply{404, "not here"};
    });
    struct Case {
        std::string url, name;
        DownloadError::Code code;
    } cases[] = {
        {server.url("/missing"), "a.png", DownloadError::Code::HttpStatus},
        {server.url("/cut"), "b.png", DownloadError::Code::Network},
        {"ftp://127.0.0.1/x.png", "c.png", DownloadError::Code::BadUrl},
        {"", "d.png", DownloadError::Code::BadUrl},
        {server.url("/good"), "no/such/folder/e.png", DownloadError::Code::File},
    };
    std::vector<stage::DownloadUnit> units;
    for (const Case& c : cases) {
        // Targets in the missing folder get no old file, since there is nowhere to write one. All
        // others start with content that a failed download must leave untouched.
        if (c.name.find('/') == std::string::npos) vc_test::writeFile(dest(c.name), "old picture");
        units.push_back({c.url, dest(c.name), c.name});
    }
    // A unit that succeeds at the end of the batch shows that the five failures before it do not
    // stop the rest.
    units.push_back({server.url("/good"), dest("f.png"), "f.png"});
    downloader->batchDownloadAsync(units, "promotionLoader");
    ASSERT_TRUE(stepUntil([&] { return errors.size() + successes.size() == units.size(); }));
    // Further frames are run after all six units have reported, so that a second report for the
    // same unit would spoil the counts below.
    idle();
    ASSERT_EQ(errors.size(), std::size(cases));
    ASSERT_EQ(successes.size(), 1u);
    EXPECT_EQ(successes[0].customId, "f.png");
    EXPECT_EQ(vc_test::readFile(dest("f.png")), "new picture");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Units finish in no fixed order, so each error is found by the custom id, which was set
        // to the file name.
        auto it = std::find_if(errors.begin(), errors.end(),
                               [&](const DownloadError& e) { return e.task.customId == c.name; });
        ASSERT_NE(it, errors.end());
        EXPECT_EQ(it->code, c.code);
        EXPECT_EQ(it->task.batchTag, "promotionLoader");
        EXPECT_EQ(it->task.srcUrl, c.url);
        EXPECT_FALSE(it->message.empty());
        if (c.code == DownloadError::Code::HttpStatus) { EXPECT_EQ(it->httpStatus, 404); }
        if (c.name.find('/') == std::string::npos) { EXPECT_EQ(vc_test::readFile(dest(c.name)), "old picture"); }
        EXPECT_TRUE(tempFilesOf(dest(c.name)).empty());
    }
}

TEST_F(DownloaderTest, TheConnectionTimeOutSetAfterStartingABatchApplies) {
    vc_test::FullListener unreachable;
    downloader->batchDownloadAsync({{unreachable.url("/x.png"), dest("x.png"), "x"}}, "thumbLoader");
    // No frame runs between starting the batch and this call, so the setting has to reach units
    // that were already handed over.
    downloader->setConnectionTimeout(0.3);  // the order the promotion code uses
    ASSERT_TRUE(stepUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0].code, DownloadError::Code::Network);
    EXPECT_FALSE(vc_test::exists(dest("x.png")));
}

TEST_F(DownloaderTest, DestroyingTheDownloaderStopsItSilently) {
    const std::string bytes = pictureBytes();
    LocalHttpServer server([&](const LocalHttpServer::Request&) { return Reply{200, bytes, Reply::Mode::Held}; });
    const std::string path = dest("adImage.png");
    downloader->batchDownloadAsync({{server.url("/img.png"), path, "a"}}, "promotionLoader");
    // Waiting for the temporary file makes sure the transfer is really under way; otherwise the
    // test would only show that an unstarted download can be dropped.
    ASSERT_TRUE(stepUntil([&] { return !tempFilesOf(path).empty(); }));
    // Its error notification waits for the next frame, which comes too late.
    downloader->batchDownloadAsync({{"ftp://x/y", dest("b.png"), "b"}}, "promotionLoader");
    // This has to come before the release: the held body is still incomplete, so the download
    // cannot have succeeded. The bytes that follow must neither create the target nor leave the
    // temporary file behind.
    downloader.reset();
    server.release();
    idle();
    EXPECT_TRUE(successes.empty());
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(vc_test::exists(path));
    EXPECT_TRUE(tempFilesOf(path).empty());
}

TEST_F(DownloaderTest, CapsAndTheCheckRefuseAFileAndKeepTheOldOne) {
    LocalHttpServer server([](const LocalHttpServer::Request& r) {
        if (r.path == "/announced") return Reply{200, std::string(5000, 'a')};
        if (r.path == "/endless") return Reply{200, std::string(4096, 'e'), Reply::Mode::Endless};
        if (r.path == "/loop") return Reply{302, "", Reply::Mode::Whole, {"Location: /loop"}};
        return Reply{200, r.path == "/bad" ? "not a picture" : "a picture"};
    });
    std::vector<std::pair<std::string, std::string>> checked;  // name, content at the temporary path
    downloader->setMaxBytes(1000);
    // The check runs on the temporary file before it takes the target's name, so a refusal keeps
    // the old file. It fills in the reason every time, but the good file still succeeds, as the
    // returned value decides.
    downloader->setCheck([&](const DownloadTask& task, const std::string& path, std::string& why) {
        checked.push_back({task.customId, vc_test::readFile(path)});
        why = "not what was expected";
        return vc_test::readFile(path) == "a picture";
    });
    std::vector<stage::NetEvent> answers;
    // Request events are left out, so the vector ends up with one entry per unit.
    stage::setNetObserver([&](const stage::NetEvent& e) {
        if (e.phase == stage::NetEvent::Phase::Answer) answers.push_back(e);
    });
    struct Case {
        std::string path;
        DownloadError::Code code;
    } cases[] = {
        {"/announced", DownloadError::Code::TooLarge},
        {"/endless", DownloadError::Code::TooLarge},
        {"/loop", DownloadError::Code::Network},
        {"/bad", DownloadError::Code::Rejected},
    };
    std::vector<stage::DownloadUnit> units;
    for (const Case& c : cases) {
        // The path without its slash is the file name and the whole path is the custom id: "/bad"
        // is stored as "bad" and found again as "/bad".
        vc_test::writeFile(dest(c.path.substr(1)), "old picture");
        units.push_back({server.url(c.path), dest(c.path.substr(1)), c.path});
    }
    units.push_back({server.url("/good"), dest("good"), "/good"});
    downloader->batchDownloadAsync(units, "exitLoader");
    ASSERT_TRUE(stepUntil([&] { return errors.size() + successes.size() == units.size(); }));
    ASSERT_EQ(successes.size(), 1u);
    EXPECT_EQ(vc_test::readFile(dest("good")), "a picture");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto it = std::find_if(errors.begin(), errors.end(), [&](const auto& e) { return e.task.customId == c.path; });
        ASSERT_NE(it, errors.end());
        EXPECT_EQ(it->code, c.code);
        EXPECT_EQ(vc_test::readFile(dest(c.path.substr(1))), "old picture");
        EXPECT_TRUE(tempFilesOf(dest(c.path.substr(1))).empty());
    }
    // The check saw whole files only, and only those that arrived whole.
    std::sort(checked.begin(), checked.end());
    EXPECT_EQ(checked,
              (std::vector<std::pair<std::string, std::string>>{{"/bad", "not a picture"}, {"/good", "a picture"}}));
    ASSERT_EQ(answers.size(), units.size());
    auto good = std::find_if(answers.begin(), answers.end(), [](const auto& e) { return e.error.empty(); });
    ASSERT_NE(good, answers.end());
    EXPECT_EQ(good->status, 200);
    // "a picture" has 9 bytes, while the rejected "not a picture" has 13, so the answer without an
    // error is indeed the good one.
    EXPECT_EQ(good->bytes, 9);
}

TEST_F(DownloaderTest, TwoDownloadsToOnePathDoNotMix) {
    // Each body consists of a single letter, so even one block from the other download would make
    // the file differ from both.
    const std::string a(200000, 'a'), b(200000, 'b');
    LocalHttpServer server([&](const LocalHttpServer::Request& r) { return Reply{200, r.path == "/a" ? a : b}; });
    const std::string path = dest("adImage.png");
    downloader->batchDownloadAsync({{server.url("/a"), path, "a"}, {server.url("/b"), path, "b"}}, "promotionLoader");
    ASSERT_TRUE(stepUntil([&] { return successes.size() == 2; }));
    const std::string got = vc_test::readFile(path);
    // Whichever download is renamed last wins, and either is right; what matters is that the file
    // comes whole from one of them.
    EXPECT_TRUE(got == a || got == b);
    EXPECT_TRUE(tempFilesOf(path).empty());
}

}  // namespace

namespace {

TEST(UrlTest, AReferenceIsReadAgainstItsDocument) {
    const std::string doc = "http://127.0.0.1:8080/brightloom_extra/universal/back_exit.xml";
    struct Case {
        std::string reference, resolved;
    } cases[] = {
        {"exit_icons.png", "http://127.0.0.1:8080/brightloom_extra/universal/exit_icons.png"},
        {"/other/a.png", "http://127.0.0.1:8080/other/a.png"},
        {"../up.png", "http://127.0.0.1:8080/brightloom_extra/up.png"},
        {"https://cdn.example/x.png", "https://cdn.example/x.png"},
    };
    // A bare name replaces the document's last segment, a leading slash keeps only scheme, host
    // and port, two dots climb one folder, and a full address ignores the document.
    for (const Case& c : cases) EXPECT_EQ(stage::resolveUrl(doc, c.reference), c.resolved) << c.reference;
    // A document address that cannot be read gives an empty result instead of the bare reference.
    EXPECT_EQ(stage::resolveUrl("not an address", "x.png"), "");
}

}  // namespace
