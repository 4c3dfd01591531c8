#include "in_process_host.h"

#include <memory>

#include "host/InProcessHostApp.h"

namespace vcplay {

namespace {
std::unique_ptr<InProcessHostApp> host;
}

void installHost() { host = std::make_unique<InProcessHostApp>(); }

void uninstallHost() { host.reset(); }

std::vector<HostMessage> takeHostMessages() {
    std::vector<HostMessage> out;
    if (!host) return out;
    for (InProcessHostApp::Message& m : host->takeMessages()) out.push_back({m.toHost, std::move(m.json)});
    return out;
}

}  // namespace vcplay
