/*
 * Turns JSON values into checked C++ values and gathers the complaints in one list that the caller
 * owns. The typed readers take the same path: find picks the value, type and range tests follow,
 * and a bad value goes through fail, which puts the entry and the key in front of the reason. An
 * absent key is no error to them, so a caller that requires one has to test has() itself.
 * check_keys works from the other side and reports keys that are not on the caller's list.
 */
#include "manifest/field_reader.h"

#include <cstring>
#include <sstream>

namespace vc::assetgen {
namespace {

// A stream prints short numbers as people write them: 0.1 stays "0.1", where std::to_string would
// give "0.100000".
std::string format_number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string range_text(double lo, double hi) {
    std::ostringstream out;
    out << '(' << lo << " .. " << hi << ')';
    return out.str();
}

}  // namespace

std::string describe_json_type(const json_t* value) {
    switch (json_typeof(value)) {
        case JSON_OBJECT:
            return "an object";
        case JSON_ARRAY:
            return "an array";
        case JSON_STRING:
            return "a string";
        case JSON_INTEGER:
        case JSON_REAL:
            return "a number";
        case JSON_TRUE:
        case JSON_FALSE:
            return "a boolean";
        case JSON_NULL:
            return "null";
    }
    return "a value";
}

// The JSON objects are borrowed without taking a reference count, and errors is held by reference,
// so both must outlive the reader.
FieldReader::FieldReader(std::vector<const json_t*> layers, std::string where, std::vector<std::string>& errors)
    : layers_(std::move(layers)), where_(std::move(where)), errors_(errors) {}

const json_t* FieldReader::find(const char* key) const {
    // The first object that has the key wins with its whole value; nothing is merged. A JSON null
    // counts as found, so it hides a later default and then fails the reader's type test.
    for (const json_t* layer : layers_) {
        if (layer == nullptr) continue;
        if (const json_t* v = json_object_get(layer, key)) return v;
    }
    return nullptr;
}

void FieldReader::fail(const char* key, const std::string& reason) {
    errors_.push_back(where_ + ": \"" + key + "\": " + reason);
}

double FieldReader::number(const char* key, double fallback, double lo, double hi) {
    const json_t* v = find(key);
    if (v == nullptr) return fallback;
    if (!json_is_number(v)) {
        fail(key, "expected a number, found " + describe_json_type(v));
        return fallback;
    }
    const double d = json_number_value(v);
    // Written as "not inside" so that a NaN, for which both comparisons are false, is refused as
    // well.
    if (!(d >= lo && d <= hi)) {
        fail(key, format_number(d) + " is out of range " + range_text(lo, hi));
        return fallback;
    }
    return d;
}

int FieldReader::integer(const char* key, int fallback, int lo, int hi) {
    const json_t* v = find(key);
    if (v == nullptr) return fallback;
    // jansson keeps integers and reals apart, so 3.0 is refused here although it has no fraction.
    if (!json_is_integer(v)) {
        fail(key, "expected a whole number, found " + describe_json_type(v));
        return fallback;
    }
    const json_int_t i = json_integer_value(v);
    // Compared in the wide JSON type first, so the cast to int below cannot cut off a large value.
    if (i < lo || i > hi) {
        fail(key, std::to_string(i) + " is out of range " + range_text(lo, hi));
        return fallback;
    }
    return static_cast<int>(i);
}

std::optional<std::string> FieldReader::text(const char* key) {
    const json_t* v = find(key);
    if (v == nullptr) return std::nullopt;
    if (!json_is_string(v)) {
        fail(key, "expected a string, found " + describe_json_type(v));
        return std::nullopt;
    }
    // Passing the length keeps any NUL character inside the string, which a plain C string copy
    // would stop at.
    return std::string(json_string_value(v), json_string_length(v));
}

std::optional<Colour> FieldReader::colour(const char* key) {
    const std::optional<std::string> t = text(key);
    if (!t) return std::nullopt;
    std::optional<Colour> c = parse_colour(*t);
    // A value of the wrong type has already been reported by text(), so one bad field does not
    // give two errors.
    if (!c) fail(key, "\"" + *t + "\" is not a colour (use \"#rgb\", \"#rrggbb\" or \"#rrggbbaa\")");
    return c;
}

std::vector<double> FieldReader::numbers(const char* key, double lo, double hi) {
    std::vector<double> out;
    const json_t* v = find(key);
    if (v == nullptr) return out;
    // An empty array is an error because an empty result already stands for an absent key.
    if (!json_is_array(v) || json_array_size(v) == 0) {
        fail(key, "expected a non-empty array of numbers, found " + describe_json_type(v));
        return out;
    }
    for (size_t i = 0; i < json_array_size(v); ++i) {
        const json_t* item = json_array_get(v, i);
        if (!json_is_number(item)) {
            fail(key, "item " + std::to_string(i) + " is " + describe_json_type(item) + ", not a number");
            // One bad item drops the whole list. Skipping just that item would shift the later
            // ones, and a box's width could be taken for its y.
            return {};
        }
        const double d = json_number_value(item);
        if (!(d >= lo && d <= hi)) {
            fail(key,
                 "item " + std::to_string(i) + " = " + format_number(d) + " is out of range " + range_text(lo, hi));
            return {};
        }
        out.push_back(d);
    }
    return out;
}

// The optional keeps "not given" apart from an explicit false, so callers pick their own default
// with value_or.
std::optional<bool> FieldReader::boolean(const char* key) {
    const json_t* v = find(key);
    if (v == nullptr) return std::nullopt;
    if (!json_is_boolean(v)) {
        fail(key, "expected true or false, found " + describe_json_type(v));
        return std::nullopt;
    }
    return json_is_true(v);
}

namespace {

// One [x, y] pair; `what` names it in the reason.
bool read_pair(const json_t* v, double lo, double hi, Vec2& out, std::string& reason) {
    // The order matters: the size is known to be 2 before the two items are fetched and tested.
    if (!json_is_array(v) || json_array_size(v) != 2 || !json_is_number(json_array_get(v, 0)) ||
        !json_is_number(json_array_get(v, 1))) {
        reason = "expected [x, y], found " + describe_json_type(v);
        return false;
    }
    const double x = json_number_value(json_array_get(v, 0));
    const double y = json_number_value(json_array_get(v, 1));
    if (!(x >= lo && x <= hi && y >= lo && y <= hi)) {
        reason = "[" + format_number(x) + ", " + format_number(y) + "] is out of range " + range_text(lo, hi);
        return false;
    }
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

}  // namespace

std::optional<Vec2> FieldReader::point(const char* key, double lo, double hi) {
    const json_t* v = find(key);
    if (v == nullptr) return std::nullopt;
    Vec2 p;
    std::string reason;
    // read_pair only words the reason; the key is added here, and points() adds the index of the
    // point as well.
    if (!read_pair(v, lo, hi, p, reason)) {
        fail(key, reason);
        return std::nullopt;
    }
    return p;
}

std::vector<Vec2> FieldReader::points(const char* key, size_t min_count, double lo, double hi) {
    std::vector<Vec2> out;
    const json_t* v = find(key);
    if (v == nullptr) return out;
    // An array that is too short is described by its count, anything else by its JSON type.
    if (!json_is_array(v) || json_array_size(v) < min_count) {
        fail(key, "expected a list of at least " + std::to_string(min_count) + " [x, y] points, found " +
                      (json_is_array(v) ? std::to_string(json_array_size(v)) + " points" : describe_json_type(v)));
        return out;
    }
    for (size_t i = 0; i < json_array_size(v); ++i) {
        Vec2 p;
        std::string reason;
        // As in numbers(), one bad point discards the list, so a shape with a corner missing is
        // not returned.
        if (!read_pair(json_array_get(v, i), lo, hi, p, reason)) {
            fail(key, "point " + std::to_string(i) + ": " + reason);
            return {};
        }
        out.push_back(p);
    }
    return out;
}

void check_keys(const json_t* object, std::initializer_list<const char*> allowed, const std::string& where,
                std::vector<std::string>& errors) {
    const char* key;
    json_t* value;
    // json_object_foreach needs a non-const object; iteration does not modify it.
    json_t* mutable_object = const_cast<json_t*>(object);
    json_object_foreach(mutable_object, key, value) {
        bool known = false;
        // Compares the characters, since a key from the JSON text never shares its address with a
        // literal.
        for (const char* a : allowed) known = known || std::strcmp(a, key) == 0;
        if (!known) errors.push_back(where + ": unknown key \"" + key + "\"");
    }
}

}  // namespace vc::assetgen
