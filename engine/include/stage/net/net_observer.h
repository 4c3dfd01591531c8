#pragma once
// A view of the network traffic for traces: every HTTP request and download
// as it starts, and its answer as it is handed to the game. Reported on the
// main thread, in the order the game sees them.

#include <cstdint>
#include <functional>
#include <string>

namespace stage {

struct NetEvent {
    enum class Phase {
        Request,  // sent (a download: handed to the downloader)
        Answer,   // delivered to the caller
        Dropped,  // abandoned unanswered (the HTTP client shut down)
    };
    enum class Kind { Get, Post, Download };
    Phase phase = Phase::Request;
    Kind kind = Kind::Get;
    std::string url;
    std::string tag;         // the request's tag, or the download's batch tag
    long status = 0;         // answers: the HTTP status, 0 without one
    std::int64_t bytes = 0;  // answers: body bytes (a download: the file's)
    std::string error;       // answers: why it failed, "" when it did not; no timings in it
};

// Main thread; null removes it.
void setNetObserver(std::function<void(const NetEvent&)> observer);

}  // namespace stage
