#pragma once
// The game asking the platform to end it (the exit dialog's "yes"). A library
// inside a host app must never end the process itself, so the request is only
// recorded and handed on: a driver polls requested() after each frame (or
// installs a hook) and closes its run, a host app closes itself.
//
// Any thread may read the request; request() and setHook() belong to the main thread.

#include <functional>

namespace stage {

class QuitRequest {
public:
    using Hook = std::function<void(int status)>;
    // Called once, on the main thread, when the game asks to quit.
    static void setHook(Hook hook);
    // Records the request with the exit status the platform should end with;
    // a second request keeps the first status.
    static void request(int status);
    static bool requested();
    static int status();
    // Forgets the request (a driver starting a new run, tests).
    static void clear();
};

}  // namespace stage
