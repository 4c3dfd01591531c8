#pragma once
// The in-process host app: answers the game's advertisement requests as the
// host contract says, inside this process.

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
