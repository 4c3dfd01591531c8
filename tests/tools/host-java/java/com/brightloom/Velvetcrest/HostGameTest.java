package com.brightloom.Velvetcrest;

import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.HashSet;
import java.util.List;
import java.util.Objects;
import java.util.Set;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.stream.Stream;

/**
 * A host app that plays the game through the shipped library: it creates the
 * game on the pack (the first argument), steps its frames on this thread (the
 * render thread), taps through the main menu and the selection into hair wish,
 * answers the banner and interstitial messages from a thread of its own (as an
 * ad SDK does), pauses and resumes the game, reads frames back, and sends 1,000
 * replies from two more threads while the game plays. Exits non-zero on any
 * failed check.
 */
public final class HostGameTest {
    private static final int WIDTH = 640;
    private static final int HEIGHT = 960;
    private static final int REPLIES_EACH = 500;
    private static final PlayingHost host = new PlayingHost();

    private static int failures = 0;

    private HostGameTest() {}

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

    /** What the app does for the game: its ad service answers on a thread of its own. */
    private static final class PlayingHost implements AndroidNDKHelper.Host {
        final ExecutorService adThread = Executors.newSingleThreadExecutor(r -> new Thread(r, "ad-sdk"));
        final AtomicInteger unanswered = new AtomicInteger();
        final List<String> messages = new ArrayList<>();
        final List<Integer> audioCalls = new ArrayList<>();
        final List<String> logLines = new ArrayList<>();
        final Set<String> callbackThreads = new HashSet<>();
        int quitStatus = -1;

        @Override
        public synchronized void onMessage(String json) {
            messages.add(json);
            callbackThreads.add(Thread.currentThread().getName());
            final String reply;
            switch (StandInAdHost.methodOf(json)) {
                case "loadAdMobBanner":
                    reply = StandInAdHost.envelope("returnFromBanner", "{\"bundleid\":\"100\"}");
                    break;
                case "requestAdMobInterstitial":
                    reply = StandInAdHost.envelope("returnFromAD", null);
                    break;
                case "loadAdMobInterstitial":
                    reply = StandInAdHost.envelope("onCloseReturn", null);
                    break;
                default:
                    return;
            }
            unanswered.incrementAndGet();
            adThread.execute(() -> {
                try {
                    AndroidNDKHelper.CPPNativeCallHandler(reply);
                } finally {
                    unanswered.decrementAndGet();
                }
            });
        }

        /**
         * A phone's ad service answers well within its 33 ms frames; these steps
         * run far faster than that, so each waits for the answers asked for in it.
         */
        void awaitAnswers() {
            long deadline = System.nanoTime() + 5_000_000_000L;
            while (unanswered.get() > 0 && System.nanoTime() < deadline) {
                Thread.yield();
            }
        }

        @Override
        public synchronized void onAudio(int call, String path, int id, boolean loop, float volume, float pitch,
                float pan) {
            audioCalls.add(call);
            callbackThreads.add(Thread.currentThread().getName());
        }

        @Override
        public synchronized void onQuitRequested(int status) {
            quitStatus = status;
        }

        @Override
        public synchronized void onLog(int level, String tag, String line) {
            logLines.add(line);
        }

        synchronized int messageCount(String method) {
            int n = 0;
            for (String m : messages) {
                n += StandInAdHost.methodOf(m).equals(method) ? 1 : 0;
            }
            return n;
        }

        synchronized boolean logged(String line) {
            return logLines.contains(line);
        }

        synchronized List<Integer> takeAudio() {
            List<Integer> calls = new ArrayList<>(audioCalls);
            audioCalls.clear();
            return calls;
        }

        /** The heights of the banner reports the game took: each logs its height, two figures, "breaked here". */
        synchronized List<Integer> reportsTaken() {
            List<Integer> heights = new ArrayList<>();
            for (int i = 3; i < logLines.size(); i++) {
                String report = logLines.get(i - 3);
                if (logLines.get(i).equals("breaked here") && report.startsWith("ad size form java ")) {
                    heights.add((int) Double.parseDouble(report.substring(18)));
                }
            }
            return heights;
        }
    }

    private static void steps(int frames) {
        for (int i = 0; i < frames; i++) {
            int status = AndroidNDKHelper.nativeStep();
            if (status != AndroidNDKHelper.OK) {
                check(false, "a step returned " + status);
                return;
            }
            host.awaitAnswers();
        }
    }

    /** Steps until `done` holds, at most `frames` frames; false when it never did. */
    private static boolean stepUntil(java.util.function.BooleanSupplier done, int frames) {
        for (int i = 0; i < frames && !done.getAsBoolean(); i++) {
            steps(1);
        }
        return done.getAsBoolean();
    }

    /** A tap at a point of the 640 x 960 design window (origin bottom left). */
    private static void tap(float x, float y) {
        float px = x * WIDTH / 640f;
        float py = (960f - y) * HEIGHT / 960f;
        checkEquals(AndroidNDKHelper.OK, AndroidNDKHelper.nativeTouch(AndroidNDKHelper.TOUCH_DOWN, 0, px, py),
                "touch down at " + x + ", " + y);
        checkEquals(AndroidNDKHelper.OK, AndroidNDKHelper.nativeTouch(AndroidNDKHelper.TOUCH_UP, 0, px, py),
                "touch up at " + x + ", " + y);
    }

    private static byte[] frame() {
        ByteBuffer pixels = ByteBuffer.allocateDirect(WIDTH * HEIGHT * 4);
        checkEquals(AndroidNDKHelper.OK, AndroidNDKHelper.nativeReadFrame(pixels), "a frame is read back");
        byte[] copy = new byte[WIDTH * HEIGHT * 4];
        pixels.get(copy);
        return copy;
    }

    private static int colours(byte[] rgba) {
        Set<Integer> seen = new HashSet<>();
        for (int i = 0; i < rgba.length; i += 4 * 13) {
            seen.add((rgba[i] & 0xff) << 16 | (rgba[i + 1] & 0xff) << 8 | (rgba[i + 2] & 0xff));
        }
        return seen.size();
    }

    private static void repliesFromTwoThreads() throws InterruptedException {
        int before = host.reportsTaken().size();
        CountDownLatch done = new CountDownLatch(2);
        List<Thread> senders = new ArrayList<>();
        for (int who = 0; who < 2; who++) {
            final int sender = who;
            Thread t = new Thread(() -> {
                for (int i = 0; i < REPLIES_EACH; i++) {
                    int height = sender * 240 + 1 + i % 240;
                    AndroidNDKHelper.CPPNativeCallHandler(
                            StandInAdHost.envelope("returnFromBanner", "{\"bundleid\":\"" + height + "\"}"));
                }
                done.countDown();
            }, "sender-" + who);
            senders.add(t);
            t.start();
        }
        // The game plays on while they send.
        while (done.getCount() > 0) {
            steps(1);
        }
        for (Thread t : senders) {
            t.join();
        }
        steps(2);
        List<Integer> taken = host.reportsTaken();
        List<Integer> fromA = new ArrayList<>();
        List<Integer> fromB = new ArrayList<>();
        for (int h : taken.subList(before, taken.size())) {
            (h > 240 ? fromB : fromA).add(h);
        }
        List<Integer> sentA = new ArrayList<>();
        List<Integer> sentB = new ArrayList<>();
        for (int i = 0; i < REPLIES_EACH; i++) {
            sentA.add(1 + i % 240);
            sentB.add(241 + i % 240);
        }
        checkEquals(2 * REPLIES_EACH, taken.size() - before, "1,000 replies from two threads, each taken once");
        check(fromA.equals(sentA), "the first sender's in its order");
        check(fromB.equals(sentB), "the second sender's in its order");
    }

    public static void main(String[] args) throws Exception {
        Path writable = Files.createTempDirectory("velvetcrest-host");
        AndroidNDKHelper.setHost(host);
        try {
            checkEquals(AndroidNDKHelper.NOT_RUNNING, AndroidNDKHelper.nativeStep(), "no step before the game is made");
            checkEquals(AndroidNDKHelper.OK,
                    AndroidNDKHelper.nativeCreate(WIDTH, HEIGHT, args[0], writable.toString(),
                            AndroidNDKHelper.LOG_INFO),
                    "the game is made on the pack");

            check(stepUntil(() -> host.messageCount("hideAd") > 0, 600), "the main menu comes in (it hides the banner)");
            steps(130);  // the menu's fly-in; its touch gate opens again
            byte[] menu = frame();
            check(colours(menu) > 20, "the main menu is not blank (" + colours(menu) + " colours)");

            // The exit dialog, opened and closed, asks for the banner; its height
            // comes back from the ad thread while the menu shows.
            checkEquals(AndroidNDKHelper.OK, AndroidNDKHelper.nativeBackKey(), "the back key");
            steps(18);
            tap(435, 400);  // "no"
            check(stepUntil(() -> host.messageCount("loadAdMobBanner") > 0, 60), "the menu asks for the banner");
            check(stepUntil(() -> host.logged("breaked here"), 120),
                    "the banner's height, answered from the ad thread, is taken");
            steps(20);  // the touch gate opens 0.5 s after the dialog has gone

            tap(320, 150);  // play
            steps(20);
            byte[] selection = frame();
            int changed = 0;
            for (int i = 0; i < menu.length; i++) {
                changed += menu[i] != selection[i] ? 1 : 0;
            }
            check(changed > menu.length / 4, "the selection looks different from the menu");

            steps(105);  // the selection's buttons are in, its touch gate open (3 s)
            tap(230, 734.58f);  // hair wish
            check(stepUntil(() -> host.messageCount("requestAdMobInterstitial") > 0, 60),
                    "hair wish comes in (its loading card asks for an interstitial)");
            check(stepUntil(() -> host.logged("i am called onCloseReturn"), 300),
                    "the interstitial shown and closed by the ad thread");

            host.takeAudio();
            checkEquals(AndroidNDKHelper.OK, AndroidNDKHelper.nativeBackground(), "to the background");
            checkEquals(List.of(AndroidNDKHelper.AUDIO_PAUSE_MUSIC, AndroidNDKHelper.AUDIO_PAUSE_ALL_EFFECTS),
                    host.takeAudio(), "the music and every effect pause");
            long frozen = AndroidNDKHelper.nativeFrames();
            steps(30);
            checkEquals(frozen, AndroidNDKHelper.nativeFrames(), "no frame runs in the background");
            checkEquals(AndroidNDKHelper.OK, AndroidNDKHelper.nativeForeground(), "back to the foreground");
            checkEquals(List.of(AndroidNDKHelper.AUDIO_RESUME_MUSIC, AndroidNDKHelper.AUDIO_RESUME_ALL_EFFECTS),
                    host.takeAudio(), "and they resume");
            steps(1);
            checkEquals(frozen + 1, AndroidNDKHelper.nativeFrames(), "the frames go on");

            repliesFromTwoThreads();
            synchronized (host) {
                check(!host.callbackThreads.isEmpty()
                        && host.callbackThreads.equals(Set.of(Thread.currentThread().getName())),
                        "the game calls its host on the render thread alone: " + host.callbackThreads);
            }

            checkEquals(AndroidNDKHelper.OK, AndroidNDKHelper.nativeShutdown(), "the game ends");
            checkEquals(AndroidNDKHelper.NOT_RUNNING, AndroidNDKHelper.nativeStep(), "no step after it");
            checkEquals(AndroidNDKHelper.NOT_RUNNING,
                    AndroidNDKHelper.nativeTouch(AndroidNDKHelper.TOUCH_DOWN, 0, 1, 1), "no touch after it");
        } finally {
            host.adThread.shutdown();
            host.adThread.awaitTermination(5, TimeUnit.SECONDS);
            AndroidNDKHelper.nativeShutdown();
            try (Stream<Path> files = Files.walk(writable)) {
                files.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            }
        }
        if (failures > 0) {
            System.out.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("all checks passed");
    }
}
