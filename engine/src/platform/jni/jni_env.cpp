/*
 * Reaches the JVM from whatever thread is running, converts strings from and to standard UTF-8,
 * and turns a pending Java exception into text. The string helpers may return with an exception
 * still pending, which the caller must clear before most other JNI calls; takeException does that
 * and describes it by way of utf8Of.
 */
#include "stage/platform/jni/jni_env.h"

#include <algorithm>

namespace stage::jni {

ScopedEnv::ScopedEnv(JavaVM* vm) : vm_(vm) {
    if (!vm_) return;
    void* env = nullptr;
    const jint state = vm_->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_OK) {
        env_ = static_cast<JNIEnv*>(env);
    } else if (state == JNI_EDETACHED) {
        // A thread the JVM does not know is attached for the life of this object.
        if (vm_->AttachCurrentThread(&env, nullptr) == JNI_OK) {
            env_ = static_cast<JNIEnv*>(env);
            attached_ = true;
        }
    }
}

ScopedEnv::~ScopedEnv() {
    // Detaches just what this object attached: a nested ScopedEnv finds the thread attached and
    // leaves it so.
    if (attached_) vm_->DetachCurrentThread();
}

namespace {

bool plainAscii(const std::string& s) {
    // NewStringUTF expects modified UTF-8, which differs for zero bytes and characters beyond
    // U+FFFF; ASCII without zeros is the same in both.
    return std::all_of(s.begin(), s.end(), [](char c) { return c > 0 && static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

jstring newString(JNIEnv* env, const std::string& utf8) {
    if (plainAscii(utf8)) return env->NewStringUTF(utf8.c_str());
    LocalRef<jbyteArray> bytes(env, env->NewByteArray(jsize(utf8.size())));
    if (!bytes) return nullptr;
    env->SetByteArrayRegion(bytes.get(), 0, jsize(utf8.size()), reinterpret_cast<const jbyte*>(utf8.data()));
    LocalRef<jclass> stringClass(env, env->FindClass("java/lang/String"));
    if (!stringClass) return nullptr;
    jmethodID init = env->GetMethodID(stringClass.get(), "<init>", "([BLjava/lang/String;)V");
    if (!init) return nullptr;
    LocalRef<jstring> charset(env, env->NewStringUTF("UTF-8"));
    if (!charset) return nullptr;
    return static_cast<jstring>(env->NewObject(stringClass.get(), init, bytes.get(), charset.get()));
}

// A null Java string gives an empty text; nullopt means that the conversion failed.
std::optional<std::string> utf8Of(JNIEnv* env, jstring s) {
    if (!s) return std::string();
    LocalRef<jclass> stringClass(env, env->GetObjectClass(s));
    jmethodID getBytes = env->GetMethodID(stringClass.get(), "getBytes", "(Ljava/lang/String;)[B");
    if (!getBytes) return std::nullopt;
    LocalRef<jstring> charset(env, env->NewStringUTF("UTF-8"));
    if (!charset) return std::nullopt;
    LocalRef<jbyteArray> bytes(env, static_cast<jbyteArray>(env->CallObjectMethod(s, getBytes, charset.get())));
    if (env->ExceptionCheck() || !bytes) return std::nullopt;
    std::string out(std::size_t(env->GetArrayLength(bytes.get())), '\0');
    env->GetByteArrayRegion(bytes.get(), 0, jsize(out.size()), reinterpret_cast<jbyte*>(out.data()));
    return out;
}

std::optional<std::string> takeException(JNIEnv* env) {
    LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
    if (!thrown) return std::nullopt;
    // Cleared first, because calls such as GetMethodID must not be made while an exception is
    // pending.
    env->ExceptionClear();
    const std::string unknown = "an exception that cannot describe itself";
    LocalRef<jclass> type(env, env->GetObjectClass(thrown.get()));
    jmethodID toString = env->GetMethodID(type.get(), "toString", "()Ljava/lang/String;");
    if (!toString) {
        env->ExceptionClear();
        return unknown;
    }
    LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(thrown.get(), toString)));
    // toString() is Java code and may throw too; that second exception must not be left pending
    // either.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return unknown;
    }
    std::optional<std::string> described = utf8Of(env, text.get());
    if (!described) {
        env->ExceptionClear();
        return unknown;
    }
    return described;
}

}  // namespace stage::jni
