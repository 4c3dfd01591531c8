/*
 * Passes a static string call on to the host's message callback when class, method and signature
 * all match the HostEndpoint constants, and answers false to any other call.
 */
#include "driver/HostMessageBackend.h"

#include "host/HostEndpoint.h"

namespace {

class HostMessageBackend final : public stage::HostBackend {
public:
    explicit HostMessageBackend(const velvetcrest_host& host) : host_(host) {}

    bool callStaticStringMethod(const std::string& className, const std::string& method, const std::string& signature,
                                const std::string& argument) override {
        if (className != HostEndpoint::kClassName || method != HostEndpoint::kReceiveMethod ||
            signature != HostEndpoint::kReceiveSignature)
            return false;
        host_.message(host_.user, argument.c_str());
        return true;
    }

private:
    velvetcrest_host host_;
};

}  // namespace

std::shared_ptr<stage::HostBackend> makeHostMessageBackend(const velvetcrest_host& host) {
    // No callback, no backend: callStaticStringMethod relies on this and calls host_.message
    // untested.
    if (!host.message) return nullptr;
    return std::make_shared<HostMessageBackend>(host);
}
