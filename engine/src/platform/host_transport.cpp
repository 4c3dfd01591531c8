#include "stage/platform/host_transport.h"

#include <map>
#include <mutex>
#include <utility>

namespace stage {

namespace {

// Calls run outside the lock on a copy of what they need: a host method may
// call straight back into the library, which may send again.
struct TransportState {
    std::mutex mutex;
    std::shared_ptr<HostBackend> backend;  // null: the in-process host
    std::map<std::pair<std::string, std::string>, HostTransport::NativeHandler> handlers;
};

TransportState& state() {
    static TransportState s;
    return s;
}

}  // namespace

bool HostTransport::callStaticStringMethod(const std::string& className, const std::string& method,
                                           const std::string& signature, const std::string& argument) {
    std::shared_ptr<HostBackend> backend;
    {
        std::lock_guard lock(state().mutex);
        backend = state().backend;
    }
    if (backend) return backend->callStaticStringMethod(className, method, signature, argument);
    return InProcessHost::callStaticStringMethod(className, method, signature, argument);
}

void HostTransport::setBackend(std::unique_ptr<HostBackend> backend) {
    // The old one is destroyed here, outside the lock (or later, by a call still using it).
    exchangeBackend(std::move(backend));
}

std::shared_ptr<HostBackend> HostTransport::exchangeBackend(std::shared_ptr<HostBackend> backend) {
    std::lock_guard lock(state().mutex);
    return std::exchange(state().backend, std::move(backend));
}

bool HostTransport::hasPlatformBackend() {
    std::lock_guard lock(state().mutex);
    return state().backend != nullptr;
}

void HostTransport::registerNativeHandler(const std::string& className, const std::string& method,
                                          NativeHandler handler) {
    std::lock_guard lock(state().mutex);
    auto key = std::make_pair(className, method);
    if (handler)
        state().handlers[key] = std::move(handler);
    else
        state().handlers.erase(key);
}

bool HostTransport::hasNativeHandler(const std::string& className, const std::string& method) {
    std::lock_guard lock(state().mutex);
    return state().handlers.count({className, method}) != 0;
}

bool HostTransport::callNativeHandler(const std::string& className, const std::string& method,
                                      const std::string& argument) {
    NativeHandler handler;
    {
        std::lock_guard lock(state().mutex);
        auto it = state().handlers.find({className, method});
        if (it == state().handlers.end()) return false;
        handler = it->second;
    }
    handler(argument);
    return true;
}

}  // namespace stage
