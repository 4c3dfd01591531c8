/*
 * Keeps one host app for the whole process behind plain functions. While none is installed, the
 * queries return no messages, height 0 or false.
 */
#include "in_process_host.h"

#include <memory>

#include "host/InProcessHostApp.h"

namespace vcplay {

namespace {
std::unique_ptr<InProcessHostApp> host;
}

void installHost(double adCloseDelay, double bannerDelay) {
    // Installing again replaces the host, and messages not yet taken from the old one go with it.
    host = std::make_unique<InProcessHostApp>(
        InProcessHostOptions{.bannerDelay = bannerDelay, .closeDelay = adCloseDelay});
}

void uninstallHost() { host.reset(); }

std::vector<HostMessage> takeHostMessages() {
    std::vector<HostMessage> out;
    if (!host) return out;
    for (InProcessHostApp::Message& m : host->takeMessages()) out.push_back({m.toHost, std::move(m.json)});
    return out;
}

int hostBannerShownHeight() { return host && host->isBannerShown() ? host->bannerHeight() : 0; }

bool hostInterstitialShown() { return host && host->isInterstitialShown(); }

bool closeHostInterstitial() { return host && host->closeInterstitial(); }

}  // namespace vcplay
