#pragma once
// The library's side of the host's native call (the exported
// CPPNativeCallHandler): one JSON message from the host app, handled on the
// main thread. Malformed text writes "error: on line %d: %s" to standard
// error and changes nothing.

#include <cstddef>
#include <string>

void CPPNativeCallHandler(const char* json, std::size_t length);
inline void CPPNativeCallHandler(const std::string& json) { CPPNativeCallHandler(json.data(), json.size()); }

// Registers CPPNativeCallHandler with the host transport as the host class's
// native method, so every backend delivers to it. Idempotent.
void InstallNativeCallHandler();
