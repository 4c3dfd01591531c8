/*
 * Calls static Java methods through JNI for the host transport. A call attaches the thread if
 * needed, finds the class and method, converts the argument and then calls; a failure on the way
 * gives false, with the Java exception cleared. FindClass on a natively created thread sees only
 * the system class loader, so a loader taken earlier by classLoaderOf serves as the second way to
 * a class.
 */
#include "stage/platform/jni/jni_host_backend.h"

#include <algorithm>

#include "stage/platform/jni/jni_env.h"
#include "stage/platform/log.h"

namespace stage::jni {

namespace {
constexpr const char* kStringToVoid = "(Ljava/lang/String;)V";
}

jobject classLoaderOf(JNIEnv* env, const char* className) {
    LocalRef<jclass> type(env, env->FindClass(className));
    // Runs only if the class was found, since a JNI lookup must not follow a failed one while its
    // exception is pending; the check below covers both.
    LocalRef<jclass> classType(env, type ? env->FindClass("java/lang/Class") : nullptr);
    jmethodID getClassLoader =
        classType ? env->GetMethodID(classType.get(), "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
    if (!getClassLoader) {
        env->ExceptionClear();
        return nullptr;
    }
    LocalRef<jobject> loader(env, env->CallObjectMethod(type.get(), getClassLoader));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return nullptr;
    }
    // A global reference, because the local one ends with this scope and belongs to one thread;
    // the caller owns the result.
    return loader ? env->NewGlobalRef(loader.get()) : nullptr;
}

// Keeps classLoader as given, without a reference of its own, so it must be a global one that
// stays valid while this backend uses it. Null turns off the fallback in findClass.
JniHostBackend::JniHostBackend(JavaVM* vm, JNIEnv* env, jobject classLoader) : vm_(vm), classLoader_(classLoader) {
    if (!classLoader_) return;
    LocalRef<jclass> loaderType(env, env->GetObjectClass(classLoader_));
    loadClass_ = env->GetMethodID(loaderType.get(), "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    if (!loadClass_) {
        env->ExceptionClear();
        classLoader_ = nullptr;
    }
}

jclass JniHostBackend::findClass(JNIEnv* env, const std::string& className) const {
    if (jclass found = env->FindClass(className.c_str())) return found;
    env->ExceptionClear();
    if (!classLoader_) return nullptr;
    std::string dotted = className;
    // FindClass wants slashes but loadClass wants dots: a/b/C becomes a.b.C.
    std::replace(dotted.begin(), dotted.end(), '/', '.');
    LocalRef<jstring> name(env, env->NewStringUTF(dotted.c_str()));
    if (!name) {
        env->ExceptionClear();
        return nullptr;
    }
    auto* found = static_cast<jclass>(env->CallObjectMethod(classLoader_, loadClass_, name.get()));
    if (env->ExceptionCheck()) {  // ClassNotFoundException: simply not there
        env->ExceptionClear();
        return nullptr;
    }
    return found;
}

bool JniHostBackend::callStaticStringMethod(const std::string& className, const std::string& method,
                                            const std::string& signature, const std::string& argument) {
    // The call below passes exactly one String and expects no result, so another signature would
    // not match its arguments.
    if (signature != kStringToVoid) {
        stage::logWarning("host transport: %s.%s%s is not a static void method taking a String; not called",
                          className.c_str(), method.c_str(), signature.c_str());
        return false;
    }
    ScopedEnv scoped(vm_);  // outlives every local reference below
    if (!scoped) {
        stage::logWarning("host transport: this thread cannot reach the JVM; %s.%s not called", className.c_str(),
                          method.c_str());
        return false;
    }
    JNIEnv* env = scoped.get();
    LocalRef<jclass> type(env, findClass(env, className));
    // A missing class or method is not logged; false tells the caller.
    if (!type) return false;
    jmethodID target = env->GetStaticMethodID(type.get(), method.c_str(), signature.c_str());
    if (!target) {
        env->ExceptionClear();
        return false;
    }
    LocalRef<jstring> text(env, newString(env, argument));
    if (!text) {
        const auto why = takeException(env);
        stage::logWarning("host transport: cannot make the Java string for %s.%s: %s", className.c_str(),
                          method.c_str(), why ? why->c_str() : "no reason given");
        return false;
    }
    env->CallStaticVoidMethod(type.get(), target, text.get());
    // Taken here so that the exception does not stay pending on the thread after this call.
    if (const auto thrown = takeException(env)) {
        stage::logWarning("host transport: %s.%s threw %s", className.c_str(), method.c_str(), thrown->c_str());
        return false;
    }
    return true;
}

}  // namespace stage::jni
