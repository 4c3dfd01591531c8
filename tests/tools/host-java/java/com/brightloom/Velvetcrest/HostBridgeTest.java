package com.brightloom.Velvetcrest;

import java.util.ArrayList;
import java.util.List;
import java.util.Objects;

/**
 * Runs the game's message bridge both ways through JNI in this JVM: the game
 * sends to {@link AndroidNDKHelper}, the host replies through the native
 * handler, and the effects are read back from the game. Exits non-zero on any
 * failed check.
 */
public final class HostBridgeTest {
    private static final String HOST = "com/brightloom/Velvetcrest/AndroidNDKHelper";
    private static final String SELF = "com/brightloom/Velvetcrest/HostBridgeTest";
    private static final String STRING_TO_VOID = "(Ljava/lang/String;)V";

    private static int failures = 0;
    private static final List<String> recorded = new ArrayList<>();
    private static final StandInAdHost ads = new StandInAdHost();

    private HostBridgeTest() {}

    // ---- host methods the game side calls in the checks ----

    public static synchronized void record(String text) {
        recorded.add(Thread.currentThread().getName() + ": " + text);
    }

    public static void explode(String text) {
        throw new IllegalStateException("host failure on " + text);
    }

    // ---- checks ----

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok    " : "FAIL  ") + what);
        if (!ok) {
            failures++;
        }
    }

    private static void checkEquals(Object expected, Object actual, String what) {
        boolean ok = Objects.equals(expected, actual);
        check(ok, what);
        if (!ok) {
            System.out.println("      expected: " + expected);
            System.out.println("      actual:   " + actual);
        }
    }

    private static String last(List<String> list) {
        return list.isEmpty() ? null : list.get(list.size() - 1);
    }

    private static void bannerHeightReport() {
        ads.reset();
        ads.setBannerHeight(100);
        BridgeProbe.listen("bannerSel", "returnFromBanner");
        BridgeProbe.send("loadAdMobBanner", "{\"bundleid\":\"loadADMob\"}");
        checkEquals(List.of("{\"calling_method_name\":\"loadAdMobBanner\",\"calling_method_params\":{\"bundleid\":\"loadADMob\"}}"),
                ads.received(), "the banner request reaches RecieveCppMessage byte for byte");
        checkEquals(0, BridgeProbe.intSetting("adData"), "no height before the reply");

        ads.deliverReplies();
        checkEquals(0, BridgeProbe.intSetting("adData"), "the reply is not handled inside the native call");
        BridgeProbe.step(1);
        checkEquals(100, BridgeProbe.intSetting("adData"),
                "returnFromBanner {bundleid: 100} stores adData = 100 at the next frame");
        check(BridgeProbe.boolSetting("scaleY"), "and scaleY = true");
        checkEquals("{\"calling_method_name\":\"hideAd\"}", last(ads.received()),
                "the report is answered with hideAd, back through JNI");
        check(!ads.isBannerShown(), "so the host hides the banner");
        BridgeProbe.step(2);
        checkEquals("", BridgeProbe.takeCalls(), "a banner report never reaches the selector");
    }

    private static void interstitialClose() {
        ads.reset();
        BridgeProbe.listen("AdSelectors", "onCloseReturn");
        BridgeProbe.send("loadAdMobInterstitial", "{\"bundleid\":\"loadADMob\"}");
        ads.deliverReplies();
        checkEquals("", BridgeProbe.takeCalls(), "onCloseReturn is not dispatched inside the native call");
        BridgeProbe.step(1);
        checkEquals("onCloseReturn:null", BridgeProbe.takeCalls(), "but on the next frame, without params");
    }

    private static void textBeyondAscii() {
        ads.reset();
        BridgeProbe.listen("AdSelectors", "returnFromAD");
        AndroidNDKHelper.CPPNativeCallHandler("{\"calling_method_name\":\"returnFromAD\",\"calling_method_params\":"
                + "{\"text\":\"caf\u00e9 \uD83D\uDE00\",\"n\":7,\"r\":0.25,\"ok\":true}}");
        BridgeProbe.step(1);
        checkEquals("returnFromAD:{\"text\":\"caf\\u00E9 \\uD83D\\uDE00\",\"n\":\"7\",\"r\":\"0.25\",\"ok\":\"1\"}",
                BridgeProbe.takeCalls(), "a reply beyond ASCII arrives whole; numbers and booleans as strings");

        BridgeProbe.send("showAd", "{\"text\":\"caf\u00e9\"}");
        checkEquals("{\"calling_method_name\":\"showAd\",\"calling_method_params\":{\"text\":\"caf\\u00E9\"}}",
                last(ads.received()), "outgoing text is ASCII with escapes");
    }

    private static void lookups() {
        check(!BridgeProbe.callHost("com/brightloom/Velvetcrest/NoSuchHost", "RecieveCppMessage", STRING_TO_VOID, "x",
                false), "an unknown class is reported as not found");
        check(!BridgeProbe.callHost(HOST, "NoSuchMethod", STRING_TO_VOID, "x", false),
                "an unknown method is reported as not found");
        check(!BridgeProbe.callHost(HOST, "RecieveCppMessage", "(I)V", "x", false),
                "a method of another signature is not called");
        check(BridgeProbe.callHost(SELF, "record", STRING_TO_VOID, "here", false), "any class's method by name");
        check(!BridgeProbe.callHost(SELF, "explode", STRING_TO_VOID, "boom", false),
                "a host method that throws reports failure");
        check(BridgeProbe.logged("java.lang.IllegalStateException: host failure on boom"),
                "and its exception is logged, not left pending");
    }

    private static void nativeThreads() {
        synchronized (HostBridgeTest.class) {
            recorded.clear();
        }
        check(BridgeProbe.callHost(SELF, "record", STRING_TO_VOID, "first", true)
                && BridgeProbe.callHost(SELF, "record", STRING_TO_VOID, "second", true),
                "a native thread is attached for the call (twice)");
        check(!BridgeProbe.callHost(SELF, "explode", STRING_TO_VOID, "thread", true),
                "a throwing method called from a native thread reports failure");
        List<String> seen;
        synchronized (HostBridgeTest.class) {
            seen = new ArrayList<>(recorded);
        }
        checkEquals(2, seen.size(), "both calls arrived");
        check(seen.stream().allMatch(s -> !s.startsWith("main:") && (s.endsWith(": first") || s.endsWith(": second"))),
                "on a thread other than main: " + seen);
    }

    public static void main(String[] args) {
        AndroidNDKHelper.setHost(ads);
        BridgeProbe.open();
        try {
            bannerHeightReport();
            interstitialClose();
            textBeyondAscii();
            lookups();
            nativeThreads();
        } finally {
            BridgeProbe.close();
        }
        if (failures > 0) {
            System.out.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("all checks passed");
    }
}
