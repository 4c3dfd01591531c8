#pragma once
// Small JNI helpers: the calling thread's environment (attached when needed),
// local references released at the end of a scope, UTF-8 strings both ways,
// and pending exceptions taken and described.

#include <jni.h>

#include <optional>
#include <string>

namespace stage::jni {

// The JNIEnv of the calling thread. A thread the JVM does not know is
// attached for the scope and detached again at its end.
class ScopedEnv {
public:
    explicit ScopedEnv(JavaVM* vm);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    JNIEnv* get() const { return env_; }
    explicit operator bool() const { return env_ != nullptr; }

private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};

// A local reference deleted when the scope ends.
template <class T> class LocalRef {
public:
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~LocalRef() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    JNIEnv* env_;
    T ref_;
};

// A Java string from UTF-8 text (JNI's own conversion expects modified
// UTF-8, which differs for NUL and characters beyond the BMP). Null when the
// JVM failed; its exception is then pending.
jstring newString(JNIEnv* env, const std::string& utf8);
// The UTF-8 bytes of a Java string; nothing when the JVM failed (exception pending).
std::optional<std::string> utf8Of(JNIEnv* env, jstring s);

// Clears a pending exception and returns its description (toString);
// nothing when none was pending.
std::optional<std::string> takeException(JNIEnv* env);

}  // namespace stage::jni
