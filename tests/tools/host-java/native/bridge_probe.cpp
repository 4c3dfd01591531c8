// Native side of the Java bridge test (class BridgeProbe): a headless game
// world inside the JVM, driven from Java, read back from Java.
#include <jni.h>
#include <jansson.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/NDKHelper.h"
#include "host/SendMessageWithParams.h"
#include "stage/platform/jni/jni_env.h"
#include "stage/director/director.h"
#include "stage/platform/host_transport.h"
#include "stage/platform/log.h"
#include "stage/scene/scene.h"
#include "stage/storage/settings.h"
#include "stage/testing/world.h"

namespace {

// Members are destroyed in reverse order, so the target node is released while the world still
// exists. Keep `world` first.
struct Probe {
    stage::testing::World world;
    stage::RefPtr<stage::Node> target;
    std::vector<std::string> calls;
};

// Set by open and emptied by close. Functions such as step, listen and takeCalls use it without a
// check, so Java calls them only between those two.
std::unique_ptr<Probe> probe;

// A string that yields no UTF-8 text becomes an empty one, so callers can't tell the two apart.
std::string text(JNIEnv* env, jstring s) { return stage::jni::utf8Of(env, s).value_or(""); }

// Gives "null" when there is no JSON for the object and "?" when it can't be written out.
// Non-ASCII characters are escaped, so the text reaches Java as plain ASCII, and bare values such
// as 5 are allowed at the top level.
std::string jsonOf(stage::Ref* data) {
    json_t* json = NDKHelper::GetJsonFromObject(data);
    if (!json) return "null";
    char* dumped = json_dumps(json, JSON_COMPACT | JSON_ENSURE_ASCII | JSON_ENCODE_ANY);
    std::string out = dumped ? dumped : "?";
    // json_dumps allocates with malloc and leaves the text to the caller; free accepts the null of
    // a failed dump.
    std::free(dumped);
    json_decref(json);
    return out;
}

}  // namespace

extern "C" {

// The world has to exist before the scene is made and run. The target hangs in that scene, and one
// frame is stepped before control goes back to Java.
JNIEXPORT void JNICALL Java_com_brightloom_Velvetcrest_BridgeProbe_open(JNIEnv*, jclass) {
    stage::Log::setQuiet(true);
    probe = std::make_unique<Probe>();
    stage::Scene* scene = stage::Scene::create();
    stage::Director::getInstance()->runWithScene(scene);
    probe->target = stage::Node::create();
    scene->addChild(probe->target.get());
    probe->world.step();
}

// The selectors outlive the probe unless removed, and their callbacks use it, so the list is
// emptied before the probe goes.
JNIEXPORT void JNICALL Java_com_brightloom_Velvetcrest_BridgeProbe_close(JNIEnv*, jclass) {
    while (!NDKHelper::GetSelectorList().empty()) NDKHelper::RemoveAtIndex(0);
    probe.reset();
}

JNIEXPORT void JNICALL Java_com_brightloom_Velvetcrest_BridgeProbe_listen(JNIEnv* env, jclass, jstring group,
                                                                          jstring name) {
    // Held in a local and copied into the callback, which runs long after this call and its Java
    // strings are gone.
    const std::string method = text(env, name);
    NDKHelper::AddSelector(
        text(env, group), method,
        [method](stage::Node*, stage::Ref* data) { probe->calls.push_back(method + ":" + jsonOf(data)); },
        probe->target.get());
}

// A null paramsJson sends the message with null parameters, which differs from sending the JSON
// text "null".
JNIEXPORT void JNICALL Java_com_brightloom_Velvetcrest_BridgeProbe_send(JNIEnv* env, jclass, jstring name,
                                                                        jstring paramsJson) {
    stage::Ref* params = nullptr;
    if (paramsJson) {
        const std::string source = text(env, paramsJson);
        json_t* parsed = json_loadb(source.data(), source.size(), JSON_DECODE_ANY, nullptr);
        params = NDKHelper::GetObjectFromJson(parsed);
        json_decref(parsed);
    }
    SendMessageWithParams(text(env, name), params);
}

JNIEXPORT void JNICALL Java_com_brightloom_Velvetcrest_BridgeProbe_step(JNIEnv*, jclass, jint frames) {
    probe->world.step(frames);
}

// Joins the calls one to a line, such as "a:1" and "b:null", and forgets them, so each call is
// handed out once. No calls give an empty string.
JNIEXPORT jstring JNICALL Java_com_brightloom_Velvetcrest_BridgeProbe_takeCalls(JNIEnv* env, jclass) {
    std::string joined;
    for (const std::string& c : probe->calls) joined += (joined.empty() ? "" : "\n") + c;
    probe->calls.clear();
    return stage::jni::newString(env, joined);
}

// A key that is not set reads as 0, just like a stored 0.
JNIEXPORT jint JNICALL Java_com_brightloom_Velvetcrest_BridgeProbe_intSetting(JNIEnv* env, jclass, jstring key) {
    return stage::Settings::getInstance()->getIntegerForKey(text(env, key), 0);
}

JNIEXPORT jboolean JNICALL Java_com_brightloom_Velvetcrest_BridgeProbe_boolSetting(JNIEnv* env, jclass, jstring key) {
    return stage::Settings::getInstance()->getBoolForKey(text(env, key), false) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_brightloom_Velvetcrest_BridgeProbe_callHost(JNIEnv* env, jclass, jstring className,
                                                                                jstring method, jstring signature,
                                                                                jstring argument,
                                                                                jboolean fromNativeThread) {
    // The strings are copied out here because a JNIEnv belongs to its own thread and can't be used
    // on the one started below.
    const std::string c = text(env, className), m = text(env, method), s = text(env, signature),
                      a = text(env, argument);
    bool found = false;
    auto call = [&] { found = stage::HostTransport::callStaticStringMethod(c, m, s, a); };
    // The join makes the call finish before `found` is read, and keeps the captured locals alive
    // while the thread uses them.
    if (fromNativeThread)
        std::thread(call).join();
    else
        call();
    return found ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_brightloom_Velvetcrest_BridgeProbe_logged(JNIEnv* env, jclass, jstring line) {
    return stage::Log::contains(text(env, line)) ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
