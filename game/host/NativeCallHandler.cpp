#include "host/NativeCallHandler.h"

#include <jansson.h>

#include <cstdio>

#include "host/HostEndpoint.h"
#include "host/NDKHelper.h"
#include "stage/platform/host_transport.h"

void CPPNativeCallHandler(const char* json, std::size_t length) {
    json_error_t error;
    json_t* root = json_loadb(json, length, 0, &error);
    if (!root) {
        std::fprintf(stderr, "error: on line %d: %s\n", error.line, error.text);
        return;
    }
    NDKHelper::HandleMessage(json_object_get(root, HostEndpoint::kMethodNameKey),
                             json_object_get(root, HostEndpoint::kMethodParamsKey));
    json_decref(root);
}

void InstallNativeCallHandler() {
    stage::HostTransport::registerNativeHandler(HostEndpoint::kClassName, HostEndpoint::kNativeMethod,
                                                [](const std::string& json) { CPPNativeCallHandler(json); });
}
