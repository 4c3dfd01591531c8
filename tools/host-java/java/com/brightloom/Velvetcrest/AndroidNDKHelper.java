package com.brightloom.Velvetcrest;

import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The host side of the game's message bridge, as a plain Java program sees it.
 *
 * <p>The game calls {@link #RecieveCppMessage} (the name is the game's) with one
 * JSON message; this host records it and queues the reply the host contract
 * asks for. Replies go back through the native {@link #CPPNativeCallHandler}
 * when the game's thread calls {@link #deliverReplies} between frames, never
 * inside the game's call: the game registers for a reply after sending.
 *
 * <p>The native library is {@code velvetcrest_jni}, or the one named by the
 * system property {@code velvetcrest.library}.
 */
public final class AndroidNDKHelper {
    static {
        System.loadLibrary(System.getProperty("velvetcrest.library", "velvetcrest_jni"));
    }

    private static final Pattern METHOD_NAME = Pattern.compile("\"calling_method_name\":\"([^\"\\\\]*)\"");

    private static final List<String> received = new ArrayList<>();
    private static final List<String> replies = new ArrayList<>();
    private static int bannerHeight = 100;
    private static boolean bannerShown = false;

    private AndroidNDKHelper() {}

    /** The game's side of the bridge: one JSON message from the host. */
    public static native void CPPNativeCallHandler(String json);

    /** Called by the game, on its own thread, with one message. */
    public static void RecieveCppMessage(String json) {
        synchronized (AndroidNDKHelper.class) {
            received.add(json);
            Matcher m = METHOD_NAME.matcher(json);
            String name = m.find() ? m.group(1) : "";
            switch (name) {
                case "loadAdMobBanner":
                    bannerShown = true;
                    replies.add(envelope("returnFromBanner", "{\"bundleid\":\"" + bannerHeight + "\"}"));
                    break;
                case "requestAdMobInterstitial":
                    replies.add(envelope("returnFromAD", null));
                    break;
                case "loadAdMobInterstitial":
                    // No real advertisement: it is closed at once.
                    replies.add(envelope("onCloseReturn", null));
                    break;
                case "hideAd":
                    bannerShown = false;
                    break;
                case "showAd":
                    bannerShown = true;
                    break;
                default:
                    break;
            }
        }
    }

    /** Sends the queued replies to the game; call it on the game's thread. */
    public static void deliverReplies() {
        List<String> due;
        synchronized (AndroidNDKHelper.class) {
            due = new ArrayList<>(replies);
            replies.clear();
        }
        for (String reply : due) {
            CPPNativeCallHandler(reply);
        }
    }

    /** Every message the game sent since the last reset, in order. */
    public static synchronized List<String> received() {
        return new ArrayList<>(received);
    }

    public static synchronized boolean isBannerShown() {
        return bannerShown;
    }

    /** The banner height reported to the game, in device pixels. */
    public static synchronized void setBannerHeight(int pixels) {
        bannerHeight = pixels;
    }

    public static synchronized void reset() {
        received.clear();
        replies.clear();
        bannerShown = false;
    }

    private static String envelope(String name, String params) {
        return "{\"calling_method_name\":\"" + name + "\""
                + (params == null ? "" : ",\"calling_method_params\":" + params) + "}";
    }
}
