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

void installHost();
void uninstallHost();
// Messages both ways since the last call, in order.
std::vector<HostMessage> takeHostMessages();

}  // namespace vcplay
