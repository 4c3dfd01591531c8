#pragma once
// Work handed to the game's thread from any thread (a host app's replies and
// input that arrive on its UI or SDK threads), run at the start of the next
// frame in arrival order.
//
// Unlike the scheduler's posted tasks it belongs to the process, not to a
// director: a host may post before the game exists or while it shuts down.
// Director::mainLoop drains it first thing, also while the animation is
// stopped (so a foreground posted in the background is seen); the director's
// end drops what is left, with a log line.

#include <cstddef>
#include <functional>

namespace stage {

class MainThreadInbox {
public:
    // Beyond this many waiting tasks a post is dropped (a host flooding a game
    // that does not run); the first drop of a run of them is logged.
    static constexpr std::size_t kMaxPending = 65536;

    // Any thread. False when the task was dropped.
    static bool post(std::function<void()> task);
    // The game's thread: runs the tasks posted before the call, in order.
    // Tasks they post run in the next drain; a drain inside a task does nothing.
    static void drain();
    // Drops every waiting task; returns how many there were.
    static std::size_t clear();
    static std::size_t pending();
};

}  // namespace stage
