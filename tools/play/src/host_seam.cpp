#include "host_seam.h"

namespace vcplay {

// SEAM: the in-process host of game/host has not landed yet. Until it does the
// game's messages go nowhere (the game drops them when no host is found) and
// no reply comes back; install it here and return its record of messages.
void installHost() {}
void uninstallHost() {}
std::vector<HostMessage> takeHostMessages() { return {}; }

}  // namespace vcplay
