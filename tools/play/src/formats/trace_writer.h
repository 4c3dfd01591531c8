#pragma once
// The trace: JSON lines, one event per line, in the order things happened.
// Every line starts with the game time "t" (seconds, 3 decimals), the frame
// number and the event name; the event's own fields follow in a fixed order.
// Format: docs/trace-format.md. Nothing in a line depends on the wall clock or
// on the run's temporary folders (their paths are written as "<writable>/..."
// and "<pack>/..."), so two runs of the same input give the same bytes.

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vcplay {

// One field of an event: name and a string, integer, real or boolean value.
struct TraceField {
    using Value = std::variant<std::string, long long, double, bool>;
    std::string name;
    Value value;
};

class TraceWriter {
public:
    TraceWriter() = default;
    // Opens (truncates) `path`; false with `error` set when it cannot be written.
    bool open(const std::string& path, std::string& error);
    // Writes the line to a string instead of a file (tests).
    void captureToString(std::string* sink) { sink_ = sink; }

    // `prefix`, wherever it stands in a string field, is written as `replacement`.
    void addPathAlias(std::string prefix, std::string replacement);

    void write(double gameTime, std::uint64_t frame, const std::string& event, const std::vector<TraceField>& fields);
    // The line `write` would produce.
    std::string format(double gameTime, std::uint64_t frame, const std::string& event,
                       const std::vector<TraceField>& fields) const;
    void flush();
    std::uint64_t linesWritten() const { return lines_; }

private:
    std::string alias(const std::string& text) const;
    std::unique_ptr<std::ofstream> out_;
    std::string* sink_ = nullptr;
    std::vector<std::pair<std::string, std::string>> aliases_;
    std::uint64_t lines_ = 0;
};

}  // namespace vcplay
