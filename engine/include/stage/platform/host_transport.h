#pragma once
// The native interface to the host app, both ways, carrying one string.
//
// Outgoing: look up a static method of a host class by name and signature and
// call it with a string. The call goes through the installed backend: the
// platform's (the JNI glue installs one when a JVM loads the library) or, by
// default, the in-process host below, where C++ functions stand in for the
// host's static methods (tests and tools).
//
// Incoming: the host calls a native method of one of its classes with a
// string. The library registers the function that handles it; every backend
// (the JNI exported function, the in-process host) delivers through
// callNativeHandler, so both reach the same code.
//
// Class names use slashes ("com/example/Host"), signatures the JVM's notation
// ("(Ljava/lang/String;)V").

#include <functional>
#include <memory>
#include <string>

namespace stage {

class HostBackend {
public:
    virtual ~HostBackend() = default;
    // Calls the static method; false when the class or the method is not
    // found, or the host failed to take the call.
    virtual bool callStaticStringMethod(const std::string& className, const std::string& method,
                                        const std::string& signature, const std::string& argument) = 0;
};

class HostTransport {
public:
    // False when the host has no such method (nothing was called).
    static bool callStaticStringMethod(const std::string& className, const std::string& method,
                                       const std::string& signature, const std::string& argument);

    // Replaces the backend of outgoing calls; null goes back to the in-process host.
    static void setBackend(std::unique_ptr<HostBackend> backend);
    // The same, handing back the backend it replaces (a driver that puts its
    // own in for a while and restores the platform's afterwards).
    static std::shared_ptr<HostBackend> exchangeBackend(std::shared_ptr<HostBackend> backend);
    static bool hasPlatformBackend();

    using NativeHandler = std::function<void(const std::string& argument)>;
    // The handler of the native method `method` of the host class `className`
    // (a second registration under the same names replaces the first; null removes it).
    static void registerNativeHandler(const std::string& className, const std::string& method, NativeHandler handler);
    static bool hasNativeHandler(const std::string& className, const std::string& method);
    // What a backend calls when the host calls the native method; false when
    // no handler is registered under these names.
    static bool callNativeHandler(const std::string& className, const std::string& method, const std::string& argument);
};

// The in-process backend: a host class is a set of C++ functions registered
// under its name. Whoever registers a class unregisters it before the
// functions' captures go away.
class InProcessHost {
public:
    using StaticMethod = std::function<void(const std::string& argument)>;
    static void registerStaticMethod(const std::string& className, const std::string& method,
                                     const std::string& signature, StaticMethod fn);
    static void unregisterClass(const std::string& className);
    static bool callStaticStringMethod(const std::string& className, const std::string& method,
                                       const std::string& signature, const std::string& argument);
};

}  // namespace stage
