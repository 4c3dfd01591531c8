#pragma once
// The platform log: plain formatted lines, each with a level. Every line is
// kept for tests and handed to every sink; the platform sink (standard error
// unless a host's driver hands its own) gets the lines at its level or more
// severe. Safe from any thread.

#include <functional>
#include <string>
#include <vector>

namespace stage {

// From the most severe.
enum class LogLevel { Error, Warning, Info, Debug };
// "error", "warning", "info", "debug".
const char* logLevelName(LogLevel level);

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string tag;  // "" when the line has none
    std::string text;
};

// The game's own diagnostics ("next level = %d"): Info.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// An Info line under a tag (the tag is kept apart from the text).
void logTagged(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Something outside input or the pack lacks; the step is skipped or falls back
// to a default (a missing file or node, a damaged file, a failed request).
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Something the player loses (a write that failed, a photo not saved).
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Detail for whoever asks for the whole log.
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logAt(LogLevel level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

// An asset the game asked for and could not use: a file missing, a picture or
// sound that does not decode, a scene, particle or shader file that does not
// load, a node or animation a file lacks. A warning under kAssetTag, which
// the players count (and fail on with --strict).
inline constexpr const char* kAssetTag = "asset";
void logAssetError(const char* format, ...) __attribute__((format(printf, 1, 2)));

class Log {
public:
    using Sink = std::function<void(const LogLine& line)>;
    // Adds a sink that sees every line; returns an id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);
    // The platform's own log (null: standard error, "warning: text").
    static void setPlatformSink(Sink sink);
    // The least severe level the platform sink gets (default Info).
    static void setPlatformLevel(LogLevel level);
    static LogLevel platformLevel();
    // Nothing reaches the platform sink (tests that provoke failures).
    static void setQuiet(bool quiet);
    // The lines logged since the last clear, without their tags (kept in
    // memory for tests; the latest 10000).
    static std::vector<std::string> lines();
    static void clear();
    static bool contains(const std::string& text);
};

}  // namespace stage
