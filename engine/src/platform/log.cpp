/*
 * Formats printf-style messages and hands each one to the platform output, to the added sinks and
 * to a bounded in-memory history. The free logging functions differ only in level and tag and meet
 * in emit. One process-wide state, guarded by a single mutex, holds the sinks, the settings and
 * the history. emit takes what it needs under that mutex and calls out only after releasing it.
 */
#include "stage/platform/log.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>

namespace stage {
namespace {

// Lines kept for tests; the oldest go first so a long run stays bounded.
constexpr std::size_t kMaxLines = 10000;

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextSink = 1;
    Log::Sink platform;  // null: standard error
    LogLevel platformLevel = LogLevel::Info;
    bool quiet = false;
    std::deque<std::string> lines;
};

LogState& state() {
    static LogState* s = new LogState();  // never destroyed: logging may happen during static teardown
    return *s;
}

// The first pass works on a copy because vsnprintf uses up the list it is given, and a long
// message needs the arguments again. With 300 characters, n is 300, the string gets 301 bytes to
// fit the terminator, and the resize drops it again.
std::string format(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    // A negative count means formatting failed, so the raw pattern is logged instead.
    if (n < 0) return fmt;
    if (std::size_t(n) < sizeof small) return std::string(small, std::size_t(n));
    std::string out(std::size_t(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(std::size_t(n));
    return out;
}

void writeToStandardError(const LogLine& l) {
    // Info lines read as before; the others say what they are.
    const char* level = l.level == LogLevel::Info ? "" : logLevelName(l.level);
    std::fprintf(stderr, "%s%s%s%s%s\n", level, *level ? ": " : "", l.tag.c_str(), l.tag.empty() ? "" : ": ",
                 l.text.c_str());
}

void emit(LogLevel level, const char* tag, const char* fmt, va_list args) {
    LogLine line{level, tag ? tag : "", format(fmt, args)};
    LogState& s = state();
    std::map<int, Log::Sink> sinks;
    Log::Sink platform;
    bool toPlatform = false;
    {
        std::lock_guard lock(s.mutex);
        // Quiet and the level limit the platform output alone; the history and the added sinks get
        // the line regardless.
        toPlatform = !s.quiet && level <= s.platformLevel;
        if (toPlatform) platform = s.platform;
        // Only the text is kept, so lines() and contains() see neither level nor tag.
        s.lines.push_back(line.text);
        if (s.lines.size() > kMaxLines) s.lines.pop_front();
        // Because this is a copy, a sink removed while the line is being delivered may still
        // receive it.
        sinks = s.sinks;
    }
    // Outside the lock, so a sink may log or remove itself.
    if (toPlatform) {
        if (platform)
            platform(line);
        else
            writeToStandardError(line);
    }
    // The map is ordered by id, so sinks run in the order they were added.
    for (auto& [id, sink] : sinks) sink(line);
}

}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Error:
            return "error";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Info:
            return "info";
        case LogLevel::Debug:
            return "debug";
    }
    return "info";
}

// Needs a variadic function whose last named parameter is fmt, and a braced body, since it expands
// to several statements.
#define STAGE_LOG_AT(level, tag)     \
    va_list args;                    \
    va_start(args, fmt);             \
    emit((level), (tag), fmt, args); \
    va_end(args)

void log(const char* fmt, ...) { STAGE_LOG_AT(LogLevel::Info, ""); }
void logTagged(const char* tag, const char* fmt, ...) { STAGE_LOG_AT(LogLevel::Info, tag); }
void logWarning(const char* fmt, ...) { STAGE_LOG_AT(LogLevel::Warning, ""); }
void logError(const char* fmt, ...) { STAGE_LOG_AT(LogLevel::Error, ""); }
void logDebug(const char* fmt, ...) { STAGE_LOG_AT(LogLevel::Debug, ""); }
void logAt(LogLevel level, const char* tag, const char* fmt, ...) { STAGE_LOG_AT(level, tag); }
void logAssetError(const char* fmt, ...) { STAGE_LOG_AT(LogLevel::Warning, kAssetTag); }

#undef STAGE_LOG_AT

int Log::addSink(Sink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Ids count up and are not handed out again after a removal, so an old id cannot remove a
    // newer sink.
    int id = s.nextSink++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

// An empty sink brings standard error back.
void Log::setPlatformSink(Sink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.platform = std::move(sink);
}

void Log::setPlatformLevel(LogLevel level) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.platformLevel = level;
}

LogLevel Log::platformLevel() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.platformLevel;
}

void Log::setQuiet(bool quiet) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.quiet = quiet;
}

std::vector<std::string> Log::lines() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return {s.lines.begin(), s.lines.end()};
}

void Log::clear() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
}

// The text must lie within one kept line; an empty text matches as soon as any line is kept.
bool Log::contains(const std::string& text) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    for (const std::string& l : s.lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace stage
