#pragma once
// The fixed names under which the host app meets the library.

namespace HostEndpoint {

// The host class and its static method that receives the game's messages.
inline constexpr const char* kClassName = "com/brightloom/Velvetcrest/AndroidNDKHelper";
inline constexpr const char* kReceiveMethod = "RecieveCppMessage";
inline constexpr const char* kReceiveSignature = "(Ljava/lang/String;)V";
// The native method of the same class through which the host replies.
inline constexpr const char* kNativeMethod = "CPPNativeCallHandler";

// Members of the JSON envelope, both ways.
inline constexpr const char* kMethodNameKey = "calling_method_name";
inline constexpr const char* kMethodParamsKey = "calling_method_params";

}  // namespace HostEndpoint
