#pragma once
// The platform log: plain formatted lines. A sink sees every line (tests and
// tools); lines also go to standard error unless quiet.

#include <functional>
#include <string>
#include <vector>

namespace stage {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line under a tag (the tag is kept apart from the text).
void logTagged(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// An asset the game asked for and could not use: a file missing, a picture or
// sound that does not decode, a scene, particle or shader file that does not
// load, a node or animation a file lacks. Logged under kAssetTag, which the
// players report as warnings (and fail on with --strict).
inline constexpr const char* kAssetTag = "asset";
void logAssetError(const char* format, ...) __attribute__((format(printf, 1, 2)));

class Log {
public:
    using Sink = std::function<void(const std::string& tag, const std::string& line)>;
    // Adds a sink; returns an id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);
    static void setQuiet(bool quiet);
    // The lines logged since the last clear, without their tags (kept in
    // memory for tests; the latest 10000).
    static std::vector<std::string> lines();
    static void clear();
    static bool contains(const std::string& text);
};

}  // namespace stage
