/*
 * Turns JSON text into a flat tree: a list of entries, a list of child indices and one string with
 * all characters. A walker recurses through the parsed values and adds a container's entry before
 * its children, so the root is entry 0, as Tree::root expects. The child indices are stored only
 * after the last child is finished, which keeps each container's run unbroken. With simdjson,
 * jansson runs only after a failure, to word the error; otherwise jansson fills the tree itself.
 */
#include "io/json_tree.h"

#include <jansson.h>

#if defined(STAGE_HAVE_SIMDJSON)
#include <simdjson.h>
#endif

namespace stage::json {

// ---- Tree ----

std::uint32_t Tree::addString(std::string_view s, std::uint32_t offset) {
    Entry e;
    e.kind = Kind::String;
    e.offset = offset;
    // The start has to be taken before the append. With 5 characters stored, "abc" gets first 5
    // and count 3. The characters are copied, so the tree needs neither the text nor the parser
    // afterwards.
    e.first = std::uint32_t(strings_.size());
    e.count = std::uint32_t(s.size());
    strings_.append(s);
    return add(e);
}

// An estimate, not a limit: 6000 bytes reserve 1016 entries, 1016 child slots and 2016 characters,
// and the containers still grow if a text needs more.
void Tree::reserveFor(std::size_t bytes) {
    // Every value takes at least a few bytes of text ("1," or "[]").
    entries_.reserve(bytes / 6 + 16);
    children_.reserve(bytes / 6 + 16);
    strings_.reserve(bytes / 3 + 16);
}

// Values taken from the tree before this call must not be used any more, as their indices point at
// nothing.
void Tree::clear() {
    entries_.clear();
    children_.clear();
    strings_.clear();
}

int lineOf(std::string_view text, std::uint32_t offset) {
    if (offset == kNoOffset) return 0;
    int line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

namespace {

// Deeper nesting than any content file needs; keeps the walks' recursion bounded.
constexpr int kMaxDepth = 64;
// Spells out the value of kMaxDepth, so the two have to change together.
constexpr const char* kTooDeep = "values nested more than 64 deep";
constexpr const char* kNotObject = "the file must hold one JSON object";

// Children of an array or object are gathered per depth, then stored contiguously.
class Scratch {
public:
    // Sized once, so a reference to one level stays valid while deeper levels are used.
    Scratch() : levels_(kMaxDepth + 2) {}
    // Empties the level but keeps its memory for the next container at that depth. Call it once
    // per container; children use depth + 1, so they leave their parent's list alone.
    std::vector<std::uint32_t>& at(int depth) {
        levels_[std::size_t(depth)].clear();
        return levels_[std::size_t(depth)];
    }
    // Call it after all children are walked, when nested containers have stored their own runs.
    // For an object with 2 members and 10 indices already stored, first is 10, count is 2 and 4
    // indices are appended. The entry reference stays good because only the children list grows
    // here.
    static void store(Tree& tree, std::uint32_t self, const std::vector<std::uint32_t>& kids, bool pairs) {
        auto& all = tree.children();
        Tree::Entry& e = tree.entry(self);
        e.first = std::uint32_t(all.size());
        e.count = std::uint32_t(pairs ? kids.size() / 2 : kids.size());
        all.insert(all.end(), kids.begin(), kids.end());
    }

private:
    std::vector<std::vector<std::uint32_t>> levels_;
};

// ---- jansson: the fallback parser, and the describer of syntax errors ----

class JanssonWalker {
public:
    explicit JanssonWalker(Tree& t) : tree_(t) {}
    // The root has depth 0, so a value at depth 64 is accepted and one at 65 stops the walk.
    // Containers are remembered by index and not by reference, because adding children may move
    // the entries. Offsets stay kNoOffset, as jansson values carry no position.
    bool walk(json_t* v, int depth, std::uint32_t& out) {
        if (depth > kMaxDepth) return false;
        Tree::Entry e;
        switch (json_typeof(v)) {
            case JSON_OBJECT: {
                e.kind = Kind::Object;
                out = tree_.add(e);
                std::vector<std::uint32_t> kids;  // not per-depth scratch: jansson is the slow path anyway
                const char* key;
                json_t* value;
                // For a repeated key jansson has kept just the last value, while SimdWalker stores
                // each pair it meets.
                json_object_foreach(v, key, value) {
                    kids.push_back(tree_.addString(key, kNoOffset));
                    std::uint32_t child = 0;
                    if (!walk(value, depth + 1, child)) return false;
                    kids.push_back(child);
                }
                Scratch::store(tree_, out, kids, true);
                return true;
            }
            case JSON_ARRAY: {
                e.kind = Kind::Array;
                out = tree_.add(e);
                std::vector<std::uint32_t> kids;
                std::size_t i;
                json_t* value;
                json_array_foreach(v, i, value) {
                    std::uint32_t child = 0;
                    if (!walk(value, depth + 1, child)) return false;
                    kids.push_back(child);
                }
                Scratch::store(tree_, out, kids, false);
                return true;
            }
            case JSON_STRING:
                out = tree_.addString(std::string_view(json_string_value(v), json_string_length(v)), kNoOffset);
                return true;
            case JSON_INTEGER:
            case JSON_REAL:
                e.kind = Kind::Number;
                // Integers become doubles as well, which are exact up to 2^53.
                e.number = json_number_value(v);
                break;
            case JSON_TRUE:
            case JSON_FALSE:
                e.kind = Kind::Bool;
                e.boolean = json_is_true(v);
                break;
            case JSON_NULL:
                e.kind = Kind::Null;
                break;
        }
        out = tree_.add(e);
        return true;
    }

private:
    Tree& tree_;
};

// Parses with jansson; fills `tree` when given. False with `error` on a syntax error.
bool parseWithJansson(std::string_view text, Tree* tree, Error& error) {
    json_error_t je;
    json_t* root = json_loadb(text.data(), text.size(), 0, &je);
    if (!root) {
        error.line = je.line > 0 ? je.line : 0;
        error.reason = je.text;
        return false;
    }
    bool ok = true;
    // Without a tree only the syntax is checked, so an array as root counts as success and the
    // caller has to word the refusal.
    if (tree) {
        if (!json_is_object(root)) {
            error.line = 1;
            error.reason = kNotObject;
            ok = false;
        } else {
            std::uint32_t index = 0;
            if (!JanssonWalker(*tree).walk(root, 0, index)) {
                error.line = 0;
                error.reason = kTooDeep;
                ok = false;
            }
        }
    }
    // The tree holds copies, so the jansson values can go whether the walk succeeded or not.
    json_decref(root);
    return ok;
}

#if defined(STAGE_HAVE_SIMDJSON)

namespace od = simdjson::ondemand;

// Walks every value (the on-demand parser validates what it visits, so a full
// walk validates the whole text) and records where each one starts.
class SimdWalker {
public:
    SimdWalker(Tree& t, const char* base) : tree_(t), base_(base) {}

    bool walkRoot(od::document& doc) {
        od::object o;
        // A root of another kind gets the same words as in the jansson build; other errors keep
        // simdjson's message.
        if (auto e = doc.get_object().get(o)) return e == simdjson::INCORRECT_TYPE ? fail(kNotObject, 0) : fail(e, 0);
        Tree::Entry entry;
        entry.kind = Kind::Object;
        entry.offset = 0;
        std::uint32_t self = tree_.add(entry);
        if (!walkObject(o, self, 0)) return false;
        // Anything after the root object is an error.
        const char* rest = nullptr;
        // current_location gives an error once the document is used up, so success here means that
        // something follows the root.
        if (!doc.current_location().get(rest)) return fail("text after the end of the object", offsetOf(rest));
        return true;
    }

    std::uint32_t failOffset() const { return failOffset_; }
    const std::string& failReason() const { return failReason_; }

private:
    bool walk(od::value v, int depth, std::uint32_t& out) {
        // Taken before anything else, because reading an on-demand value moves the parser past it.
        std::uint32_t offset = offsetOf(v.raw_json_token().data());
        if (depth > kMaxDepth) return fail(kTooDeep, offset);
        od::json_type type;
        if (auto e = v.type().get(type)) return fail(e, offset);
        Tree::Entry entry;
        entry.offset = offset;
        switch (type) {
            case od::json_type::object: {
                od::object o;
                if (auto e = v.get_object().get(o)) return fail(e, offset);
                entry.kind = Kind::Object;
                out = tree_.add(entry);
                return walkObject(o, out, depth);
            }
            case od::json_type::array: {
                od::array a;
                if (auto e = v.get_array().get(a)) return fail(e, offset);
                entry.kind = Kind::Array;
                out = tree_.add(entry);
                // Elements are walked at depth + 1, so this list survives the recursion. The error
                // of an element that cannot be fetched is placed at the start of the array.
                auto& kids = scratch_.at(depth);
                for (auto&& element : a) {
                    od::value ev;
                    if (auto e = std::move(element).get(ev)) return fail(e, offset);
                    std::uint32_t child = 0;
                    if (!walk(ev, depth + 1, child)) return false;
                    kids.push_back(child);
                }
                Scratch::store(tree_, out, kids, false);
                return true;
            }
            case od::json_type::number:
                entry.kind = Kind::Number;
                if (auto e = v.get_double().get(entry.number)) return fail(e, offset);
                break;
            case od::json_type::string: {
                std::string_view s;
                if (auto e = v.get_string().get(s)) return fail(e, offset);
                // The view points into the parser's own buffer, which the next parse reuses, so
                // the characters must be copied now.
                out = tree_.addString(s, offset);
                return true;
            }
            case od::json_type::boolean:
                entry.kind = Kind::Bool;
                if (auto e = v.get_bool().get(entry.boolean)) return fail(e, offset);
                break;
            case od::json_type::null: {
                bool isNull = false;
                if (auto e = v.is_null().get(isNull)) return fail(e, offset);
                // type() goes by the first character, so a token that merely begins like null can
                // get this far.
                if (!isNull) return fail("invalid literal", offset);
                entry.kind = Kind::Null;
                break;
            }
        }
        // Only numbers, booleans and null arrive here; strings and containers have returned with
        // their entry already added.
        out = tree_.add(entry);
        return true;
    }

    bool walkObject(od::object& o, std::uint32_t self, int depth) {
        auto& kids = scratch_.at(depth);
        for (auto&& member : o) {
            od::field f;
            // No field means no position of its own, so the error is placed at the start of the
            // object.
            if (auto e = std::move(member).get(f)) return fail(e, tree_.entry(self).offset);
            // Where the key is must be read before unescaping consumes it; raw() points past the quote.
            const std::uint32_t keyOffset = offsetOf(f.key().raw()) - 1;
            std::string_view key;
            if (auto e = f.unescaped_key().get(key)) return fail(e, keyOffset);
            std::uint32_t k = tree_.addString(key, keyOffset);
            std::uint32_t child = 0;
            if (!walk(f.value(), depth + 1, child)) return false;
            // Key first, then value: Value::key reads slot 2 * i and Value::member slot 2 * i + 1,
            // so member 1 occupies slots 2 and 3.
            kids.push_back(k);
            kids.push_back(child);
        }
        Scratch::store(tree_, self, kids, true);
        return true;
    }

    std::uint32_t offsetOf(const char* p) const { return std::uint32_t(p - base_); }
    bool fail(simdjson::error_code e, std::uint32_t offset) { return fail(simdjson::error_message(e), offset); }
    // Callers return false at once, so the offset and reason are those of the innermost failure.
    bool fail(const char* reason, std::uint32_t offset) {
        failReason_ = reason;
        failOffset_ = offset;
        return false;
    }

    Tree& tree_;
    const char* base_;
    Scratch scratch_;
    std::uint32_t failOffset_ = kNoOffset;
    std::string failReason_;
};

#endif

}  // namespace

// After a failure the tree is empty, so root() must not be read then.
bool Tree::parse(std::string_view text, Error& error) {
    clear();
    reserveFor(text.size());
    error = Error{};
#if defined(STAGE_HAVE_SIMDJSON)
    // Kept per thread, with the text's padded copy: fresh buffers for every
    // file would cost more in page faults than the parse itself.
    thread_local od::parser parser;
    thread_local std::string copy;
    copy.assign(text);
    // simdjson may read up to SIMDJSON_PADDING bytes past the end, so the copy has to be longer
    // than the text. The view is still given text.size() as its length, which keeps the padding
    // out of the JSON.
    copy.resize(text.size() + simdjson::SIMDJSON_PADDING);
    simdjson::padded_string_view padded(copy.data(), text.size(), copy.size());
    od::document doc;
    // The base must be the copy, since simdjson's pointers lead into it. Its bytes match the text,
    // so the offsets hold for both.
    SimdWalker walker(*this, copy.data());
    auto iterated = parser.iterate(padded).get(doc);
    if (!iterated && walker.walkRoot(doc)) return true;
    // Drops the entries that a walk added before it failed.
    clear();
    // The error path: jansson names the line and what it expected.
    if (!parseWithJansson(text, nullptr, error)) return false;
    // Valid JSON that we still refuse (the root is no object, nesting too deep).
    error.reason = iterated ? simdjson::error_message(iterated) : walker.failReason();
    // When iterate itself failed the walker never ran, so its offset is still kNoOffset and the
    // line comes out as 0.
    error.line = lineOf(text, walker.failOffset());
    return false;
#else
    if (parseWithJansson(text, this, error)) return true;
    clear();
    return false;
#endif
}

}  // namespace stage::json
