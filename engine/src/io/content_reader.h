#pragma once
// Reads typed values out of a parsed content file (scene or particle file) and
// words what is wrong with a value as one log line naming the file and line.
// The first error wins; unknown keys are warnings (logged at once), so a file
// with a typo still loads but says where the typo is.

#include <cstdint>
#include <string>
#include <string_view>

#include "stage/math/geometry.h"
#include "io/json_tree.h"

namespace stage {

class ContentReader {
public:
    // `kind` is how log lines call the file ("scene file"), `name` names it.
    ContentReader(std::string_view text, std::string kind, std::string name);

    // Parses the text; false (error() set) on a syntax error or a root that is no object.
    bool parse(json::Tree& tree);

    // Records the first error; always returns false, so callers can `return fail(...)`.
    bool fail(json::Value at, const std::string& reason);
    bool fail(std::uint32_t offset, const std::string& reason);
    bool failed() const { return !error_.empty(); }
    // The log line for the first error ("" when none).
    const std::string& error() const { return error_; }
    // Logs a warning line at once.
    void warn(std::uint32_t offset, const std::string& text);
    void unknownKey(json::Value object, std::size_t member);

    // Typed reads. A failure names the value as `"key" of owner` ("\"position\"
    // of node \"a\"", or just "\"key\"" when the owner is empty); the words are
    // only put together when a value is wrong, since big files read many values.
    bool number(json::Value v, std::string_view key, std::string_view owner, float& out);
    bool wholeNumber(json::Value v, std::string_view key, std::string_view owner, int& out);
    bool boolean(json::Value v, std::string_view key, std::string_view owner, bool& out);
    bool string(json::Value v, std::string_view key, std::string_view owner, std::string& out);
    // [x, y]
    bool pair(json::Value v, std::string_view key, std::string_view owner, float& a, float& b);
    // "#rrggbb" or [r, g, b] with 0..255 channels.
    bool color3(json::Value v, std::string_view key, std::string_view owner, Color3B& out);
    // [r, g, b, a] with 0..1 channels.
    bool color4(json::Value v, std::string_view key, std::string_view owner, Color4F& out);

    static std::string quoted(std::string_view s);
    // `"key" of owner`
    static std::string name(std::string_view key, std::string_view owner);

private:
    std::string where(std::uint32_t offset) const;
    std::string_view text_;
    std::string kind_, name_;
    std::string error_;
};

}  // namespace stage
