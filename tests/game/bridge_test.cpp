// The host bridge: the exact bytes sent to the host, the conversions, the
// registry and its dispatch on the next frame, the banner-size report, bad
// input, and the in-process host app answering as the host contract says.
#include <gtest/gtest.h>

#include <jansson.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/HostEndpoint.h"
#include "host/InProcessHostApp.h"
#include "host/NDKHelper.h"
#include "host/NativeCallHandler.h"
#include "host/SendMessageWithParams.h"
#include "stage/core/objects.h"
#include "stage/director/director.h"
#include "stage/platform/host_transport.h"
#include "stage/platform/log.h"
#include "stage/scene/scene.h"
#include "stage/testing/world.h"

namespace {

using stage::Node;
using stage::Ref;

// A readable form of a converted value: strings quoted, null as null.
std::string describe(Ref* r) {
    // Containers may hold null entries, and the recursion below passes them in as they are.
    if (!r) return "null";
    if (auto* s = dynamic_cast<stage::String*>(r)) return "\"" + s->get() + "\"";
    std::string out;
    if (auto* a = dynamic_cast<stage::Array*>(r)) {
        out = "[";
        for (std::size_t i = 0; i < a->count(); ++i) out += (i ? "," : "") + describe(a->at(i));
        return out + "]";
    }
    if (auto* d = dynamic_cast<stage::Dictionary*>(r)) {
        out = "{";
        // A size above 1 means an entry already follows the brace. Entries appear in the
        // dictionary's own order, so comparing this text checks the order too.
        for (const auto& [k, v] : d->entries()) out += (out.size() > 1 ? "," : "") + k + ":" + describe(v.get());
        return out + "}";
    }
    // Reached for objects that are none of the three value types, such as a Node.
    return "?";
}

json_t* parse(const std::string& text) {
    // JSON_DECODE_ANY admits a bare value such as 7 or null at the top level, which Jansson
    // refuses by default. The caller owns the returned reference and releases it with json_decref.
    json_t* j = json_loads(text.c_str(), JSON_DECODE_ANY, nullptr);
    EXPECT_NE(j, nullptr) << text;
    return j;
}

std::string dump(json_t* j) {
    if (!j) return "<null>";
    // Compact output and ASCII escapes give one fixed spelling that can be compared as text.
    // Jansson allocates the buffer and the caller has to free it; the reference to j stays with
    // the caller.
    char* text = json_dumps(j, JSON_COMPACT | JSON_ENSURE_ASCII | JSON_ENCODE_ANY);
    std::string s = text;
    free(text);
    return s;
}

// The registry is reached through static functions and outlives a test, so entries left by one
// test would be called in the next. Removing index 0 until the list is empty needs no index
// bookkeeping.
void clearRegistry() {
    while (!NDKHelper::GetSelectorList().empty()) NDKHelper::RemoveAtIndex(0);
}

// What a selector saw.
struct Call {
    std::string who;
    // Held for comparing addresses; it does not keep the node alive.
    Node* target;
    std::string data;
    // The director's frame count during the call, which tells a call made on the next frame from
    // one made at once.
    std::uint64_t frame;
};

// A running scene with target nodes, the library's incoming handler
// installed, and a host class that records what reaches it.
class Bridge : public ::testing::Test {
protected:
    // The world is set up in the initializer list, before the body touches the director or the
    // host. Derived fixtures pass another screen size when the window height matters.
    explicit Bridge(stage::Size screen = {640, 960}) : world({.screen = screen}) {
        stage::Log::setQuiet(true);
        clearRegistry();
        InstallNativeCallHandler();
        // Stands in for the host under the names and signature the sender looks up. The lambda
        // captures this fixture, so it must be unregistered before the fixture goes.
        stage::InProcessHost::registerStaticMethod(HostEndpoint::kClassName, HostEndpoint::kReceiveMethod,
                                                   HostEndpoint::kReceiveSignature,
                                                   [this](const std::string& json) { sent.push_back(json); });
        scene = stage::Scene::create();
        stage::Director::getInstance()->runWithScene(scene);
        targetA = addTarget();
        targetB = addTarget();
        world.step();
    }
    ~Bridge() override {
        // Removes the lambda that points at this fixture while the members it uses still exist;
        // members are destroyed after this body.
        stage::InProcessHost::unregisterClass(HostEndpoint::kClassName);
        clearRegistry();
    }

    Node* addTarget() {
        Node* n = Node::create();
        // The scene keeps the node alive, so the returned raw pointer is good for as long as the
        // node stays a child.
        scene->addChild(n);
        return n;
    }

    SEL_CallFuncND recorder(const std::string& who) {
        // The data is turned into text during the call, so the record does not depend on how long
        // the object lives afterwards.
        return [this, who](Node* target, Ref* data) {
            calls.push_back({who, target, describe(data), stage::Director::getInstance()->getFrameCount()});
        };
    }

    // Through the library's real incoming path.
    void deliver(const std::string& json) {
        // ASSERT_TRUE returns from this helper only; the calling test records the failure and
        // carries on.
        ASSERT_TRUE(
            stage::HostTransport::callNativeHandler(HostEndpoint::kClassName, HostEndpoint::kNativeMethod, json));
    }

    // Declared first, so it is built before the members below and destroyed after them.
    stage::testing::World world;
    stage::Scene* scene = nullptr;
    Node* targetA = nullptr;
    Node* targetB = nullptr;
    std::vector<std::string> sent;
    std::vector<Call> calls;
};

// ---- sending ----

TEST_F(Bridge, EachMessageIsSentAsExactlyTheseBytes) {
    auto bundle = [] {
        auto* d = stage::Dictionary::create();
        d->set("bundleid", stage::String::create("loadADMob"));
        return d;
    };
    // Covers nesting, null entries, an entry that cannot be converted, and the escaping of quotes,
    // newlines and non-ASCII text. "z" is set before "a" so that sorted keys would show up as a
    // difference.
    auto nested = [] {
        auto* a = stage::Array::create();
        a->add(stage::String::create("caf\xc3\xa9 \xf0\x9f\x98\x80"));  // é and an emoji
        a->add(nullptr);
        a->add(Node::create());  // not convertible: kept as null
        auto* d = stage::Dictionary::create();
        d->set("z", a);
        d->set("a", stage::String::create("say \"hi\"/\n"));
        return d;
    };
    struct Case {
        std::string name;
        Ref* params;
        std::optional<std::string> bytes;  // none: nothing sent
    };
    // An object that cannot be converted is treated by its place: as the whole parameter it leaves
    // out calling_method_params, just as null does, while inside an array it becomes null so the
    // other entries keep their positions. An empty array is still sent as []. An empty name sends
    // nothing, with or without parameters.
    const std::vector<Case> cases = {
        {"hideAd", nullptr, R"({"calling_method_name":"hideAd"})"},
        {"showAd", nullptr, R"({"calling_method_name":"showAd"})"},
        {"loadAdMobBanner", bundle(),
         R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})"},
        {"requestAdMobInterstitial", bundle(),
         R"({"calling_method_name":"requestAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})"},
        {"loadAdMobInterstitial", bundle(),
         R"({"calling_method_name":"loadAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})"},
        {"note", stage::String::create("plain"), R"({"calling_method_name":"note","calling_method_params":"plain"})"},
        {"list", stage::Array::create(), R"({"calling_method_name":"list","calling_method_params":[]})"},
        // Keys in the dictionary's order; non-ASCII escaped; no whitespace.
        {"mixed", nested(),
         R"({"calling_method_name":"mixed","calling_method_params":{"z":["caf\u00E9 \uD83D\uDE00",null,null],"a":"say \"hi\"/\n"}})"},
        {"odd", Node::create(), R"({"calling_method_name":"odd"})"},
        {"", bundle(), std::nullopt},
        {"", nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        sent.clear();
        SendMessageWithParams(c.name, c.params);
        // The whole list is compared, so a message sent twice fails as well as one with wrong
        // bytes.
        if (c.bytes)
            EXPECT_EQ(sent, std::vector<std::string>{*c.bytes}) << c.name;
        else
            EXPECT_TRUE(sent.empty()) << "an empty name sent " << (sent.empty() ? "" : sent[0]);
    }
}

TEST_F(Bridge, WithoutAHostMethodTheMessageIsDropped) {
    stage::InProcessHost::unregisterClass(HostEndpoint::kClassName);
    SendMessageWithParams("hideAd", nullptr);
    // Class and method names match here but the signature differs, and that alone must keep the
    // message from arriving.
    stage::InProcessHost::registerStaticMethod(HostEndpoint::kClassName, HostEndpoint::kReceiveMethod, "(I)V",
                                               [this](const std::string& json) { sent.push_back(json); });
    SendMessageWithParams("showAd", nullptr);
    EXPECT_TRUE(sent.empty());
}

// ---- conversions ----

TEST(BridgeConversion, JsonBecomesStringsArraysAndDictionaries) {
    struct Case {
        const char* json;
        const char* object;
    };
    // Every scalar becomes a string: booleans turn into 1 and 0, and reals keep six significant
    // digits, so 3.14159265 gives 3.14159 and 100.0 gives 100. 9007199254740993 is 2^53 + 1, which
    // a double cannot hold, so it shows that integers do not pass through one. Null stays null.
    const Case cases[] = {
        {R"({"i":42,"neg":-7,"big":9007199254740993})", R"({i:"42",neg:"-7",big:"9007199254740993"})"},
        {R"({"r":1.5,"tenth":0.1,"pi":3.14159265,"whole":100.0,"huge":1e20,"tiny":-2.5e-7})",
         R"({r:"1.5",tenth:"0.1",pi:"3.14159",whole:"100",huge:"1e+20",tiny:"-2.5e-07"})"},
        {R"({"t":true,"f":false,"n":null})", R"({t:"1",f:"0",n:null})"},
        {R"(["a",[1,[true]],{},[]])", R"(["a",["1",["1"]],{},[]])"},
        {R"({"b":"2","a":"1","c":{"d":"\u00e9"}})", "{b:\"2\",a:\"1\",c:{d:\"\xc3\xa9\"}}"},
        {R"("text")", R"("text")"},
        {"7", R"("7")"},
        {"null", "null"},
    };
    for (const Case& c : cases) {
        json_t* j = parse(c.json);
        EXPECT_EQ(describe(NDKHelper::GetObjectFromJson(j)), c.object) << c.json;
        json_decref(j);
    }
    EXPECT_EQ(NDKHelper::GetObjectFromJson(nullptr), nullptr);
    // No frame is stepped in this test, so the pool holding the converted objects is drained by
    // hand.
    stage::AutoreleasePool::drain();
}

TEST(BridgeConversion, ObjectsBecomeJsonAndComeBackTheSame) {
    // The leaves are all strings on purpose: a number would come back as a string and the two
    // dumps would differ.
    json_t* original = parse(R"({"name":"x","list":["1",["2"],{"deep":"3"}],"empty":{},"none":[]})");
    Ref* object = NDKHelper::GetObjectFromJson(original);
    // The result is a reference of the test's own, released below separately from the original.
    json_t* back = NDKHelper::GetJsonFromObject(object);
    EXPECT_EQ(dump(back), dump(original));
    json_decref(back);
    json_decref(original);
    EXPECT_EQ(NDKHelper::GetJsonFromObject(nullptr), nullptr);
    EXPECT_EQ(NDKHelper::GetJsonFromObject(Node::create()), nullptr);
    stage::AutoreleasePool::drain();
}

// ---- registry and dispatch ----

TEST_F(Bridge, AReplyReachesTheSelectorOnTheNextFrameWithItsParamsAsStrings) {
    NDKHelper::AddSelector("AdSelectors", "onCloseReturn", recorder("close"), targetA);
    const std::uint64_t frame = stage::Director::getInstance()->getFrameCount();
    deliver(
        R"({"calling_method_name":"onCloseReturn","calling_method_params":{"n":3,"r":0.5,"ok":true,"no":false,"s":"x"}})");
    EXPECT_TRUE(calls.empty()) << "called inside the incoming call";
    world.step();
    // Three further frames would reveal a reply that is dispatched more than once.
    world.step(3);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].target, targetA);
    // The frame count was read before the delivery, so plus one means the very next frame.
    EXPECT_EQ(calls[0].frame, frame + 1);
    EXPECT_EQ(calls[0].data, R"({n:"3",r:"0.5",ok:"1",no:"0",s:"x"})");

    // Without params the selector gets null; with non-object params it gets them converted.
    deliver(R"({"calling_method_name":"onCloseReturn"})");
    deliver(R"({"calling_method_name":"onCloseReturn","calling_method_params":[1,"2"]})");
    // Both replies wait for this one step, which handles them in the order they came.
    world.step();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].data, "null");
    EXPECT_EQ(calls[2].data, R"(["1","2"])");
}

TEST_F(Bridge, OnlyTheFirstEntryOfANameIsCalledAndRemovedGroupsAreNotCalledAtAll) {
    NDKHelper::AddSelector("AdSelectors", "returnFromAD", recorder("first"), targetA);
    NDKHelper::AddSelector("bannerSel", "returnFromAD", recorder("second"), targetB);
    NDKHelper::AddSelector("bannerSel", "returnFromBanner", recorder("banner"), targetB);
    // Two groups hold this name. Dispatch goes by name and registration order, not by group, so
    // only the entry added first is called.
    deliver(R"({"calling_method_name":"returnFromAD"})");
    world.step();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].who, "first");

    NDKHelper::RemoveSelectorsInGroup("AdSelectors");
    // Three entries minus the one in AdSelectors leaves two, still in the order they were added;
    // that order decides who is called next.
    ASSERT_EQ(NDKHelper::GetSelectorList().size(), 2u);
    EXPECT_EQ(NDKHelper::GetSelectorList()[0].getName(), "returnFromAD");
    EXPECT_EQ(NDKHelper::GetSelectorList()[1].getName(), "returnFromBanner");
    // With the first entry gone, the same name now reaches the entry that was shadowed before.
    deliver(R"({"calling_method_name":"returnFromAD"})");
    world.step();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].who, "second");
    EXPECT_EQ(calls[1].target, targetB);

    NDKHelper::RemoveAtIndex(7);  // out of range: nothing
    NDKHelper::RemoveSelectorsInGroup("bannerSel");
    EXPECT_TRUE(NDKHelper::GetSelectorList().empty());
    deliver(R"({"calling_method_name":"returnFromAD"})");
    world.step();
    // The count is still 2: a reply without a matching entry is dropped quietly.
    EXPECT_EQ(calls.size(), 2u);
}

// A group left registered when its scene goes must never call into it: the
// reply is handled at the next frame, so a target gone by then is skipped,
// whether it went before the reply came or after.
TEST_F(Bridge, AnEntryWhoseTargetIsDestroyedIsNotCalled) {
    struct Case {
        const char* when;
        bool beforeTheMessage;
    };
    // In the first case the target is gone when the reply arrives; in the second it goes while the
    // reply waits for its frame. Both must end the same way.
    for (const Case c : {Case{"destroyed before the message", true}, Case{"destroyed before the next frame", false}}) {
        calls.clear();
        clearRegistry();
        Node* doomed = addTarget();
        world.step();  // now only its parent holds it
        // Observes the node without keeping it alive, so the test can tell when it is really
        // destroyed.
        stage::WeakPtr<Node> watch(doomed);
        NDKHelper::AddSelector("AdSelectors", "onCloseReturn", recorder("doomed"), doomed);
        NDKHelper::AddSelector("Other", "onCloseReturn", recorder("live"), targetB);
        if (c.beforeTheMessage) doomed->removeFromParent();
        // In the first case the node has expired although an entry names it, which shows that the
        // registry does not keep its targets alive.
        ASSERT_EQ(watch.expired(), c.beforeTheMessage) << c.when;
        stage::Log::clear();
        deliver(R"({"calling_method_name":"onCloseReturn"})");
        // The reply has been delivered but not yet dispatched, so the target disappears in
        // between.
        if (!c.beforeTheMessage) doomed->removeFromParent();
        world.step(2);
        EXPECT_TRUE(watch.expired()) << c.when;
        // Skipped as if absent: the next entry of that name gets the message, the dead one is dropped.
        ASSERT_EQ(calls.size(), 1u) << c.when;
        EXPECT_EQ(calls[0].who, "live");
        EXPECT_EQ(NDKHelper::GetSelectorList().size(), 1u);
        EXPECT_TRUE(world.logged("\"onCloseReturn\" for a target that has gone")) << c.when;
    }
}

// A reply that comes while its scene fades out must not act on the scene coming in.
TEST_F(Bridge, AReplyForAScenePastItsFadeIsDroppedButABannerReportIsTaken) {
    NDKHelper::AddSelector("AdSelectors", "onCloseReturn", recorder("leaving"), targetA);
    NDKHelper::AddSelector("bannerSel", "returnFromBanner", recorder("banner"), targetA);
    // targetA stays in the scene being replaced, so both entries now belong to a scene on its way
    // out.
    stage::Director::getInstance()->replaceScene(stage::Scene::create());
    world.step();
    ASSERT_TRUE(stage::Director::getInstance()->isInTransition());
    stage::Log::clear();
    deliver(R"({"calling_method_name":"onCloseReturn"})");
    deliver(R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"100"}})");
    world.step(2);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(world.logged("\"onCloseReturn\" dropped: its target's scene is leaving"));
    // The report is taken without calling its selector, so the leaving target does not matter. 100
    // is below half of the 960-high window, so it is stored and answered with hideAd.
    EXPECT_EQ(world.settings().getIntegerForKey("adData", 0), 100);
    EXPECT_EQ(sent, std::vector<std::string>{R"({"calling_method_name":"hideAd"})"});
}

// Replies are taken as the host gives them, whatever its thread, and
// handled on the game's thread at the start of the next frame.
TEST_F(Bridge, RepliesFromOtherThreadsAreHandledOnTheGameThreadInTheirOrder) {
    // Needs no lock: the selector is expected to run on this thread, during the step after the
    // join.
    std::vector<std::thread::id> threads;
    NDKHelper::AddSelector(
        "AdSelectors", "returnFromAD",
        [&](Node*, Ref* data) {
            threads.push_back(std::this_thread::get_id());
            calls.push_back({"", nullptr, describe(data), 0});
        },
        targetA);
    std::thread host([this] {
        for (int i = 0; i < 3; ++i)
            deliver(R"({"calling_method_name":"returnFromAD","calling_method_params":")" + std::to_string(i) + "\"}");
    });
    // Joining before the step makes sure all three replies are waiting, so one frame has to handle
    // them all.
    host.join();
    EXPECT_TRUE(calls.empty());
    world.step();
    ASSERT_EQ(calls.size(), 3u);
    // The quotes come from describe; joining the three texts checks values and order at once.
    EXPECT_EQ(calls[0].data + calls[1].data + calls[2].data, R"("0""1""2")");
    for (std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// ---- the banner-size report ----

class BannerReport : public Bridge {
protected:
    // A height of 1000 keeps the sums simple: half the window is 500, and a banner of 100 leaves a
    // scale of 0.9.
    BannerReport() : Bridge({640, 1000}) {}
};

TEST_F(BannerReport, IsStoredAndNeverReachesASelector) {
    struct Case {
        const char* bundleid;  // JSON value
        int adData;
    };
    // Text is read as a leading integer: "12px" gives 12, " 40" gives 40, and text without digits
    // gives 0. A JSON number works like its string form, while an array gives 0.
    const Case cases[] = {
        {R"("100")", 100}, {R"("abc")", 0},   {R"("")", 0},      {R"("12px")", 12}, {R"(" 40")", 40},
        {R"(250)", 250},   {R"(["100"])", 0}, {R"("500")", 500},  // half the window is the most a banner may take
    };
    for (const Case& c : cases) {
        calls.clear();
        sent.clear();
        clearRegistry();
        // 999 is above the limit of 500, so it cannot come from a report and shows whether the
        // setting was written, even when the expected value is 0.
        world.settings().setIntegerForKey("adData", 999);
        world.settings().setBoolForKey("scaleY", false);
        NDKHelper::AddSelector("bannerSel", "returnFromBanner", recorder("banner"), targetA);
        // The case text goes in without added quotes, because string values bring their own and
        // numbers and arrays must have none.
        deliver(std::string(R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":)") +
                c.bundleid + "}}");
        EXPECT_EQ(world.settings().getIntegerForKey("adData", 999), 999) << "not before the next frame";
        world.step(2);
        EXPECT_TRUE(calls.empty()) << c.bundleid;
        EXPECT_EQ(world.settings().getIntegerForKey("adData", 999), c.adData) << c.bundleid;
        // A height of 0 also counts as a report: the flag is set and hideAd goes out just as for
        // 100.
        EXPECT_TRUE(world.settings().getBoolForKey("scaleY", false)) << c.bundleid;
        EXPECT_EQ(sent, std::vector<std::string>{R"({"calling_method_name":"hideAd"})"}) << c.bundleid;
    }
}

// A height below zero would stretch the scene, one beyond half the window
// squash or invert it: the report is ignored and the scene keeps its scale.
TEST_F(BannerReport, AHeightBelowZeroOrBeyondHalfTheWindowIsIgnored) {
    // 501 is the first height past the limit of 500. Unchecked, 1000 would give a scale of 0 and
    // 5000 a scale of 1 - 5 = -4. The last value is a plain number, to show that both forms are
    // checked.
    for (const char* bundleid : {R"("-3")", R"("-500")", R"("501")", R"("1000")", R"("5000")", R"(-1)"}) {
        sent.clear();
        clearRegistry();
        // Plays the part of a height accepted earlier, which a refused report must leave in place.
        world.settings().setIntegerForKey("adData", 100);
        world.settings().setBoolForKey("scaleY", false);
        NDKHelper::AddSelector("bannerSel", "returnFromBanner", recorder("banner"), targetA);
        stage::Log::clear();
        deliver(std::string(R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":)") +
                bundleid + "}}");
        world.step();
        EXPECT_EQ(world.settings().getIntegerForKey("adData", 0), 100) << bundleid;
        EXPECT_FALSE(world.settings().getBoolForKey("scaleY", false)) << bundleid;
        EXPECT_TRUE(sent.empty()) << bundleid;
        EXPECT_TRUE(world.logged("in a window 1000 high is not taken")) << bundleid;
        // A refused report is still used up as a banner report and not handed to the selector. The
        // list is not cleared between rounds, so a call in an earlier round would show here too.
        EXPECT_TRUE(calls.empty());
    }
}

TEST_F(BannerReport, LogsTheFiguresOfTheSqueeze) {
    NDKHelper::AddSelector("AdSelectors", "onCloseReturn", recorder("close"), targetA);
    stage::Log::clear();
    // Any entry's name will do: a "bundleid" makes it a banner report.
    deliver(R"({"calling_method_name":"onCloseReturn","calling_method_params":{"bundleid":"100","x":"1"}})");
    world.step();
    EXPECT_TRUE(calls.empty());
    // The log is cleared just before the delivery and compared whole, so an additional line fails
    // and the wording has to match to the letter. The scale is 1 - 100 / 1000 = 0.9.
    const std::vector<std::string> expected = {"ad size form java 100.000000", "device scene height 1000",
                                               "scale of scene 0.900000", "breaked here"};
    EXPECT_EQ(world.logLines(), expected);
    EXPECT_EQ(world.settings().getIntegerForKey("adData", 0), 100);
}

// ---- the in-process host app ----

class HostApp : public Bridge {
protected:
    // Runs after the base constructor and takes its recording class away, leaving the name free
    // for InProcessHostApp. Messages are therefore read from the host in these tests, not from
    // sent.
    HostApp() { stage::InProcessHost::unregisterClass(HostEndpoint::kClassName); }

    std::vector<std::string> trail(const InProcessHostApp& host) {
        std::vector<std::string> out;
        // The prefix gives the direction, > to the host and < to the game, so one list shows the
        // order of the whole exchange.
        for (const auto& m : host.messages()) out.push_back((m.toHost ? "> " : "< ") + m.json);
        return out;
    }
};

TEST_F(HostApp, AnswersTheBannerRequestWithItsHeightOnALaterFrame) {
    InProcessHostApp host({.bannerHeight = 120});
    auto* params = stage::Dictionary::create();
    params->set("bundleid", stage::String::create("loadADMob"));
    SendMessageWithParams("loadAdMobBanner", params);
    // The game registers for the reply after sending; the reply has not come yet.
    EXPECT_EQ(host.messages().size(), 1u);
    NDKHelper::AddSelector("bannerSel", "returnFromBanner", recorder("banner"), targetA);
    world.step(2);

    EXPECT_EQ(trail(host),
              (std::vector<std::string>{
                  R"(> {"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})",
                  R"(< {"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"120"}})",
                  R"(> {"calling_method_name":"hideAd"})",
              }));
    EXPECT_EQ(world.settings().getIntegerForKey("adData", 0), 120);
    EXPECT_TRUE(world.settings().getBoolForKey("scaleY", false));
    EXPECT_TRUE(calls.empty());
    // The report made the game send hideAd, so the loaded banner is hidden until showAd asks for
    // it.
    EXPECT_FALSE(host.isBannerShown());
    SendMessageWithParams("showAd", nullptr);
    EXPECT_TRUE(host.isBannerShown());
    // Request, reply, hideAd and showAd make four. Taking the messages also empties the list, as
    // the next line checks.
    EXPECT_EQ(host.takeMessages().size(), 4u);
    EXPECT_TRUE(host.takeMessages().empty());
}

TEST_F(HostApp, ClosesTheInterstitialAfterItsDelayInGameTime) {
    InProcessHostApp host({.closeDelay = 1.0});
    NDKHelper::AddSelector("AdSelectors", "onCloseReturn", recorder("close"), targetA);
    const double start = world.time();
    SendMessageWithParams("loadAdMobInterstitial", nullptr);
    // 0.9 s stays short of the delay of 1.0 s, so the reply must still be pending; the 0.2 s below
    // passes it.
    world.advance(0.9);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(host.pendingReplies(), 1u);
    world.advance(0.2);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].data, "null");
    const auto& reply = host.messages().back();
    EXPECT_FALSE(reply.toHost);
    EXPECT_EQ(reply.json, R"({"calling_method_name":"onCloseReturn"})");
    EXPECT_GE(reply.time - start, 1.0 - 1e-9);
    // The reply goes out on the first frame at or after the delay, so it may be late by less than
    // one frame. The small term absorbs rounding.
    EXPECT_LT(reply.time - start, 1.0 + world.frame() + 1e-9);
}

// A person closing the interstitial (the desktop's stand-in): the close reply
// goes at the next frame, once, instead of after the delay.
TEST_F(HostApp, ClosingTheInterstitialSendsItsCloseReplyAtOnce) {
    // The delay is far longer than the time before the close, so a reply within the next two
    // frames cannot come from the timer.
    InProcessHostApp host({.closeDelay = 5.0});
    NDKHelper::AddSelector("AdSelectors", "onCloseReturn", recorder("close"), targetA);
    // With no interstitial on show there is nothing to close, and the call reports that with
    // false.
    EXPECT_FALSE(host.closeInterstitial());
    SendMessageWithParams("loadAdMobInterstitial", nullptr);
    EXPECT_TRUE(host.isInterstitialShown());
    world.advance(0.5);
    EXPECT_TRUE(host.closeInterstitial());
    world.step(2);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FALSE(host.isInterstitialShown());
    EXPECT_FALSE(host.closeInterstitial());
    // Goes past the original 5 s delay to show that the timed reply does not follow the early one.
    world.advance(6.0);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(HostApp, ShowAdShowsOnlyABannerThatWasLoaded) {
    InProcessHostApp host;
    // No banner has been loaded yet, so this has no effect on the host.
    SendMessageWithParams("showAd", nullptr);
    EXPECT_FALSE(host.isBannerShown());
    auto* params = stage::Dictionary::create();
    params->set("bundleid", stage::String::create("loadADMob"));
    SendMessageWithParams("loadAdMobBanner", params);
    // Loading alone puts the banner on show, at once and without another showAd.
    EXPECT_TRUE(host.isBannerShown());
    EXPECT_EQ(host.bannerHeight(), 100);
}

TEST_F(HostApp, AnswersTheInterstitialRequestOnlyWhenAsked) {
    for (bool answer : {true, false}) {
        calls.clear();
        // A new host for each round, so the message count below starts from zero.
        InProcessHostApp host({.answerInterstitialRequest = answer});
        // Drops the entry of the round before, so the registry does not collect duplicates of the
        // same name.
        NDKHelper::RemoveSelectorsInGroup("AdSelectors");
        NDKHelper::AddSelector("AdSelectors", "returnFromAD", recorder("ad"), targetA);
        SendMessageWithParams("requestAdMobInterstitial", nullptr);
        world.step(3);
        EXPECT_EQ(calls.size(), answer ? 1u : 0u);
        // Two messages are the request and its reply; one is the request alone.
        EXPECT_EQ(host.messages().size(), answer ? 2u : 1u);
    }
}

TEST_F(HostApp, APendingReplyDiesWithTheHost) {
    NDKHelper::AddSelector("AdSelectors", "onCloseReturn", recorder("close"), targetA);
    {
        // The inner block ends the host's life while its reply is still pending.
        InProcessHostApp host({.closeDelay = 0.5});
        SendMessageWithParams("loadAdMobInterstitial", nullptr);
        EXPECT_EQ(host.pendingReplies(), 1u);
    }
    // Runs well past the 0.5 s delay, so a reply that had outlived the host would have arrived by
    // now.
    world.advance(1.0);
    EXPECT_TRUE(calls.empty());
    SendMessageWithParams("loadAdMobInterstitial", nullptr);  // no host any more: dropped
    world.advance(1.0);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
