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
    bool quiet = false;
    std::deque<std::string> lines;
};

LogState& state() {
    static LogState* s = new LogState();  // never destroyed: logging may happen during static teardown
    return *s;
}

std::string format(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return fmt;
    if (std::size_t(n) < sizeof small) return std::string(small, std::size_t(n));
    std::string out(std::size_t(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(std::size_t(n));
    return out;
}

void emit(const char* tag, std::string line) {
    LogState& s = state();
    std::map<int, Log::Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (!s.quiet) {
            if (*tag)
                std::fprintf(stderr, "%s: %s\n", tag, line.c_str());
            else
                std::fprintf(stderr, "%s\n", line.c_str());
        }
        s.lines.push_back(line);
        if (s.lines.size() > kMaxLines) s.lines.pop_front();
        sinks = s.sinks;
    }
    // Outside the lock, so a sink may log or remove itself.
    for (auto& [id, sink] : sinks) sink(tag, line);
}

}  // namespace

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = format(fmt, args);
    va_end(args);
    emit("", std::move(line));
}

void logTagged(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = format(fmt, args);
    va_end(args);
    emit(tag ? tag : "", std::move(line));
}

void logAssetError(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = format(fmt, args);
    va_end(args);
    emit(kAssetTag, std::move(line));
}

int Log::addSink(Sink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.nextSink++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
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

bool Log::contains(const std::string& text) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    for (const std::string& l : s.lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace stage
