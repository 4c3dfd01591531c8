#pragma once
// The host transport over JNI: the game's outgoing calls become calls of a
// static Java method taking one String and returning void.
//
// Classes are looked up by name from the calling thread; a thread attached
// from native code sees only the system class loader, so the loader of the
// class that loaded the library is kept as a second place to look.

#include <jni.h>

#include "stage/platform/host_transport.h"

namespace stage::jni {

// A new global reference to the loader of the class `className` (slashes),
// or null when the class is not found (no exception left pending).
jobject classLoaderOf(JNIEnv* env, const char* className);

class JniHostBackend : public stage::HostBackend {
public:
    // `classLoader` (a global reference, may be null) is not owned: the
    // library keeps it while the backend is installed.
    JniHostBackend(JavaVM* vm, JNIEnv* env, jobject classLoader);

    bool callStaticStringMethod(const std::string& className, const std::string& method, const std::string& signature,
                                const std::string& argument) override;

private:
    // A local reference to the class, or null (no exception left pending).
    jclass findClass(JNIEnv* env, const std::string& className) const;

    JavaVM* vm_;
    jobject classLoader_ = nullptr;
    jmethodID loadClass_ = nullptr;
};

}  // namespace stage::jni
