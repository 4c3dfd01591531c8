#pragma once
// The library's side of the host's native call (the exported
// CPPNativeCallHandler): one JSON message from the host app, from any thread.
// The text is parsed at once: malformed text writes "error: on line %d: %s"
// to standard error and changes nothing. A message that parses is handed to
// the game's thread and handled at the start of the next frame, in the order
// the messages came (stage/core/main_thread_inbox.h).

#include <cstddef>
#include <string>

void CPPNativeCallHandler(const char* json, std::size_t length);
inline void CPPNativeCallHandler(const std::string& json) { CPPNativeCallHandler(json.data(), json.size()); }

// Registers CPPNativeCallHandler with the host transport as the host class's
// native method, so every backend delivers to it. Idempotent.
void InstallNativeCallHandler();
