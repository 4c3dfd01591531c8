#pragma once

#include <jansson.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "manifest/asset_entry.h"
#include "manifest/colour.h"

namespace vc::assetgen {

// Reads the typed fields of one manifest entry. A key is looked up in the
// entry first and then in the file's defaults, so entries stay short. Every
// bad value adds one error naming the entry and the key, and the fallback is
// returned so the rest of the entry is still checked.
class FieldReader {
public:
    FieldReader(std::vector<const json_t*> layers, std::string where, std::vector<std::string>& errors);

    const json_t* find(const char* key) const;
    bool has(const char* key) const { return find(key) != nullptr; }

    double number(const char* key, double fallback, double lo, double hi);
    int integer(const char* key, int fallback, int lo, int hi);
    std::optional<std::string> text(const char* key);
    std::optional<Colour> colour(const char* key);
    // A list of numbers each in lo..hi; empty when the key is absent.
    std::vector<double> numbers(const char* key, double lo, double hi);
    std::optional<bool> boolean(const char* key);
    // [x, y], each in lo..hi.
    std::optional<Vec2> point(const char* key, double lo, double hi);
    // [[x, y], ...] with at least `min_count` points; empty when absent or wrong.
    std::vector<Vec2> points(const char* key, size_t min_count, double lo, double hi);

    template <typename E>
    E choice(const char* key, std::initializer_list<std::pair<const char*, E>> names, E fallback) {
        const std::optional<std::string> name = text(key);
        if (!name) return fallback;
        std::string known;
        for (const auto& [n, value] : names) {
            if (*name == n) return value;
            known += known.empty() ? "" : ", ";
            known += n;
        }
        fail(key, "unknown value \"" + *name + "\" (expected one of " + known + ")");
        return fallback;
    }

    void fail(const char* key, const std::string& reason);
    const std::string& where() const { return where_; }
    std::vector<std::string>& errors() { return errors_; }

private:
    std::vector<const json_t*> layers_;
    std::string where_;
    std::vector<std::string>& errors_;
};

// Adds an error for every key of `object` that is not in `allowed`; catches
// misspelt keys that would otherwise be silently ignored.
void check_keys(const json_t* object, std::initializer_list<const char*> allowed, const std::string& where,
                std::vector<std::string>& errors);

std::string describe_json_type(const json_t* value);

}  // namespace vc::assetgen
