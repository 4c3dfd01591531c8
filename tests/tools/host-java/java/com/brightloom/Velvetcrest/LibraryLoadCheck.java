package com.brightloom.Velvetcrest;

/**
 * Loads the product library velvetcrest_jni into this JVM and hands its
 * native handler a message it must reject; the handler's parse error line on
 * standard error shows the exported function is bound and the game answers.
 */
public final class LibraryLoadCheck {
    private LibraryLoadCheck() {}

    public static void main(String[] args) {
        AndroidNDKHelper.CPPNativeCallHandler("{\"calling_method_name\":");
        System.out.println("velvetcrest_jni loaded and answered");
    }
}
