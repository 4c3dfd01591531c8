// The host transport: outgoing static-method calls through the in-process host
// or an installed backend, incoming calls through registered native handlers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "stage/platform/host_transport.h"

using stage::HostTransport;
using stage::InProcessHost;

namespace {

constexpr const char* kClass = "com/example/Host";
// This is a JNI descriptor: one String argument and a void result, which is the only shape used by
// the methods registered here.
constexpr const char* kSig = "(Ljava/lang/String;)V";

class HostTransportTest : public ::testing::Test {
protected:
    // The registrations are made through static calls and outlive a test, while the lambdas
    // registered below capture locals of the test body by reference. Clearing every key the tests
    // use keeps a later test from calling into variables that no longer exist.
    void TearDown() override {
        InProcessHost::unregisterClass(kClass);
        InProcessHost::unregisterClass("com/example/Other");
        HostTransport::setBackend(nullptr);
        HostTransport::registerNativeHandler(kClass, "native", nullptr);
    }
};

TEST_F(HostTransportTest, CallsReachOnlyTheMethodOfThatClassNameAndSignature) {
    std::vector<std::string> got;
    InProcessHost::registerStaticMethod(kClass, "receive", kSig, [&](const std::string& s) { got.push_back(s); });
    InProcessHost::registerStaticMethod("com/example/Other", "receive", kSig,
                                        [&](const std::string& s) { got.push_back("other:" + s); });

    // Each row after the first changes one part of the key, so a lookup that ignored the class,
    // the method's case or the signature would fail on exactly one row.
    struct Case {
        const char* className;
        const char* method;
        const char* signature;
        bool found;
    };
    const Case cases[] = {
        {kClass, "receive", kSig, true},
        {kClass, "Receive", kSig, false},
        {kClass, "receive", "(I)V", false},
        {"com/example/Missing", "receive", kSig, false},
        {"com/example/Other", "receive", kSig, true},
    };
    for (const Case& c : cases) {
        got.clear();
        EXPECT_EQ(HostTransport::callStaticStringMethod(c.className, c.method, c.signature, "{\"a\":1}"), c.found)
            << c.className << "." << c.method << c.signature;
        EXPECT_EQ(got.size(), c.found ? 1u : 0u);
    }
    // This reads what the last row left in got, so the row for com/example/Other has to stay last.
    // The prefix proves which lambda ran, and the JSON after it shows the argument arrived
    // unchanged.
    EXPECT_EQ(got.back(), "other:{\"a\":1}");

    // Unregistering works by class: the same method name and signature under the other class must
    // still be reachable.
    InProcessHost::unregisterClass(kClass);
    EXPECT_FALSE(HostTransport::callStaticStringMethod(kClass, "receive", kSig, "x"));
    EXPECT_TRUE(HostTransport::callStaticStringMethod("com/example/Other", "receive", kSig, "x"));
}

TEST_F(HostTransportTest, AnInstalledBackendTakesOverUntilRemoved) {
    // The recorder writes through a pointer because the transport takes ownership of the backend.
    // The list itself stays in the test and can still be read after the backend is removed.
    struct Recorder : stage::HostBackend {
        std::vector<std::string>* calls;
        bool callStaticStringMethod(const std::string& c, const std::string& m, const std::string& s,
                                    const std::string& a) override {
            calls->push_back(c + "." + m + s + " " + a);
            return m == "known";
        }
    };
    std::vector<std::string> platform, inProcess;
    // Registered under the same key the backend will be asked for, so an empty inProcess below
    // proves that the call did not go to both.
    InProcessHost::registerStaticMethod(kClass, "known", kSig, [&](const std::string& a) { inProcess.push_back(a); });
    auto backend = std::make_unique<Recorder>();
    backend->calls = &platform;
    HostTransport::setBackend(std::move(backend));
    EXPECT_TRUE(HostTransport::hasPlatformBackend());

    // The backend's own result comes back to the caller: true for "known", false for "unknown".
    EXPECT_TRUE(HostTransport::callStaticStringMethod(kClass, "known", kSig, "one"));
    EXPECT_FALSE(HostTransport::callStaticStringMethod(kClass, "unknown", kSig, "two"));
    EXPECT_EQ(platform, (std::vector<std::string>{"com/example/Host.known(Ljava/lang/String;)V one",
                                                  "com/example/Host.unknown(Ljava/lang/String;)V two"}));
    EXPECT_TRUE(inProcess.empty());

    // Removing the backend brings the in-process host back with its earlier registration intact,
    // so "three" arrives without registering again.
    HostTransport::setBackend(nullptr);
    EXPECT_FALSE(HostTransport::hasPlatformBackend());
    EXPECT_TRUE(HostTransport::callStaticStringMethod(kClass, "known", kSig, "three"));
    EXPECT_EQ(inProcess, std::vector<std::string>{"three"});
    EXPECT_EQ(platform.size(), 2u);
}

TEST_F(HostTransportTest, NativeHandlersAreFoundByClassAndMethodAndCanBeReplacedOrRemoved) {
    // A call without a handler reports false and is not kept for later: first ends up holding "a"
    // alone, without "lost".
    EXPECT_FALSE(HostTransport::callNativeHandler(kClass, "native", "lost"));
    std::vector<std::string> first, second;
    HostTransport::registerNativeHandler(kClass, "native", [&](const std::string& a) { first.push_back(a); });
    EXPECT_TRUE(HostTransport::hasNativeHandler(kClass, "native"));
    EXPECT_FALSE(HostTransport::callNativeHandler(kClass, "other", "x"));
    EXPECT_FALSE(HostTransport::callNativeHandler("com/example/Other", "native", "x"));
    EXPECT_TRUE(HostTransport::callNativeHandler(kClass, "native", "a"));

    // Registering under an existing key replaces the handler instead of adding one, so "b" reaches
    // second only.
    HostTransport::registerNativeHandler(kClass, "native", [&](const std::string& a) { second.push_back(a); });
    EXPECT_TRUE(HostTransport::callNativeHandler(kClass, "native", "b"));
    HostTransport::registerNativeHandler(kClass, "native", nullptr);
    EXPECT_FALSE(HostTransport::hasNativeHandler(kClass, "native"));
    EXPECT_FALSE(HostTransport::callNativeHandler(kClass, "native", "c"));
    EXPECT_EQ(first, std::vector<std::string>{"a"});
    EXPECT_EQ(second, std::vector<std::string>{"b"});
}

// A host that answers inside the call, whose answer makes the library send
// again, and a method that unregisters its own class while it runs.
TEST_F(HostTransportTest, CallsMayNestAndAMethodMayUnregisterItsOwnClass) {
    std::vector<std::string> trail;
    InProcessHost::registerStaticMethod(kClass, "receive", kSig, [&](const std::string& a) {
        trail.push_back("host got " + a);
        // Only "ping" is answered. The "thanks" sent from the native handler arrives here again,
        // one level deeper, and ends the exchange; answering it too would recurse without end.
        if (a == "ping") HostTransport::callNativeHandler(kClass, "native", "pong");
    });
    HostTransport::registerNativeHandler(kClass, "native", [&](const std::string& a) {
        trail.push_back("library got " + a);
        HostTransport::callStaticStringMethod(kClass, "receive", kSig, "thanks");
    });
    ASSERT_TRUE(HostTransport::callStaticStringMethod(kClass, "receive", kSig, "ping"));
    EXPECT_EQ(trail, (std::vector<std::string>{"host got ping", "library got pong", "host got thanks"}));

    int calls = 0;
    // The lambda removes its own registration while it is still running. The call in progress must
    // nevertheless finish and report true, and the next one finds nothing, so calls stays at 1.
    InProcessHost::registerStaticMethod("com/example/Other", "once", kSig, [&](const std::string&) {
        ++calls;
        InProcessHost::unregisterClass("com/example/Other");
    });
    EXPECT_TRUE(HostTransport::callStaticStringMethod("com/example/Other", "once", kSig, ""));
    EXPECT_FALSE(HostTransport::callStaticStringMethod("com/example/Other", "once", kSig, ""));
    EXPECT_EQ(calls, 1);
}

}  // namespace
