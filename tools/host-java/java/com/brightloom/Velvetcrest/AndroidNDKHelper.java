package com.brightloom.Velvetcrest;

/**
 * The host class of the game's native library: the message bridge both ways
 * and the driver that runs the game (docs/host-contract.md).
 *
 * <p>An app sets its {@link Host} and calls the native methods: {@link #nativeCreate}
 * and the game-thread methods (step, resize, read frame, frames, shutdown) from
 * its render thread; touches, the back key, background, foreground and
 * {@link #CPPNativeCallHandler} from any thread. The game calls the host back
 * on the render thread during those calls, except {@link Host#onLog}, which
 * may come from any thread.
 *
 * <p>The native library is {@code velvetcrest_jni}, or the one named by the
 * system property {@code velvetcrest.library}.
 */
public final class AndroidNDKHelper {
    static {
        System.loadLibrary(System.getProperty("velvetcrest.library", "velvetcrest_jni"));
    }

    // Results of the native methods (velvetcrest/driver.h).
    public static final int OK = 0;
    public static final int QUIT = 1;
    public static final int NOT_RUNNING = -1;
    public static final int ALREADY_RUNNING = -2;
    public static final int WRONG_THREAD = -3;
    public static final int BUSY = -4;
    public static final int BAD_ARGUMENT = -5;
    public static final int FAILED = -6;

    public static final int LOG_ERROR = 0;
    public static final int LOG_WARNING = 1;
    public static final int LOG_INFO = 2;
    public static final int LOG_DEBUG = 3;

    public static final int TOUCH_DOWN = 0;
    public static final int TOUCH_MOVE = 1;
    public static final int TOUCH_UP = 2;
    public static final int TOUCH_CANCEL = 3;

    // The sound calls of Host#onAudio.
    public static final int AUDIO_PLAY_MUSIC = 0;
    public static final int AUDIO_STOP_MUSIC = 1;
    public static final int AUDIO_MUSIC_VOLUME = 2;
    public static final int AUDIO_PAUSE_MUSIC = 3;
    public static final int AUDIO_RESUME_MUSIC = 4;
    public static final int AUDIO_PLAY_EFFECT = 5;
    public static final int AUDIO_STOP_EFFECT = 6;
    public static final int AUDIO_PAUSE_EFFECT = 7;
    public static final int AUDIO_RESUME_EFFECT = 8;
    public static final int AUDIO_STOP_ALL_EFFECTS = 9;
    public static final int AUDIO_PAUSE_ALL_EFFECTS = 10;
    public static final int AUDIO_RESUME_ALL_EFFECTS = 11;

    /** What the app does for the game. Every method may be left as it is. */
    public interface Host {
        /** A message of the game (an ad request); answer through {@link #CPPNativeCallHandler}, from any thread. */
        default void onMessage(String json) {}

        /** A sound call for the platform's player: {@code path} for the plays, {@code id} for an effect's calls. */
        default void onAudio(int call, String path, int id, boolean loop, float volume, float pitch, float pan) {}

        /** The game has written the photo of the finished look (a PNG) to {@code path}. */
        default void onPhotoWritten(String path) {}

        /** The game asks the app to close (the exit dialog's "yes"); its frames have stopped. */
        default void onQuitRequested(int status) {}

        /** Opens a store page or the privacy page; true when it was opened. */
        default boolean onOpenUrl(String url) {
            return false;
        }

        /** One line of the game's log (from any thread). */
        default void onLog(int level, String tag, String line) {
            System.err.println(tag.isEmpty() ? line : tag + ": " + line);
        }
    }

    private static final Host NO_HOST = new Host() {};
    private static volatile Host host = NO_HOST;

    private AndroidNDKHelper() {}

    /** The app's host; null puts back one that does nothing. */
    public static void setHost(Host h) {
        host = h == null ? NO_HOST : h;
    }

    /** The game's side of the bridge: one JSON message from the host, from any thread. */
    public static native void CPPNativeCallHandler(String json);

    /** Makes the game on a screen of width x height pixels and launches it; the caller's thread is the game's. */
    public static native int nativeCreate(int width, int height, String packDir, String writableDir, int logLevel);

    /** One frame of 1/30 s; {@link #QUIT} once the game has asked to close. */
    public static native int nativeStep();

    /** A finger's {@code phase} (TOUCH_*) at a point in screen pixels, origin top left. */
    public static native int nativeTouch(int phase, int finger, float x, float y);

    public static native int nativeBackKey();

    public static native int nativeBackground();

    public static native int nativeForeground();

    public static native int nativeResize(int width, int height);

    /** The current frame as RGBA, top row first, into a direct buffer of width * height * 4 bytes. */
    public static native int nativeReadFrame(java.nio.ByteBuffer rgba);

    /** Frames run so far. */
    public static native long nativeFrames();

    public static native int nativeShutdown();

    // ---- called by the game ----

    /** Called by the game (the name is the game's) with one message. */
    public static void RecieveCppMessage(String json) {
        host.onMessage(json);
    }

    private static void onGameAudio(int call, String path, int id, boolean loop, float volume, float pitch,
            float pan) {
        host.onAudio(call, path, id, loop, volume, pitch, pan);
    }

    private static void onPhotoWritten(String path) {
        host.onPhotoWritten(path);
    }

    private static void onQuitRequested(int status) {
        host.onQuitRequested(status);
    }

    private static boolean onOpenUrl(String url) {
        return host.onOpenUrl(url);
    }

    private static void onGameLog(int level, String tag, String line) {
        host.onLog(level, tag, line);
    }
}
