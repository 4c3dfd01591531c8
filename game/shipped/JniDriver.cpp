// The driver API (velvetcrest/driver.h) as native methods of the host class
// com.brightloom.Velvetcrest.AndroidNDKHelper. The game's callbacks become
// calls of the class's static methods, each optional (a missing one is not
// called):
//   void    onGameAudio(int call, String path, int id, boolean loop, float volume, float pitch, float pan)
//   void    onPhotoWritten(String path)
//   void    onQuitRequested(int status)
//   boolean onOpenUrl(String url)
//   void    onGameLog(int level, String tag, String line)     (any thread)
// Host messages keep their own path: RecieveCppMessage through the JNI host
// backend that JNI_OnLoad installs, answers through CPPNativeCallHandler.
#include <jni.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "stage/platform/jni/jni_env.h"
#include "stage/platform/log.h"
#include "velvetcrest/driver.h"

namespace {

using stage::jni::LocalRef;
using stage::jni::ScopedEnv;

// The host class and its callbacks, for the game that runs (game's thread;
// the log from any thread, until velvetcrest_shutdown returns).
struct JavaHost {
    JavaVM* vm = nullptr;
    jclass type = nullptr;  // a global reference
    jmethodID audio = nullptr, photo = nullptr, quit = nullptr, openUrl = nullptr, log = nullptr;
};

JavaHost javaHost;
std::mutex javaHostMutex;  // create and shutdown may come from different Java threads

jmethodID optionalMethod(JNIEnv* env, jclass type, const char* name, const char* signature) {
    jmethodID id = env->GetStaticMethodID(type, name, signature);
    if (!id) env->ExceptionClear();  // NoSuchMethodError: the host does without it
    return id;
}

// A host method that threw: its exception is cleared and described.
void clearThrown(JNIEnv* env, const char* method) {
    if (const auto thrown = stage::jni::takeException(env))
        stage::logWarning("driver: %s threw %s", method, thrown->c_str());
}

JavaHost* hostOf(void* user) { return static_cast<JavaHost*>(user); }

void onAudio(void* user, const velvetcrest_audio_event* e) {
    JavaHost* h = hostOf(user);
    ScopedEnv scoped(h->vm);
    if (!scoped || !h->audio) return;
    JNIEnv* env = scoped.get();
    LocalRef<jstring> path(env, stage::jni::newString(env, e->path));
    if (!path) return clearThrown(env, "onGameAudio");
    env->CallStaticVoidMethod(h->type, h->audio, jint(e->call), path.get(), jint(e->id), e->loop ? JNI_TRUE : JNI_FALSE,
                              jfloat(e->volume), jfloat(e->pitch), jfloat(e->pan));
    clearThrown(env, "onGameAudio");
}

void onPhotoWritten(void* user, const char* pathText) {
    JavaHost* h = hostOf(user);
    ScopedEnv scoped(h->vm);
    if (!scoped || !h->photo) return;
    JNIEnv* env = scoped.get();
    LocalRef<jstring> path(env, stage::jni::newString(env, pathText));
    if (!path) return clearThrown(env, "onPhotoWritten");
    env->CallStaticVoidMethod(h->type, h->photo, path.get());
    clearThrown(env, "onPhotoWritten");
}

void onQuitRequested(void* user, int status) {
    JavaHost* h = hostOf(user);
    ScopedEnv scoped(h->vm);
    if (!scoped || !h->quit) return;
    scoped.get()->CallStaticVoidMethod(h->type, h->quit, jint(status));
    clearThrown(scoped.get(), "onQuitRequested");
}

int onOpenUrl(void* user, const char* urlText) {
    JavaHost* h = hostOf(user);
    ScopedEnv scoped(h->vm);
    if (!scoped || !h->openUrl) return 0;
    JNIEnv* env = scoped.get();
    LocalRef<jstring> url(env, stage::jni::newString(env, urlText));
    if (!url) {
        clearThrown(env, "onOpenUrl");
        return 0;
    }
    const jboolean opened = env->CallStaticBooleanMethod(h->type, h->openUrl, url.get());
    if (env->ExceptionCheck()) {
        clearThrown(env, "onOpenUrl");
        return 0;
    }
    return opened == JNI_TRUE;
}

// Never logs itself: a line about a failing log would come straight back here.
void onLog(void* user, int level, const char* tagText, const char* lineText) {
    JavaHost* h = hostOf(user);
    ScopedEnv scoped(h->vm);
    if (!scoped || !h->log) {
        std::fprintf(stderr, "%s%s%s\n", tagText, *tagText ? ": " : "", lineText);
        return;
    }
    JNIEnv* env = scoped.get();
    LocalRef<jstring> tag(env, stage::jni::newString(env, tagText));
    LocalRef<jstring> line(env, tag ? stage::jni::newString(env, lineText) : nullptr);
    if (line) env->CallStaticVoidMethod(h->type, h->log, jint(level), tag.get(), line.get());
    if (env->ExceptionCheck()) env->ExceptionClear();
}

void releaseHost(JNIEnv* env) {
    if (javaHost.type) env->DeleteGlobalRef(javaHost.type);
    javaHost = JavaHost{};
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_brightloom_Velvetcrest_AndroidNDKHelper_nativeCreate(
    JNIEnv* env, jclass type, jint width, jint height, jstring packDir, jstring writableDir, jint logLevel) {
    std::lock_guard lock(javaHostMutex);
    if (javaHost.type) return VELVETCREST_ALREADY_RUNNING;
    if (!packDir || !writableDir) return VELVETCREST_BAD_ARGUMENT;
    const auto pack = stage::jni::utf8Of(env, packDir);
    const auto writable = stage::jni::utf8Of(env, writableDir);
    if (!pack || !writable) {
        env->ExceptionClear();
        return VELVETCREST_BAD_ARGUMENT;
    }
    if (env->GetJavaVM(&javaHost.vm) != JNI_OK) return VELVETCREST_FAILED;
    javaHost.type = static_cast<jclass>(env->NewGlobalRef(type));
    javaHost.audio = optionalMethod(env, type, "onGameAudio", "(ILjava/lang/String;IZFFF)V");
    javaHost.photo = optionalMethod(env, type, "onPhotoWritten", "(Ljava/lang/String;)V");
    javaHost.quit = optionalMethod(env, type, "onQuitRequested", "(I)V");
    javaHost.openUrl = optionalMethod(env, type, "onOpenUrl", "(Ljava/lang/String;)Z");
    javaHost.log = optionalMethod(env, type, "onGameLog", "(ILjava/lang/String;Ljava/lang/String;)V");

    velvetcrest_config config{};
    config.width = width;
    config.height = height;
    config.pack_dir = pack->c_str();
    config.writable_dir = writable->c_str();
    config.log_level = logLevel;
    config.host.user = &javaHost;
    config.host.audio = javaHost.audio ? onAudio : nullptr;
    config.host.photo_written = onPhotoWritten;
    config.host.quit_requested = onQuitRequested;
    config.host.open_url = onOpenUrl;
    config.host.log = javaHost.log ? onLog : nullptr;
    const int status = velvetcrest_create(&config);
    if (status != VELVETCREST_OK) releaseHost(env);
    return status;
}

JNIEXPORT jint JNICALL Java_com_brightloom_Velvetcrest_AndroidNDKHelper_nativeStep(JNIEnv*, jclass) {
    return velvetcrest_step();
}

JNIEXPORT jint JNICALL Java_com_brightloom_Velvetcrest_AndroidNDKHelper_nativeTouch(JNIEnv*, jclass, jint phase,
                                                                                    jint finger, jfloat x, jfloat y) {
    switch (phase) {
        case 0:
            return velvetcrest_touch_down(finger, x, y);
        case 1:
            return velvetcrest_touch_move(finger, x, y);
        case 2:
            return velvetcrest_touch_up(finger, x, y);
        case 3:
            return velvetcrest_touch_cancel(finger, x, y);
        default:
            return VELVETCREST_BAD_ARGUMENT;
    }
}

JNIEXPORT jint JNICALL Java_com_brightloom_Velvetcrest_AndroidNDKHelper_nativeBackKey(JNIEnv*, jclass) {
    return velvetcrest_back_key();
}

JNIEXPORT jint JNICALL Java_com_brightloom_Velvetcrest_AndroidNDKHelper_nativeBackground(JNIEnv*, jclass) {
    return velvetcrest_background();
}

JNIEXPORT jint JNICALL Java_com_brightloom_Velvetcrest_AndroidNDKHelper_nativeForeground(JNIEnv*, jclass) {
    return velvetcrest_foreground();
}

JNIEXPORT jint JNICALL Java_com_brightloom_Velvetcrest_AndroidNDKHelper_nativeResize(JNIEnv*, jclass, jint width,
                                                                                     jint height) {
    return velvetcrest_resize(width, height);
}

// Into a direct buffer of width * height * 4 bytes at least (rows of width * 4).
JNIEXPORT jint JNICALL Java_com_brightloom_Velvetcrest_AndroidNDKHelper_nativeReadFrame(JNIEnv* env, jclass,
                                                                                        jobject buffer) {
    if (!buffer) return VELVETCREST_BAD_ARGUMENT;
    auto* bytes = static_cast<uint8_t*>(env->GetDirectBufferAddress(buffer));
    const jlong capacity = env->GetDirectBufferCapacity(buffer);
    if (!bytes || capacity < 0) {
        stage::logWarning("driver: nativeReadFrame needs a direct ByteBuffer");
        return VELVETCREST_BAD_ARGUMENT;
    }
    int width = 0, height = 0;
    if (const int status = velvetcrest_frame_size(&width, &height)) return status;
    return velvetcrest_read_frame(bytes, size_t(width) * 4, size_t(capacity));
}

JNIEXPORT jlong JNICALL Java_com_brightloom_Velvetcrest_AndroidNDKHelper_nativeFrames(JNIEnv*, jclass) {
    return jlong(velvetcrest_frames());
}

JNIEXPORT jint JNICALL Java_com_brightloom_Velvetcrest_AndroidNDKHelper_nativeShutdown(JNIEnv* env, jclass) {
    std::lock_guard lock(javaHostMutex);
    const int status = velvetcrest_shutdown();
    // No callback runs once the game has ended.
    if (status == VELVETCREST_OK) releaseHost(env);
    return status;
}

}  // extern "C"
