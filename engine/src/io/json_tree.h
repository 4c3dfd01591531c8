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
    inline Kind kind() const;
    bool isObject() const { return kind() == Kind::Object; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isString() const { return kind() == Kind::String; }
    bool isBool() const { return kind() == Kind::Bool; }
    inline double number() const;
    inline bool boolean() const;
    inline std::string_view string() const;
    // Elements of an array or members of an object (0 for other kinds).
    inline std::size_t size() const;
    inline Value element(std::size_t i) const;
    inline std::string_view key(std::size_t i) const;
    inline std::uint32_t keyOffset(std::size_t i) const;
    inline Value member(std::size_t i) const;
    // Byte offset of the value in the text; kNoOffset when the parser gave none.
    inline std::uint32_t offset() const;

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
    std::uint32_t add(const Entry& e) {
        entries_.push_back(e);
        return std::uint32_t(entries_.size() - 1);
    }
    std::uint32_t addString(std::string_view s, std::uint32_t offset);
    Entry& entry(std::uint32_t i) { return entries_[i]; }
    std::vector<std::uint32_t>& children() { return children_; }
    void clear();
    // Room for a text of `bytes` bytes, so a large file grows no vector while it is read.
    void reserveFor(std::size_t bytes);

private:
    friend class Value;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> children_;
    std::string strings_;
};

// 1-based line of a byte offset in `text` (0 for kNoOffset).
int lineOf(std::string_view text, std::uint32_t offset);

// ---- inline accessors (the scene reader calls them for every value) ----

inline Kind Value::kind() const { return tree_->entries_[index_].kind; }
inline double Value::number() const { return tree_->entries_[index_].number; }
inline bool Value::boolean() const { return tree_->entries_[index_].boolean; }
inline std::uint32_t Value::offset() const { return tree_->entries_[index_].offset; }

inline std::string_view Value::string() const {
    const auto& e = tree_->entries_[index_];
    if (e.kind != Kind::String) return {};
    return std::string_view(tree_->strings_).substr(e.first, e.count);
}

inline std::size_t Value::size() const {
    const auto& e = tree_->entries_[index_];
    return e.kind == Kind::Array || e.kind == Kind::Object ? e.count : 0;
}

inline Value Value::element(std::size_t i) const {
    return Value(tree_, tree_->children_[tree_->entries_[index_].first + i]);
}

inline std::string_view Value::key(std::size_t i) const {
    return Value(tree_, tree_->children_[tree_->entries_[index_].first + 2 * i]).string();
}

inline std::uint32_t Value::keyOffset(std::size_t i) const {
    return tree_->entries_[tree_->children_[tree_->entries_[index_].first + 2 * i]].offset;
}

inline Value Value::member(std::size_t i) const {
    return Value(tree_, tree_->children_[tree_->entries_[index_].first + 2 * i + 1]);
}

}  // namespace stage::json
