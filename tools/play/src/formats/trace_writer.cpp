/*
 * Builds each trace line by hand as one JSON object and sends it to a file, a string or both.
 * write() has format() make the line, which escapes names and strings, shortens reals and passes
 * string values through the path aliases. Aliases therefore have to be added before the first line
 * that may hold such a path. With neither file nor string set, write() does nothing and counts
 * nothing.
 */
#include "trace_writer.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace vcplay {

namespace {

void appendEscaped(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    out += '"';
}

void appendReal(std::string& out, double v) {
    // JSON has no way to write infinity or NaN, so they become null and the line still parses.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    out += buf;
}

}  // namespace

bool TraceWriter::open(const std::string& path, std::string& error) {
    auto f = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc);
    if (!*f) {
        error = "cannot write the trace to " + path;
        return false;
    }
    out_ = std::move(f);
    return true;
}

void TraceWriter::addPathAlias(std::string prefix, std::string replacement) {
    // An empty prefix would match at every position, and the loop in alias() would never end.
    if (prefix.empty()) return;
    aliases_.emplace_back(std::move(prefix), std::move(replacement));
}

std::string TraceWriter::alias(const std::string& text) const {
    std::string s = text;
    for (const auto& [prefix, replacement] : aliases_) {
        // The search goes on behind the text just put in, so a replacement that contains its own
        // prefix is not replaced again. Aliases run in the order they were added, each on the
        // result of the one before.
        for (std::size_t at = s.find(prefix); at != std::string::npos; at = s.find(prefix, at + replacement.size()))
            s.replace(at, prefix.size(), replacement);
    }
    return s;
}

std::string TraceWriter::format(double gameTime, std::uint64_t frame, const std::string& event,
                                const std::vector<TraceField>& fields) const {
    char head[64];
    // Rounded to the millisecond: frames are 1/30 s, the frame number is exact.
    std::snprintf(head, sizeof head, "{\"t\":%.3f,\"frame\":%" PRIu64 ",\"event\":", gameTime, frame);
    std::string line = head;
    appendEscaped(line, event);
    for (const TraceField& f : fields) {
        line += ',';
        appendEscaped(line, f.name);
        line += ':';
        if (auto* s = std::get_if<std::string>(&f.value))
            appendEscaped(line, alias(*s));
        else if (auto* i = std::get_if<long long>(&f.value))
            line += std::to_string(*i);
        else if (auto* d = std::get_if<double>(&f.value))
            appendReal(line, *d);
        else
            line += std::get<bool>(f.value) ? "true" : "false";
    }
    line += '}';
    return line;
}

void TraceWriter::write(double gameTime, std::uint64_t frame, const std::string& event,
                        const std::vector<TraceField>& fields) {
    if (!out_ && !sink_) return;
    std::string line = format(gameTime, frame, event, fields);
    line += '\n';
    if (sink_) *sink_ += line;
    if (out_) *out_ << line;
    ++lines_;
}

void TraceWriter::flush() {
    if (out_) out_->flush();
}

}  // namespace vcplay
