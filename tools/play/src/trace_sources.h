#pragma once
// Feeds the trace from what the game does: sound calls, settings written,
// addresses opened, host messages both ways, network requests and answers,
// log lines, and the events the
// player itself adds (scenes, input, captures). Installs the engine's
// observers on construction and removes them on destruction.
//
// Order: observers that report at once (settings, addresses, log lines) first
// write out whatever the polled sources (sound calls, host messages) gathered
// before them, so the trace keeps the order in which things happened.
// Log lines from worker threads are left out: when they come depends on the
// machine, not on the game.

#include <string>
#include <thread>
#include <vector>

#include "trace_writer.h"

namespace vcplay {

class TraceSources {
public:
    // `echoUrl`: print opened addresses on standard output (the tools do).
    TraceSources(TraceWriter& writer, bool echoUrl);
    ~TraceSources();
    TraceSources(const TraceSources&) = delete;
    TraceSources& operator=(const TraceSources&) = delete;

    // Writes the sound calls and host messages gathered since the last call.
    void flushPolled();
    // An event of the player's own, at the current game time.
    void write(const std::string& event, const std::vector<TraceField>& fields);

private:
    void writeNow(double time, const std::string& event, const std::vector<TraceField>& fields);
    TraceWriter& writer_;
    std::thread::id mainThread_;
    int sinkId_ = -1;
    std::size_t audioSeen_ = 0;
};

}  // namespace vcplay
