/*
 * Builds a JSON message from a method name and its parameters and hands the text to the host's
 * static receiving method.
 */
#include "host/SendMessageWithParams.h"

#include <cstdlib>

#include "host/HostEndpoint.h"
#include "host/NDKHelper.h"
#include "stage/platform/host_transport.h"
#include "stage/platform/log.h"

void SendMessageWithParams(const std::string& methodName, stage::Ref* methodParams) {
    if (methodName.empty()) return;
    // Jansson returns null for text that is not valid UTF-8.
    json_t* name = json_stringn(methodName.data(), methodName.size());
    if (!name) {
        stage::logWarning("SendMessageWithParams: method name is not UTF-8, nothing sent");
        return;
    }
    json_t* message = json_object();
    // The set_new calls take over the reference they are given, so releasing message at the end
    // frees name and params too.
    json_object_set_new(message, HostEndpoint::kMethodNameKey, name);
    if (json_t* params = NDKHelper::GetJsonFromObject(methodParams))
        json_object_set_new(message, HostEndpoint::kMethodParamsKey, params);

    // json_dumps returns a malloc'd string that the caller must free, or null on failure, and then
    // nothing is sent.
    if (char* text = json_dumps(message, JSON_COMPACT | JSON_ENSURE_ASCII)) {
        stage::HostTransport::callStaticStringMethod(HostEndpoint::kClassName, HostEndpoint::kReceiveMethod,
                                                     HostEndpoint::kReceiveSignature, text);
        std::free(text);
    }
    json_decref(message);
}
