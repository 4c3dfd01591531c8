package com.brightloom.Velvetcrest;

import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * A host without an ad service: it records every message of the game and
 * queues the reply the host contract asks for; {@link #deliverReplies} sends
 * them, on whichever thread calls it.
 */
final class StandInAdHost implements AndroidNDKHelper.Host {
    private static final Pattern METHOD_NAME = Pattern.compile("\"calling_method_name\":\"([^\"\\\\]*)\"");

    private final List<String> received = new ArrayList<>();
    private final List<String> replies = new ArrayList<>();
    private int bannerHeight = 100;
    private boolean bannerShown = false;

    static String methodOf(String json) {
        Matcher m = METHOD_NAME.matcher(json);
        return m.find() ? m.group(1) : "";
    }

    static String envelope(String name, String params) {
        return "{\"calling_method_name\":\"" + name + "\""
                + (params == null ? "" : ",\"calling_method_params\":" + params) + "}";
    }

    @Override
    public synchronized void onMessage(String json) {
        received.add(json);
        switch (methodOf(json)) {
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

    /** Sends the queued replies to the game. */
    void deliverReplies() {
        List<String> due;
        synchronized (this) {
            due = new ArrayList<>(replies);
            replies.clear();
        }
        for (String reply : due) {
            AndroidNDKHelper.CPPNativeCallHandler(reply);
        }
    }

    /** Every message the game sent, in order. */
    synchronized List<String> received() {
        return new ArrayList<>(received);
    }

    synchronized boolean isBannerShown() {
        return bannerShown;
    }

    /** The banner height reported to the game, in device pixels. */
    synchronized void setBannerHeight(int pixels) {
        bannerHeight = pixels;
    }

    synchronized void reset() {
        received.clear();
        replies.clear();
        bannerShown = false;
    }
}
