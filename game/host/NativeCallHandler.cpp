#include "host/NativeCallHandler.h"

#include <jansson.h>

#include <cstdio>
#include <memory>

#include "host/HostEndpoint.h"
#include "host/NDKHelper.h"
#include "stage/core/main_thread_inbox.h"
#include "stage/platform/host_transport.h"

void CPPNativeCallHandler(const char* json, std::size_t length) {
    json_error_t error;
    json_t* root = json_loadb(json, length, 0, &error);
    if (!root) {
        std::fprintf(stderr, "error: on line %d: %s\n", error.line, error.text);
        return;
    }
    // The host answers on whatever thread it likes (an ad SDK on its own):
    // the message is handled on the game's thread, at the start of the next frame.
    std::shared_ptr<json_t> message(root, json_decref);
    stage::MainThreadInbox::post([message] {
        NDKHelper::HandleMessage(json_object_get(message.get(), HostEndpoint::kMethodNameKey),
                                 json_object_get(message.get(), HostEndpoint::kMethodParamsKey));
    });
}

void InstallNativeCallHandler() {
    stage::HostTransport::registerNativeHandler(HostEndpoint::kClassName, HostEndpoint::kNativeMethod,
                                                [](const std::string& json) { CPPNativeCallHandler(json); });
}
