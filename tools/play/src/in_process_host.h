#pragma once
// The in-process host app (game/host/InProcessHostApp.h) for the players:
// answers the game's advertisement requests as the host contract says, and
// keeps the messages both ways for the trace.

#include <string>
#include <vector>

namespace vcplay {

struct HostMessage {
    bool toHost = true;  // false: the host's reply to the game
    std::string json;
};

// The host answers with the delays of `options` (game seconds).
void installHost(double adCloseDelay, double bannerDelay);
void uninstallHost();
// Messages both ways since the last call, in order.
std::vector<HostMessage> takeHostMessages();

// What a person at the window would see of the host: the banner strip (its
// height in screen pixels, 0 while none shows) and the interstitial.
int hostBannerShownHeight();
bool hostInterstitialShown();
// A person closes the interstitial: its close reply goes to the game at the next frame.
bool closeHostInterstitial();

}  // namespace vcplay
