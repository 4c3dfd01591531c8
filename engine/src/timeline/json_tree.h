#pragma once
// A parsed JSON document held as one flat tree, with the byte offset of every
// value in the text so that a reader of our content files can name the line of
// a bad value. Scene files and particle files are read through it.
//
// The parse uses simdjson when the build has it (fast enough for large scene
// files) and jansson otherwise; a syntax error is always described by jansson,
// whose messages name the line and what was expected.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stage::json {

constexpr std::uint32_t kNoOffset = 0xffffffffu;

enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };

class Tree;

// A handle on one value of a tree; valid while the tree lives.
class Value {
public:
    Kind kind() const;
    bool isObject() const { return kind() == Kind::Object; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }
    bool isBool() const { return kind() == Kind::Bool; }
    double number() const;
    bool boolean() const;
    std::string_view string() const;
    // Elements of an array or members of an object (0 for other kinds).
    std::size_t size() const;
    Value element(std::size_t i) const;
    std::string_view key(std::size_t i) const;
    std::uint32_t keyOffset(std::size_t i) const;
    Value member(std::size_t i) const;
    // Byte offset of the value in the text; kNoOffset when the parser gave none.
    std::uint32_t offset() const;

private:
    friend class Tree;
    Value(const Tree* t, std::uint32_t i) : tree_(t), index_(i) {}
    const Tree* tree_;
    std::uint32_t index_;
};

struct Error {
    int line = 0;  // 1-based; 0 when unknown
    std::string reason;
};

class Tree {
public:
    // Parses `text`, whose root must be an object. False (and `error`) on failure.
    bool parse(std::string_view text, Error& error);
    Value root() const { return Value(this, 0); }

    struct Entry {
        Kind kind = Kind::Null;
        bool boolean = false;
        std::uint32_t offset = kNoOffset;
        double number = 0;
        // String: characters [first, first + count) of strings_. Array: count
        // value indices from children_[first]. Object: count (key, value)
        // index pairs from children_[first].
        std::uint32_t first = 0, count = 0;
    };
    // Builders used by the parser backends.
    std::uint32_t add(const Entry& e);
    std::uint32_t addString(std::string_view s, std::uint32_t offset);
    Entry& entry(std::uint32_t i) { return entries_[i]; }
    std::vector<std::uint32_t>& children() { return children_; }
    void clear();

private:
    friend class Value;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> children_;
    std::string strings_;
};

// 1-based line of a byte offset in `text` (0 for kNoOffset).
int lineOf(std::string_view text, std::uint32_t offset);

}  // namespace stage::json
