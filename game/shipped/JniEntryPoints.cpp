// The library's JNI entry points: loading (keeps the JavaVM, installs the JNI
// backend of the host transport and the game's incoming handler) and the
// native method through which the host replies.
#include <jni.h>

#include <memory>

#include "host/HostEndpoint.h"
#include "host/NativeCallHandler.h"
#include "stage/platform/jni/jni_env.h"
#include "stage/platform/jni/jni_host_backend.h"
#include "stage/platform/host_transport.h"
#include "stage/platform/log.h"

namespace {

// The loader of the host class (global reference), for threads attached from native code.
jobject hostClassLoader = nullptr;

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    void* raw = nullptr;
    if (vm->GetEnv(&raw, JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    auto* env = static_cast<JNIEnv*>(raw);
    hostClassLoader = stage::jni::classLoaderOf(env, HostEndpoint::kClassName);
    stage::HostTransport::setBackend(std::make_unique<stage::jni::JniHostBackend>(vm, env, hostClassLoader));
    InstallNativeCallHandler();
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* vm, void*) {
    stage::HostTransport::setBackend(nullptr);
    void* env = nullptr;
    if (hostClassLoader && vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK)
        static_cast<JNIEnv*>(env)->DeleteGlobalRef(hostClassLoader);
    hostClassLoader = nullptr;
}

extern "C" JNIEXPORT void JNICALL Java_com_brightloom_Velvetcrest_AndroidNDKHelper_CPPNativeCallHandler(JNIEnv* env,
                                                                                                        jclass,
                                                                                                        jstring json) {
    if (!json) {
        stage::logWarning("CPPNativeCallHandler: no message (null)");
        return;
    }
    const auto text = stage::jni::utf8Of(env, json);
    if (!text) {
        const auto why = stage::jni::takeException(env);
        stage::logWarning("CPPNativeCallHandler: cannot read the message: %s", why ? why->c_str() : "no reason given");
        return;
    }
    if (!stage::HostTransport::callNativeHandler(HostEndpoint::kClassName, HostEndpoint::kNativeMethod, *text))
        stage::logWarning("CPPNativeCallHandler: no handler registered, message dropped");
}
