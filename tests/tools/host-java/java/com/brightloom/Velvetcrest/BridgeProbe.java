package com.brightloom.Velvetcrest;

/** The game side of the bridge test: a headless game world inside this JVM. */
final class BridgeProbe {
    static {
        System.loadLibrary(System.getProperty("velvetcrest.library", "velvetcrest_jni"));
    }

    private BridgeProbe() {}

    /** A fresh engine with a running scene and one target node. */
    static native void open();

    static native void close();

    /** Registers a selector on the target that records "name:params-as-JSON". */
    static native void listen(String group, String name);

    /** SendMessageWithParams(name, params parsed from JSON, or none when null). */
    static native void send(String name, String paramsJson);

    static native void step(int frames);

    /** The selector calls since the last take, one per line. */
    static native String takeCalls();

    static native int intSetting(String key);

    static native boolean boolSetting(String key);

    /** The host transport's outgoing call, from this thread or from a new native thread. */
    static native boolean callHost(String className, String method, String signature, String argument,
            boolean fromNativeThread);

    static native boolean logged(String text);
}
